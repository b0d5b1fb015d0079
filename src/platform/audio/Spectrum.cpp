/*
 * Keeps recent stereo frames in a ring and turns blocks of one channel into magnitude spectra.
 * push() overwrites the oldest frames, latest() unrolls the ring into time order, and compute()
 * windows such a block, transforms it and scales the result. The FFT setup for each block length
 * is built on first use and kept for later calls.
 */
#include "platform/audio/Spectrum.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kv {

// A power of two shares no bit with the number below it: 64 & 63 is 0, while 96 & 95 is 64 and is
// refused.
bool validSpectrumSize(std::size_t bins) {
    return bins >= kMinSpectrumBins && bins <= kMaxSpectrumBins && (bins & (bins - 1)) == 0;
}

SampleHistory::SampleHistory(std::size_t frames) : ring_(frames * 2, 0.0f), frames_(frames) {}

void SampleHistory::push(const float* interleaved, std::size_t frames) {
    if (frames > frames_) {  // only the newest part can be kept
        interleaved += (frames - frames_) * 2;
        frames = frames_;
    }
    while (frames > 0) {
        // Copies up to the ring's end, then goes on from its start. With 16384 frames and next_ at
        // 16000, a push of 1000 writes 384, then 616, and leaves next_ at 616.
        std::size_t n = std::min(frames, frames_ - next_);
        std::copy(interleaved, interleaved + n * 2, ring_.begin() + static_cast<std::ptrdiff_t>(next_ * 2));
        interleaved += n * 2;
        frames -= n;
        next_ = (next_ + n) % frames_;
    }
}

void SampleHistory::latest(int channel, std::span<float> out) const {
    std::size_t count = std::min(out.size(), frames_);
    // Adding frames_ first keeps the unsigned subtraction from wrapping. With 16384 frames, next_
    // at 100 and count 1024, from is 15460: 924 samples come from the end and 100 from the start.
    std::size_t from = (next_ + frames_ - count) % frames_;
    std::size_t firstPart = std::min(count, frames_ - from);  // up to the ring's end, then from its start
    const float* ring = ring_.data() + channel;
    for (std::size_t i = 0; i < firstPart; ++i) out[i] = ring[(from + i) * 2];
    for (std::size_t i = firstPart; i < count; ++i) out[i] = ring[(i - firstPart) * 2];
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(count), out.end(), 0.0f);
}

struct SpectrumFft::Plan {
    kiss_fftr_cfg cfg = nullptr;
    std::vector<float> window;
    std::vector<float> input;
    std::vector<kiss_fft_cpx> output;
    float gain = 0.0f;
    ~Plan() { kiss_fftr_free(cfg); }
};

SpectrumFft::SpectrumFft() = default;
SpectrumFft::~SpectrumFft() = default;

void SpectrumFft::compute(std::span<const float> samples, std::span<float> bins) {
    std::size_t n = samples.size();
    auto& plan = plans_[n];
    if (!plan) {
        plan = std::make_unique<Plan>();
        plan->cfg = kiss_fftr_alloc(static_cast<int>(n), 0, nullptr, nullptr);
        plan->window.resize(n);
        double sum = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            double w = 0.54 - 0.46 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n - 1));
            plan->window[i] = static_cast<float>(w);
            sum += w;
        }
        plan->input.resize(n);
        plan->output.resize(n / 2 + 1);
        // A real sine splits evenly between positive and negative frequency, so its peak is A *
        // sum / 2. Multiplying by 2 / sum brings it back to A.
        plan->gain = static_cast<float>(2.0 / sum);
    }
    for (std::size_t i = 0; i < n; ++i) plan->input[i] = samples[i] * plan->window[i];
    kiss_fftr(plan->cfg, plan->input.data(), plan->output.data());
    // The transform yields n / 2 + 1 values; with n / 2 bins the last one, at half the sample
    // rate, is left out.
    for (std::size_t k = 0; k < bins.size(); ++k)
        bins[k] = std::sqrt(plan->output[k].r * plan->output[k].r + plan->output[k].i * plan->output[k].i) * plan->gain;
}

}  // namespace kv
