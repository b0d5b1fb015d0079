#pragma once
// Turns a piece's sections and patterns into timed notes, one list per instrument (in the order
// the instruments are declared). Times are seconds of file time; the same piece always gives the
// same notes.
#include <vector>

#include "synth/Piece.h"

namespace kv::synth {

struct NoteEvent {
    double start = 0;   // seconds
    double length = 0;  // seconds the note is held (a drum hit: one step)
    int midi = 0;       // 0 for a drum hit
    float velocity = 1;
};

std::vector<std::vector<NoteEvent>> sequence(const Piece& piece);

// The MIDI note of a pattern's pitch in a bar whose chord has its root on `chordRoot`.
int pitchOf(const Piece& piece, const NoteRef& note, int chordRoot, int instrumentOctave);

}  // namespace kv::synth
