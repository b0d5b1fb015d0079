#pragma once
// Eight frequency-band levels of chosen mixer sources, for visuals that move with the sound.
// update() runs once per game frame: it sums the 512-bin spectra (channel 0) of the sources, adds
// each band's bins into a raw level and smooths it. Band b covers bins [2^(b+1) - 2, 2^(b+2) - 2),
// about one octave each from 0 Hz; the last band runs to bin 511 (24 kHz).
// Needs the mixer to outlive it. Used from one thread (the game's).
#include <array>
#include <span>
#include <vector>

#include "platform/audio/Mixer.h"

namespace kv {

// Level smoothing, frame by frame: a band rises at once to a louder raw level (and its fall step
// resets to 0.005); below it the level falls by the step, never under the raw level, and the step
// grows by a factor of 1.2 each frame until the band rises again.
class BandSmoother {
public:
    static constexpr int kBands = 8;
    static constexpr float kFirstFall = 0.005f;
    static constexpr float kFallGrowth = 1.2f;

    void step(std::span<const float, kBands> raw);
    float level(int band) const { return levels_[static_cast<std::size_t>(band)]; }
    void reset();

private:
    std::array<float, kBands> levels_{};
    std::array<float, kBands> falls_{kFirstFall, kFirstFall, kFirstFall, kFirstFall,
                                     kFirstFall, kFirstFall, kFirstFall, kFirstFall};
};

class SpectrumAnalyser {
public:
    static constexpr int kBands = BandSmoother::kBands;
    static constexpr std::size_t kBins = 512;

    explicit SpectrumAnalyser(Mixer& mixer);

    void addSource(SourceId id);  // a destroyed source simply stops adding to the bands
    void removeSource(SourceId id);
    void setSmoothing(bool on);   // on by default; off: the levels are the raw levels
    bool smoothing() const { return smoothing_; }
    // Also listen to the music bus (the streamed level tracks); off by default. The bus's tap
    // starts with the first update that listens, which therefore reads it as silence.
    void setMusic(bool on) { music_ = on; }
    bool music() const { return music_; }

    void update();
    // The level of band 0 (lowest) to 7; non-negative. An index out of range reads 0.
    float bandLevel(int band) const;
    float bandLevel(int band, bool smoothed) const;  // either reading, whatever the setting

private:
    Mixer& mixer_;
    std::vector<SourceId> sources_;
    bool smoothing_ = true;
    bool music_ = false;
    std::array<float, kBins> sum_{};
    std::array<float, kBins> bins_{};
    std::array<float, kBands> raw_{};
    BandSmoother smoother_;
};

}  // namespace kv
