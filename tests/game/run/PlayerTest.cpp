// The marker: steering, the jump, and the contacts that end a run.
#include <gmock/gmock.h>

#include "game/run/LevelScene.h"
#include "game/run/Obstacle.h"
#include "platform/render/Renderers.h"
#include "platform/ui/Text.h"

using runtest::kLeftX;
using runtest::kMidY;
using runtest::kRightX;
using ::testing::ElementsAre;
using Side = Player::Side;

namespace {

// Checks how presses steer the marker and how contacts end or feed a run. The helpers bring the
// marker to a known side and cool-down, or put a block or pickup in its way; the tests then step
// frames and compare force, side, cool-down, position and gravity. On the line, a press on the
// other half, or one made before the cool-down has run out, places the marker on the pressed half,
// while a cooled press on its own half jumps. Frames last 1/60 s.
class Marker : public runtest::Level {
protected:
    // A run in progress with the marker at rest on the line (the starting press jumped).
    void playing() {
        load();
        startRun();
        // 40 frames are about 0.67 s, longer than the 0.417 s a jump lasts, so the marker is back
        // on the line.
        game.step(40);
        ASSERT_FALSE(marker().inAir);
    }
    float xOf(Side half) { return half == Side::Right ? kRightX : kLeftX; }
    void pressOnce(float x) {
        game.press(x, kMidY);
        game.step();
        game.release();
        game.step();
    }
    // The marker on `side`, its cool-down still running or run out.
    void prepare(Side side, bool cooled) {
        if (marker().side == side) {
            // A press on the half it already occupies could jump, so the marker is first sent
            // across; the press below is then a placement whatever the cool-down.
            pressOnce(xOf(side == Side::Right ? Side::Left : Side::Right));
            game.step(5);
        }
        pressOnce(xOf(side));  // a placement: cool-down 0.05 s
        // Ten frames, about 0.17 s, outlast the 0.05 s; without them only the release frame has
        // passed since the placement, and the cool-down still runs.
        if (cooled) game.step(10);
    }
    kv::Vec2 pendingForce() { return marker().rgdBody->pendingForce(); }
    bool spriteShown() { return game.find("Marker")->getComponent<kv::SpriteRenderer>()->enabled(); }
    kv::GameObject& spawnAt(const std::string& tpl, kv::Vec3 at, float speed = 10) {
        auto t = game.scenes().loadTemplate(tpl, "test");
        auto& block = engine().instantiate(*t.root, at);
        block.getComponent<Obstacle>()->speed = speed;
        return block;
    }
    void touch(const std::string& object) {
        // Works only with the marker resting on the right, at x 0.415. The three frames that
        // follow cover 0.05 s, so at least two physics steps of 0.02 s see the contact.
        game.find(object)->transform().setPosition({0.415f, -2.5f, 0});
        game.step(3);
    }
};

TEST_F(Marker, SteeringFollowsTheHalfTheSideAndTheCooldown) {
    struct Case {
        float x;
        Side side;
        bool cooled;
        float force;   // 0: no jump
        Side after;
        float cooldown;
    };
    const Case cases[] = {
        {kRightX, Side::Right, true, 185, Side::Right, 0.2f},  {kRightX, Side::Right, false, 0, Side::Right, 0.05f},
        {kRightX, Side::Left, true, 0, Side::Right, 0.05f},    {kRightX, Side::Left, false, 0, Side::Right, 0.05f},
        {kLeftX, Side::Left, true, -185, Side::Left, 0.2f},    {kLeftX, Side::Left, false, 0, Side::Left, 0.05f},
        {kLeftX, Side::Right, true, 0, Side::Left, 0.05f},     {kLeftX, Side::Right, false, 0, Side::Left, 0.05f},
        {360, Side::Right, true, 0, Side::Left, 0.05f},        {360, Side::Left, true, -185, Side::Left, 0.2f},
    };
    playing();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " side " << int(c.side) << " cooled " << c.cooled);
        game.step(40);  // any jump of the last case has landed
        prepare(c.side, c.cooled);
        game.press(c.x, kMidY);
        game.step();
        game.release();
        EXPECT_FLOAT_EQ(pendingForce().x, c.force);
        EXPECT_EQ(marker().inAir, c.force != 0);
        EXPECT_EQ(marker().side, c.after);
        EXPECT_FLOAT_EQ(marker().cooldown(), c.cooldown);
        // A placement puts the marker exactly on the line, with gravity pointing towards the
        // middle: -55 on the right, 55 on the left. After a jump it is moving, so the position is
        // not compared.
        if (c.force == 0) {
            EXPECT_FLOAT_EQ(markerAt().x, c.after == Side::Right ? 0.415f : -0.415f);
            EXPECT_FLOAT_EQ(gravity().x, c.after == Side::Right ? -55 : 55);
        }
    }
}

