// The look-ahead on its own: which press it picks for blocks and crystals at chosen places.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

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

TEST(Forecast, EachFirstMoveIsRatedAndAJumpInItsCooldownIsNotAllowed) {
    // Walled on the left, a gap on the right: crossing dies at once, only the jump gets through.
    Situation now = resting();
    float bottom = kContactY + 0.5f * kFall;
    now.hazards = {low(1, bottom + 6 * kFall), high(1, bottom + 6 * kFall), wall(-1, bottom)};
    auto p = autoplay::plan(now, kHorizon);
    EXPECT_EQ(p.firstMoves[static_cast<size_t>(p.press)], p.survives);
    EXPECT_EQ(p.firstMoves[static_cast<size_t>(Press::Left)], 2);  // met by frame 2's physics
    EXPECT_EQ(p.firstMoves[static_cast<size_t>(Press::Right)], kHorizon);
    EXPECT_EQ(p.firstMoves[static_cast<size_t>(Press::None)], kHorizon);  // the jump can still come later
    EXPECT_EQ(p.press, Press::None);

    now.cooldown = 0.05f;
    EXPECT_EQ(autoplay::plan(now, kHorizon).firstMoves[static_cast<size_t>(Press::Right)], -1);
}

// The autopilot keeps one LookAhead from frame to frame: what a search leaves behind (its tables,
// the jump paths it integrated) must never change a later plan, whatever the situations between.
TEST(Forecast, AKeptLookAheadPlansAsAFreshOne) {
    std::vector<Situation> situations;
    for (float bottom = 3.0f; bottom > -2.5f; bottom -= 0.37f * kFall) {
        Situation s = resting();
        s.hazards = {low(1, bottom), high(1, bottom), wall(-1, bottom + 2), far(-1, bottom + 4)};
        s.crystals = {crystal(1, 1.45f, bottom + 1.5f), crystal(-1, 0.415f, bottom + 3)};
        s.fixedSteps.accumulator = std::fmod(bottom * 0.7f + 3, 0.02f);
        situations.push_back(s);
    }
    Situation other = situations[situations.size() / 2];
    other.body.jumpForce *= 1.3f;  // another set-up: other jump paths
    other.body.mass = 0.25f;
    situations.push_back(other);
    situations.push_back(situations[3]);
    Situation inAir = situations[5];
    inAir.inAir = true;
    inAir.x = 1.1f;
    inAir.vx = -2;
    situations.push_back(inAir);
    Situation many = situations[7];  // more boxes than one word of the frame rows holds
    for (int i = 0; i < 70; ++i) many.hazards.push_back(far(i % 2 ? 1 : -1, 8.0f + static_cast<float>(i)));
    situations.push_back(many);
    situations.push_back(situations[9]);
    // At 144 frames a second the steps fall on far more patterns of frames than paths are kept.
    for (size_t i = 0; i < 12; ++i) {
        Situation fast = situations[i];
        fast.frameDt = 1.0f / 144;
        situations.push_back(fast);
    }

    autoplay::LookAhead kept;
    for (int horizon : {kHorizon, 40, 150}) {
        for (size_t i = 0; i < situations.size(); ++i) {
            SCOPED_TRACE("situation " + std::to_string(i) + ", horizon " + std::to_string(horizon));
            auto fresh = autoplay::plan(situations[i], horizon);
            auto again = kept.plan(situations[i], horizon);
            EXPECT_EQ(again.press, fresh.press);
            EXPECT_EQ(again.survives, fresh.survives);
            EXPECT_EQ(again.crystals, fresh.crystals);
            EXPECT_EQ(again.firstMoves, fresh.firstMoves);
        }
    }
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
