#pragma once
// Seeded random numbers: the same seed gives the same run.
#include <cstdint>
#include <random>

namespace kv {

class Random {
public:
    void seed(uint32_t s) { rng_.seed(s); }
    // min inclusive, max exclusive; min when they are equal.
    int range(int min, int maxExclusive);
    // Both ends inclusive; swapped when min > max.
    float range(float min, float max);

private:
    std::mt19937 rng_{12345};
};

}  // namespace kv
