/*
 * Walks sections, plays, bars and steps to produce timed notes, resolving each pitch against the
 * chord of its bar. A played note stays open through holds and gets its real length when the next
 * rest or play, or the section's end, closes it. Drum hits bypass this and last one step. Each
 * track is finally sorted by start time, an order the mixer depends on.
 */
#include "synth/Sequencer.h"

#include <algorithm>

namespace kv::synth {

namespace {

// Rounds towards minus infinity, where C++ division rounds towards zero: -1 by 7 gives -1, not 0.
int floorDiv(int a, int b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

int degreeSemitones(const Piece& piece, int degree) {
    // Degrees below the tonic borrow from the octave beneath: degree -1 is octave -1, scale entry
    // 6.
    const int octave = floorDiv(degree, 7);
    return 12 * octave + piece.scale[static_cast<size_t>(degree - 7 * octave)];
}

// Keeps chord roots and windowed tones near the tonic so that chord changes move by small steps.
int intoWindow(int semitones) {
    while (semitones < -5) semitones += 12;
    while (semitones >= 7) semitones -= 12;
    // The result lies in -5 to 6, exactly one octave, so 7 becomes -5 and -6 becomes 6.
    return semitones;
}

}  // namespace

// Chord tones stack every second scale degree on the root. ChordTone shifts the whole chord with
// its root, keeping its shape; Windowed folds each tone separately. In a major scale with chord
// root 3, value 1 gives 9 semitones as ChordTone but -3 as Windowed.
int pitchOf(const Piece& piece, const NoteRef& note, int chordRoot, int instrumentOctave) {
    int semitones = 0;
    switch (note.kind) {
        case NoteRef::Kind::Degree:
            semitones = degreeSemitones(piece, note.value);
            break;
        case NoteRef::Kind::ChordTone: {
            const int root = degreeSemitones(piece, chordRoot);
            semitones = intoWindow(root) + degreeSemitones(piece, chordRoot + 2 * note.value) - root;
            break;
        }
        case NoteRef::Kind::Windowed:
            semitones = intoWindow(degreeSemitones(piece, chordRoot + 2 * note.value));
            break;
    }
    return piece.tonic + semitones + 12 * (note.octave + instrumentOctave);
}

std::vector<std::vector<NoteEvent>> sequence(const Piece& piece) {
    std::vector<std::vector<NoteEvent>> tracks(piece.instruments.size());
    std::vector<Rng> humanizers;
    // One generator per instrument, kept across sections, so changing one instrument's notes
    // leaves the others' random velocities alone.
    for (size_t i = 0; i < piece.instruments.size(); ++i) humanizers.emplace_back(mixSeed(piece.seed, i, 0x5EC));

    for (const Section& section : piece.sections) {
        const double sectionEnd = piece.barTime(section.bar + section.bars);
        for (const Play& play : section.plays) {
            const Instrument& instrument = piece.instruments[static_cast<size_t>(play.instrument)];
            const int octave = instrument.isDrum() ? 0 : std::get<SynthSettings>(instrument.voice).octave;
            std::vector<NoteEvent>& out = tracks[static_cast<size_t>(play.instrument)];
            Rng& humanizer = humanizers[static_cast<size_t>(play.instrument)];

            // Bars of all listed patterns form one cycle, each paired with its pattern because
            // step count and swing may differ between them.
            std::vector<std::pair<const Pattern*, const std::vector<Step>*>> bars;
            for (int p : play.patterns) {
                const Pattern& pattern = piece.patterns[static_cast<size_t>(p)];
                for (const auto& bar : pattern.bars) bars.emplace_back(&pattern, &bar);
            }

            // Indices stay valid when the track's vector grows; pointers to its notes would not.
            std::vector<size_t> open;  // notes still sounding
            auto close = [&](double at) {
                for (size_t i : open) out[i].length = at - out[i].start;
                open.clear();
            };
            for (int b = 0; b < section.bars; ++b) {
                const auto& [pattern, steps] = bars[static_cast<size_t>(b) % bars.size()];
                const int chord = section.chords[static_cast<size_t>(b) % section.chords.size()];
                const double barStart = piece.barTime(section.bar + b);
                const double stepLength = piece.barSeconds() / pattern->steps;
                for (int s = 0; s < pattern->steps; ++s) {
                    const Step& step = (*steps)[static_cast<size_t>(s)];
                    // Odd steps come late by a fraction of a step: with 0.125 s steps and swing
                    // 0.2, step 1 starts at 0.15 s instead of 0.125 s.
                    const double t = barStart + (s + (s % 2 == 1 ? pattern->swing : 0.0)) * stepLength;
                    // Leaving the notes open lets a hold lengthen them, also across a bar line.
                    if (step.kind == Step::Kind::Hold) continue;
                    close(t);
                    if (step.kind == Step::Kind::Rest) continue;
                    // Drawn once per step, so the notes of a chord share one velocity; humanizing
                    // only lowers it.
                    float velocity = step.velocity;
                    if (instrument.humanize > 0)
                        velocity *= static_cast<float>(1.0 - instrument.humanize * humanizer.uniform());
                    if (instrument.isDrum()) {
                        out.push_back({t, stepLength, 0, velocity});
                        continue;
                    }
                    for (const NoteRef& note : step.notes) {
                        open.push_back(out.size());
                        out.push_back({t, stepLength, pitchOf(piece, note, chord, octave), velocity});
                    }
                }
            }
            // Notes still held stop here and do not ring into the next section.
            close(sectionEnd);
        }
    }
    // Sections and plays may add notes out of time order. A stable sort keeps simultaneous notes
    // in a fixed order, and with it the per-note seeds.
    for (auto& track : tracks)
        std::stable_sort(track.begin(), track.end(), [](const NoteEvent& a, const NoteEvent& b) { return a.start < b.start; });
    return tracks;
}

}  // namespace kv::synth
