#include "platform/audio/Limiter.h"

#include <algorithm>
#include <cmath>

namespace kv {

Limiter::Limiter(int sampleRate)
    : release_(1.0f - std::exp(-1.0f / (kReleaseSeconds * static_cast<float>(sampleRate)))) {}

void Limiter::process(float* samples, std::size_t frames) {
    for (std::size_t f = 0; f < frames; ++f) {
        float& l = samples[2 * f];
        float& r = samples[2 * f + 1];
        gain_ += (1.0f - gain_) * release_;
        float peak = std::max(std::abs(l), std::abs(r)) * gain_;
        if (peak > kCeiling) gain_ *= kCeiling / peak;
        l *= gain_;
        r *= gain_;
        // A NaN from a broken source must not reach the device or stick in the gain.
        if (!std::isfinite(gain_)) gain_ = 1.0f;
        if (!std::isfinite(l)) l = 0;
        if (!std::isfinite(r)) r = 0;
        l = std::clamp(l, -kCeiling, kCeiling);
        r = std::clamp(r, -kCeiling, kCeiling);
    }
}

}  // namespace kv
