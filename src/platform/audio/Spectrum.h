#pragma once
// Spectra of recent audio. SampleHistory keeps the latest stereo frames a tap has seen; SpectrumFft
// turns 2N samples of one channel into N linear magnitude bins (kissfft real FFT, Hamming window
// 0.54 - 0.46 cos(2 pi n / (2N - 1))). Bin k covers about k * 48000 / (2N) Hz; a sine of amplitude A
// centred on a bin reads about A there. Neither class locks: their owner does.
#include <cstddef>
#include <map>
#include <memory>
#include <span>
#include <vector>

namespace kv {

inline constexpr std::size_t kMinSpectrumBins = 64;
inline constexpr std::size_t kMaxSpectrumBins = 8192;

// A power of two from kMinSpectrumBins to kMaxSpectrumBins.
bool validSpectrumSize(std::size_t bins);

class SampleHistory {
public:
    explicit SampleHistory(std::size_t frames = 2 * kMaxSpectrumBins);

    void push(const float* interleaved, std::size_t frames);
    // The latest out.size() samples of channel 0 (left) or 1 (right), oldest first; zeros before any.
    void latest(int channel, std::span<float> out) const;

private:
    std::vector<float> ring_;  // interleaved stereo
    std::size_t frames_;
    std::size_t next_ = 0;     // frame written next
};

class SpectrumFft {
public:
    SpectrumFft();
    ~SpectrumFft();
    SpectrumFft(const SpectrumFft&) = delete;
    SpectrumFft& operator=(const SpectrumFft&) = delete;

    // samples.size() must be 2 * bins.size() and bins.size() valid. Plans are made once per size.
    void compute(std::span<const float> samples, std::span<float> bins);

private:
    struct Plan;
    std::map<std::size_t, std::unique_ptr<Plan>> plans_;  // by sample count
};

}  // namespace kv
