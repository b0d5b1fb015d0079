#pragma once
// A piece as its description file states it: tempo, key, instruments, patterns and sections.
// loadPiece/parsePiece check every value and throw PieceError naming the file and the place
// (a JSON pointer such as "/instruments/bass/filter/cutoff") of the first bad one.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "synth/Dsp.h"

namespace kv::synth {

class PieceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct OscSettings {
    Wave wave = Wave::Saw;
    int octave = 0;
    double detune = 0;  // cents
    double level = 1;
    double pulse = 0.5;
};

struct FilterSettings {
    FilterType type = FilterType::None;
    double cutoff = 20000;
    double q = 0.707;
    double envAmount = 0;  // octaves the envelope adds at its peak
    double keytrack = 0;   // 1: the cutoff follows the pitch
    AdsrSettings envelope{0.001, 0.3, 0.0, 0.3};
};

struct SynthSettings {
    std::vector<OscSettings> oscillators = std::vector<OscSettings>(1);
    int unison = 1;
    double spread = 0;  // cents between the outermost unison voices
    double width = 0;   // 0 mono … 1 unison voices spread hard left and right
    AdsrSettings amp{0.005, 0.2, 0.8, 0.2};
    FilterSettings filter;
    double pitchSemitones = 0;  // pitch starts this far off and glides home
    double pitchTime = 0.05;
    double vibratoRate = 0;
    double vibratoDepth = 0;  // cents
    double vibratoDelay = 0.2;
    double drive = 0;
    int octave = 0;
};

struct KickSettings {
    double pitchStart = 160, pitchEnd = 50, sweep = 0.03, decay = 0.22, click = 0.3, drive = 1.0;
};

struct SnareSettings {
    double tone = 190, toneDecay = 0.07, noiseDecay = 0.16, cutoff = 1800, snap = 0.7;
};

struct HatSettings {
    double decay = 0.045, cutoff = 7000, metal = 0.5;
};

struct ClapSettings {
    double decay = 0.18, cutoff = 1300;
};

using Voicing = std::variant<SynthSettings, KickSettings, SnareSettings, HatSettings, ClapSettings>;

struct Instrument {
    std::string name;
    Voicing voice;
    double gain = 1;  // linear
    double pan = 0;   // -1 left … 1 right
    double reverb = 0;
    double delay = 0;
    double duck = 0;      // how deep the kicks push it down
    double humanize = 0;  // random velocity spread, 0 … 1
    double highpass = 0;  // Hz; 0: the instrument keeps its low end
    bool isKick() const { return std::holds_alternative<KickSettings>(voice); }
    bool isDrum() const { return !std::holds_alternative<SynthSettings>(voice); }
};

// A pitch named in a pattern: a scale degree, or a tone of the bar's chord.
struct NoteRef {
    enum class Kind { Degree, ChordTone, Windowed };
    Kind kind = Kind::Degree;
    int value = 0;
    int octave = 0;
};

struct Step {
    enum class Kind { Rest, Hold, Play };
    Kind kind = Kind::Rest;
    float velocity = 0;
    std::vector<NoteRef> notes;  // empty for a drum hit
};

struct Pattern {
    std::string name;
    int steps = 16;  // per bar
    double swing = 0;
    std::vector<std::vector<Step>> bars;
};

// What one instrument plays in a section.
struct Play {
    int instrument = 0;
    std::vector<int> patterns;  // played one after another, looping over the section
};

struct Section {
    std::string name;
    int bar = 1;  // first bar, counting from 1
    int bars = 0;
    std::vector<int> chords;  // scale degree of each bar's chord root, looping
    std::vector<Play> plays;
};

struct ReverbSettings {
    double size = 0.7, damp = 0.4, level = 1.0;
};

struct DelaySettings {
    double beats = 0.75, feedback = 0.35, level = 1.0;
};

struct Piece {
    std::string name;
    double tempo = 120;
    int meter = 4;
    int tonic = 57;  // MIDI note of scale degree 0
    std::array<int, 7> scale{};
    double offset = 0;  // file time of bar 1, beat 1
    double tail = 2;
    std::optional<double> length;  // exact file length, overriding the tail
    bool loop = false;
    uint64_t seed = 1;
    bool normalizePeak = false;  // false: to an RMS level
    double level = -16;          // dBFS
    double ceiling = -3.0;       // dBFS, the limiter's: Vorbis adds up to about 1.5 dB on transients
    double quality = 0.4;        // Vorbis VBR quality
    int rate = 44100;
    ReverbSettings reverb;
    DelaySettings delay;
    std::vector<Instrument> instruments;
    std::vector<Pattern> patterns;
    std::vector<Section> sections;

    double beatSeconds() const { return 60.0 / tempo; }
    double barSeconds() const { return meter * beatSeconds(); }
    int totalBars() const;
    double barTime(int bar) const { return offset + (bar - 1) * barSeconds(); }
    double duration() const;  // seconds of the file
};

Piece parsePiece(std::string_view text, const std::string& sourceName);
Piece loadPiece(const std::filesystem::path& file);

}  // namespace kv::synth
