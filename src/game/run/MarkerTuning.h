#pragma once
// The marker's tuning, in one place: the marker steers by it, the run controller resets gravity by
// it and the autopilot's look-ahead predicts by it, so a retune reaches all three at once. The body
// itself (mass 0.3, the 0.6 box, the 0.2 line) is scene data, which the autopilot reads from the
// scene. The press-timing test (tests/game/run/BeatTimingTest.cpp) pins what these give a player.
namespace tuning {

inline constexpr float kJumpForce = 185;        // for one physics step, away from the line
inline constexpr float kGravity = 55;           // towards the line
inline constexpr float kJumpCooldown = 0.2f;    // seconds after a jump before the next
inline constexpr float kPlaceCooldown = 0.05f;  // seconds after a placement
inline constexpr float kRestDistance = 0.415f;  // the marker's centre from the line at rest

}  // namespace tuning
