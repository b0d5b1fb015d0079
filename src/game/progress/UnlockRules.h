#pragma once
// The thresholds and totals of the unlock rules, in one place for the rules and their tests.
#include <array>

class SavedKeys;

namespace unlock {
// Worlds 2 to 5 open when the four-world total ("G1" to "G4") reaches these.
inline constexpr std::array<int, 4> kWorldThreshold{12, 14, 20, 34};
inline constexpr int kZen = 16;    // all-world total for the Zen mode
inline constexpr int kMore = 100;  // all-world total for the second mode
inline constexpr int kRate = 14;   // four-world total for the rating request

int fourWorldTotal(const SavedKeys& keys);
int allWorldTotal(const SavedKeys& keys);
}  // namespace unlock
