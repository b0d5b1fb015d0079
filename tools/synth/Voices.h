#pragma once
// Renders one note of one instrument, adding it into a stereo buffer at the note's start sample.
// Everything random in the note comes from `seed`.
#include <cstdint>
#include <cmath>
#include <vector>

#include "synth/Piece.h"
#include "synth/Sequencer.h"

namespace kv::synth {

struct StereoBuffer {
    std::vector<float> left;
    std::vector<float> right;
    size_t frames() const { return left.size(); }
};

// Returns one past the last sample written.
size_t renderNote(const Instrument& instrument, const NoteEvent& note, int rate, uint64_t seed, StereoBuffer& out);

// First sample of an event starting at `seconds`.
inline int64_t sampleAt(double seconds, int rate) { return static_cast<int64_t>(std::llround(seconds * rate)); }

}  // namespace kv::synth
