/*
 * Maps raw generator draws onto caller ranges.
 */
#include "platform/core/Random.h"

#include <utility>

namespace kv {

int Random::range(int min, int maxExclusive) {
    // An empty range uses no draw, leaving the sequence where it was.
    if (maxExclusive <= min) return min;
    // Widened first, since the full int range would overflow int.
    auto span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    return static_cast<int>(min + static_cast<int64_t>(rng_() % span));
}

float Random::range(float min, float max) {
    if (min > max) std::swap(min, max);
    double unit = static_cast<double>(rng_()) / static_cast<double>(std::mt19937::max());
    return static_cast<float>(min + (max - min) * unit);
}

}  // namespace kv