TEST_F(Marker, AJumpLeavesTheLineAndComesBackAndPressesInTheAirChangeNothing) {
    playing();
    game.press(kRightX, kMidY);
    game.step();
    game.release();
    double jumped = engine().time().time;
    float top = 0;
    double landed = -1;
    for (int i = 0; i < 120 && landed < 0; ++i) {
        if (i == 5) {
            game.press(kLeftX, kMidY);  // across, in the air: ignored
            game.step();
            game.release();
            EXPECT_EQ(marker().side, Side::Right);
            EXPECT_FLOAT_EQ(gravity().x, -55);
            continue;
        }
        game.step();
        top = std::max(top, markerAt().x);
        if (!marker().inAir) landed = engine().time().time;
    }
    // The figures written down for the scenes: mass 0.3, no damping, force 185 for one 0.02 s step.
    EXPECT_NEAR(top - 0.415f, 1.26f, 0.02f);
    // The push gives 185 / 0.3 * 0.02, about 12.3 units a second, and gravity takes 1.1 off in
    // each step, so the marker rises for some 11 steps and needs about as long to return, near
    // 0.42 s in all. The tolerance is one physics step.
    EXPECT_NEAR(landed - jumped, 0.417, 0.02);
    game.step(10);
    EXPECT_NEAR(markerAt().x, 0.415f, 2e-3);  // at rest against the line again
}

TEST_F(Marker, AHeldPressOnTheOtherHalfPlacesEveryFrameAndNeverJumps) {
    playing();
    game.press(kLeftX, kMidY);
    for (int i = 0; i < 20; ++i) {
        game.step();
        EXPECT_EQ(marker().side, Side::Left);
        // Each held frame sets the full 0.05 s again and lasts only about 0.017 s, so the
        // cool-down cannot run out before the release.
        EXPECT_FLOAT_EQ(marker().cooldown(), 0.05f);
        EXPECT_FALSE(marker().inAir);
    }
    game.release();
    game.step(5);
    game.press(kLeftX, kMidY);
    game.step();
    EXPECT_TRUE(marker().inAir);  // a new press after the cool-down jumps
    EXPECT_FLOAT_EQ(pendingForce().x, -185);
}

TEST_F(Marker, OutsideARunAPressOnlyFlashes) {
    load();
    for (GameState state : {GameState::MENU, GameState::PAUSED, GameState::GAMEOVER}) {
        SCOPED_TRACE(gameStateName(state));
        if (state == GameState::MENU) ui().Restart();  // `clicked`: this press starts no run
        else ui().setState(state);
        float before = marker().cooldown();
        game.press(kLeftX, kMidY);
        game.step();
        game.release();
        game.step();
        EXPECT_EQ(marker().side, Side::Right);
        EXPECT_FLOAT_EQ(marker().cooldown(), before);
        EXPECT_EQ(game.component<kv::Animator>("FlashL")->currentState(), "FlashSideLeft");
    }
    game.press(kRightX, kMidY);
    game.step(2);
    EXPECT_EQ(game.component<kv::Animator>("FlashR")->currentState(), "FlashSide");
}

TEST_F(Marker, APressOnTheHalfSplitCountsAsLeft) {
    playing();
    game.press(360, kMidY);
    game.step();
    EXPECT_EQ(marker().side, Side::Left);
}

TEST_F(Marker, ABlockHidesTheMarkerAndFreezesEveryBlock) {
    playing();
    // Parked well above the marker, this block touches nothing, so its speed of 0 must come from
    // the end of the run.
    auto& far = spawnAt("templates/block.json", {0, 10, 0});
    spawnAt("templates/hit.json", {0, -1.7f, 0});
    game.step(6);
    EXPECT_EQ(ui().gameState, GameState::GAMEOVER);
    EXPECT_FALSE(spriteShown());
    EXPECT_EQ(far.getComponent<Obstacle>()->speed, 0);
    for (auto* block : engine().findGameObjectsWithTag("Obstacle")) EXPECT_EQ(block->getComponent<Obstacle>()->speed, 0);
    EXPECT_EQ(game.component<Death>("Run")->Deathss, 1);

    run().ClearScene();
    EXPECT_TRUE(spriteShown());
}

TEST_F(Marker, AnEndlessBlockEndsTheRunAndLeavesTheMarkerShown) {
    playing();
    // The reference does not keep the block alive and reads as empty once it is destroyed, which
    // is what the check after the run uses.
    kv::Ref<kv::GameObject> far = spawnAt("templates/block.json", {0, 10, 0});
    spawnAt("templates/zen.json", {0, -1.7f, 0});
    game.step(6);
    EXPECT_EQ(ui().gameState, GameState::MENU);
    EXPECT_TRUE(spriteShown());
    EXPECT_FALSE(far);  // back in MENU, the scene was cleared
    EXPECT_EQ(game.component<Death>("Run")->Deathss, 0);
}

TEST_F(Marker, TheCountTextShowsPickupsOnlyDuringARun) {
    playing();
    touch("C1G1");
    EXPECT_EQ(marker().CrystallsCount, 1);
    EXPECT_EQ(game.find("Canvas")->transform().find("Gameplay/Count")->gameObject().getComponent<kv::Text>()->text(), "1");
}

TEST_F(Marker, WithoutARunControllerItFlashesAndLogsOnce) {
    // Captured from before the load, so a message from the very first frame counts too; two taps
    // must still leave just one.
    kv::LogCapture log;
    load([](kv::Json& s) {
        auto& objects = s["objects"];
        for (size_t i = 0; i < objects.size(); ++i)
            if (objects[i]["name"] == "Run") objects.erase(i);
    });
    tap(kRightX);
    tap(kRightX);
    EXPECT_EQ(log.count("Player: no run controller in the scene"), 1);
    EXPECT_FALSE(log.contains("threw"));
    EXPECT_EQ(game.component<kv::Animator>("FlashR")->currentState(), "FlashSide");
}

}  // namespace
