// The look-ahead on its own: which press it picks for blocks and crystals at chosen places.
#include <gtest/gtest.h>

#include "game/autoplay/Forecast.h"

using autoplay::Box;
using autoplay::Press;
using autoplay::Situation;

namespace {

constexpr int kHorizon = 90;
constexpr float kSpeed = 10;
// The marker's top with the look-ahead's margin: a block whose bottom passes it meets the marker.
constexpr float kContactY = -2.2f + 0.08f;
constexpr float kFall = kSpeed / 60;  // units a block falls in a frame

// A block on `side` (+1 right, -1 left) from `from` to `to` units off the line, its bottom at `bottom`.
Box block(int side, float from, float to, float bottom, float length = 1) {
    float a = side * from, b = side * to;
    return Box{std::min(a, b), std::max(a, b), bottom, bottom + length, kSpeed};
}
Box wall(int side, float bottom) { return block(side, 0.1f, 3.8f, bottom); }
Box low(int side, float bottom) { return block(side, 0.1f, 0.8f, bottom); }
Box far(int side, float bottom) { return block(side, 1.2f, 3.8f, bottom); }
Box high(int side, float bottom) { return block(side, 2.2f, 3.8f, bottom); }
Box crystal(int side, float distance, float y) {
    float x = side * distance;
    return Box{x - 0.25f, x + 0.25f, y - 0.25f, y + 0.25f, kSpeed};
}

// The marker at rest on the right, its cool-down run out.
Situation resting() { return Situation{}; }

TEST(Forecast, WithNothingAheadItPressesNothing) {
    auto p = autoplay::plan(resting(), kHorizon);
    EXPECT_EQ(p.press, Press::None);
    EXPECT_EQ(p.survives, kHorizon);
}

TEST(Forecast, AWallOnItsSideIsCrossedAtTheLastSafeFrame) {
    // Met by the physics of frame 2: the press of frame 1's update is the last that helps.
    Situation now = resting();
    now.hazards = {wall(1, kContactY + 0.5f * kFall)};
    auto p = autoplay::plan(now, kHorizon);
    EXPECT_EQ(p.press, Press::Left);
    EXPECT_EQ(p.survives, kHorizon);

    // A frame further away it waits: the fewest presses, as late as they can be.
    now.hazards = {wall(1, kContactY + 1.5f * kFall)};
    EXPECT_EQ(autoplay::plan(now, kHorizon).press, Press::None);

    // On the other side already, nothing to do.
    now.side = -1;
    now.x = -0.415f;
    p = autoplay::plan(now, kHorizon);
    EXPECT_EQ(p.press, Press::None);
    EXPECT_EQ(p.survives, kHorizon);
}

TEST(Forecast, AFarBlockKeepsItOnTheLineWhenTheOtherSideIsWalled) {
    Situation now = resting();
    for (float bottom : {kContactY + 0.5f * kFall, -1.0f, 1.0f}) {
        SCOPED_TRACE(bottom);
        now.hazards = {far(1, bottom), wall(-1, bottom)};
        auto p = autoplay::plan(now, kHorizon);
        EXPECT_EQ(p.press, Press::None);
        EXPECT_EQ(p.survives, kHorizon);
    }
}

TEST(Forecast, AGapIsJumpedThroughAndTheJumpWaitsForTheCooldown) {
    // The gap of a low and a high block on the right, the left walled: only a jump gets through.
    // Bring it closer until the look-ahead has to jump at once.
    Situation now = resting();
    float mustJumpAt = 0;
    for (float bottom = 2.0f; bottom > -2.2f; bottom -= 0.25f * kFall) {
        now.hazards = {low(1, bottom), high(1, bottom), wall(-1, bottom)};
        auto p = autoplay::plan(now, kHorizon);
        ASSERT_EQ(p.survives, kHorizon) << "no way through the gap at " << bottom;
        if (p.press != Press::None) {
            EXPECT_EQ(p.press, Press::Right);
            mustJumpAt = bottom;
            break;
        }
    }
    ASSERT_NE(mustJumpAt, 0) << "it never jumped";

    // Just after a crossing the cool-down forbids that jump: no plan gets through any more.
    now.cooldown = 0.05f;
    EXPECT_LT(autoplay::plan(now, kHorizon).survives, kHorizon);
}

TEST(Forecast, WalledOnBothSidesItLastsAsLongAsItCan) {
    Situation now = resting();
    now.hazards = {wall(1, kContactY + 10.5f * kFall), wall(-1, kContactY + 10.5f * kFall)};
    auto p = autoplay::plan(now, kHorizon);
    EXPECT_GE(p.survives, 10);
    EXPECT_LT(p.survives, 20);
}

TEST(Forecast, CrystalsAreFetchedFromTheOtherSideAndFromTheAirAndCountedOnce) {
    Situation now = resting();
    now.crystals = {crystal(-1, 0.415f, 2.0f)};
    auto p = autoplay::plan(now, kHorizon);
    EXPECT_EQ(p.crystals, 1);
    EXPECT_EQ(p.survives, kHorizon);

    now.crystals = {crystal(1, 1.45f, 2.0f)};  // where a jump goes
    EXPECT_EQ(autoplay::plan(now, kHorizon).crystals, 1);

    // Resting on one that arrives: taken once, whatever crossings could pass through it again.
    now.crystals = {crystal(1, 0.415f, -1.6f)};
    p = autoplay::plan(now, kHorizon);
    EXPECT_EQ(p.crystals, 1);
    EXPECT_EQ(p.press, Press::None);

    // Survival comes first: a crystal behind a wall is left.
    now.crystals = {crystal(-1, 0.415f, 1.0f)};
    now.hazards = {wall(-1, 0.5f)};
    p = autoplay::plan(now, kHorizon);
    EXPECT_EQ(p.survives, kHorizon);
    EXPECT_EQ(p.crystals, 0);
}

TEST(Forecast, InTheAirAPressWaitsForTheLanding) {
    Situation now = resting();
    now.inAir = true;
    now.x = 1.2f;
    now.vx = 6;
    now.hazards = {wall(1, 3.0f)};
    EXPECT_EQ(autoplay::plan(now, kHorizon).press, Press::None);
}

}  // namespace
