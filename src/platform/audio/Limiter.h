#pragma once
// The master bus's last stage: a stereo-linked peak limiter. It pulls the gain down at once to keep
// every sample within the ceiling and lets it recover over the release time, so loud moments (the
// music under a burst of effects) never clip the device. No look-ahead: it adds no latency.
#include <cstddef>

namespace kv {

class Limiter {
public:
    static constexpr float kCeiling = 0.977f;  // -0.2 dBFS
    static constexpr float kReleaseSeconds = 0.08f;

    explicit Limiter(int sampleRate);
    // Interleaved stereo, in place.
    void process(float* samples, std::size_t frames);
    float gain() const { return gain_; }

private:
    float release_;  // per-frame step of the recovery towards unity
    float gain_ = 1.0f;
};

}  // namespace kv
