// The level set pieces on small inline scenes: scrolling tiles, tap flashes, break pieces, the finish
// gate and play-off, the tweened bar and the self-destruct timer.
#include <gtest/gtest.h>

#include <memory>

#include "EffectsFixture.h"
#include "game/effects/BackL4b.h"
#include "game/effects/BackL5b.h"
#include "game/effects/OnBreak.h"
#include "game/effects/OpenAnim.h"
#include "game/effects/Playoff.h"
#include "game/effects/SliderController.h"
#include "game/effects/TapFlash.h"
#include "game/progress/SavedKeys.h"
#include "platform/anim/Animator.h"
#include "platform/core/Transform.h"
#include "platform/prefs/Preferences.h"

namespace {

using kvtest::EffectsTest;

class SetPieces : public EffectsTest {
protected:
    // Wraps a comma-separated list of JSON objects into a scene, so callers can join several
    // pieces with a comma.
    void load(const std::string& objects) { game.loadText(R"({"objects": [)" + objects + "]}", "setpieces"); }
    SavedKeys keys() { return SavedKeys(game.engine()); }
    float x(const std::string& path) { return object(path).transform().position().x; }
    float y(const std::string& path) { return object(path).transform().position().y; }
};

// A tile of the given family, its collider 4 units along x and 6 along y, scaled by 2 (which the
// width leaves out), standing still unless `speed` says otherwise.
std::string tile(const std::string& type, float px, float py, float speed = 0, const std::string& name = "Tile") {
    return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(px) + ", " + std::to_string(py) +
           R"(], "scale": [2, 2], "components": [
        {"type": "Rigidbody2D", "bodyType": "Kinematic", "gravityScale": 0},
        {"type": "BoxCollider2D", "size": [4, 6], "isTrigger": true},
        {"type": ")" + type + R"(", "speed": )" + std::to_string(speed) + "}]}";
}

TEST_F(SetPieces, ATileJumpsTwoWidthsForwardOnlyOnceItIsBelowMinusItsWidth) {
    struct Case {
        const char* type;
        bool alongX;
        float width;
    };
    // One family scrolls along x and takes its width from the collider's 4, the other along y with
    // 6; the lambdas below pick the matching axis so both run through the same checks.
    for (Case c : {Case{"BackL4b", true, 4}, Case{"BackL5b", false, 6}}) {
        SCOPED_TRACE(c.type);
        auto at = [&](float along) { return c.alongX ? tile(c.type, along, 1) : tile(c.type, 1, along); };
        auto along = [&] { return c.alongX ? x("Tile") : y("Tile"); };
        auto across = [&] { return c.alongX ? y("Tile") : x("Tile"); };

        load(at(-c.width));  // exactly at -width: stays
        game.step(3);
        EXPECT_FLOAT_EQ(along(), -c.width);
        // The collider's own size counts, not the scaled one: 4 rather than 8, and 6 rather than
        // 12.
        EXPECT_EQ(object("Tile").getComponent<ScrollingBackground>()->tileWidth(), c.width);

        load(at(-c.width - 0.01f));  // just below: forward by 2 widths, the other axis untouched
        game.step();
        // Worked through for width 4: -4.01 + 2 * 4 = 3.99, which is the width less 0.01. The jump
        // keeps the overshoot instead of snapping to a fixed place, so neighbouring tiles would
        // keep their spacing.
        EXPECT_NEAR(along(), c.width - 0.01f, 1e-4);
        EXPECT_FLOAT_EQ(across(), 1);
        game.step(3);
        EXPECT_NEAR(along(), c.width - 0.01f, 1e-4);
    }
}

TEST_F(SetPieces, TilesScrollAtTheirSpeedAndStandStillAtTimeScaleZero) {
    load(tile("BackL4b", 0, 0, -3) + "," + tile("BackL5b", 0, 0, -2, "Tall"));
    game.step(65);  // the first frame starts them; then one second
    // After a second at these speeds the tiles stand near -3 and -2, still above their limits of
    // -4 and -6, so no jump disturbs the reading. The tolerance of 0.1 covers about two frames at
    // 3 units a second.
    EXPECT_NEAR(x("Tile"), -3, 0.1);
    EXPECT_NEAR(y("Tall"), -2, 0.1);
    EXPECT_FLOAT_EQ(y("Tile"), 0);
    EXPECT_FLOAT_EQ(x("Tall"), 0);

    game.engine().setTimeScale(0);
    float x0 = x("Tile"), y0 = y("Tall");
    game.step(30);
    EXPECT_FLOAT_EQ(x("Tile"), x0);
    EXPECT_FLOAT_EQ(y("Tall"), y0);
}

TEST_F(SetPieces, EveryTapFlashSetsItsTriggerOnEveryPressEvenWhilePaused) {
    const char* members[][2] = {{"FlashingL1B", "FlashL1B"}, {"FlashingL2B", "FlashL2B"},
                                {"FlashingL3B", "FlashL3B"}, {"Flshinger2L4b", "Flash2"},
                                {"Playl4bFlash", "Play"},     {"PlayOBSTFLASHL4B", "Flash"},
                                {"Playtrianglel4b", "FlashTriangleL4b"}};
    for (auto& m : members) {
        SCOPED_TRACE(m[0]);
        // All the members share one controller, so it has to know every trigger in the table and
        // lead each of them to the state Flash.
        load(R"({"name": "Shape", "components": [{"type": "Animator", "controller": "anim/setpieces.json"},
                 {"type": ")" + std::string(m[0]) + R"("}]})");
        game.step();
        auto& anim = component<kv::Animator>("Shape");
        EXPECT_EQ(component<TapFlash>("Shape").trigger(), m[1]);
        // Stopping the clock before the press separates the two halves: the component must still
        // react to the tap, while the animator can't use up the trigger until time runs again.
        game.engine().setTimeScale(0);
        game.press(100, 100);
        game.step();
        EXPECT_TRUE(anim.isTriggerSet(m[1]));  // waits while the animators stand still
        game.release();
        game.engine().setTimeScale(1);
        game.step();
        EXPECT_EQ(anim.currentState(), "Flash");
        game.step(30);
        EXPECT_FALSE(anim.isTriggerSet(m[1]));  // held presses set nothing more
    }
}

// The scene itself says nothing about whether Moon is active, so the tests below expect the
// component to hide or show it.
const std::string kBreak = R"({"name": "Piece", "components": [{"type": "OnBreakL3B", "Break": "Moon"}]},
                              {"name": "Moon"})";

TEST_F(SetPieces, ABreakFlagAboveZeroShowsTheBreakFromTheStart) {
    struct Case {
        bool stored;
        int value;
        bool shown;
    };
    // Covers a missing key, which must act like a stored 0, and values on both sides of the limit:
    // -1 and 0 keep the break hidden, 1 and 7 show it, so the rule is above zero and not equal to
    // one.
    for (Case c : {Case{false, 0, false}, Case{true, 0, false}, Case{true, -1, false}, Case{true, 1, true},
                   Case{true, 7, true}}) {
        SCOPED_TRACE(c.value);
        // The flag must be cleared and stored before the scene loads, because the checks right
        // after loading, ahead of any frame, already expect it to have been read. Clearing also
        // keeps one case's value out of the next.
        keys().deleteAll();
        if (c.stored) keys().setInt("BreakL3B", c.value);
        load(kBreak);
        EXPECT_EQ(object("Moon").activeSelf(), c.shown);
        // The field keeps the stored number as it is: 7 stays 7 and -1 stays -1.
        EXPECT_EQ(component<OnBreak>("Piece").BreakNum, c.value);
        game.step();
        EXPECT_EQ(object("Moon").activeSelf(), c.shown);
    }
}

TEST_F(SetPieces, OnbreakShowsTheBreakSavesTheFlagAndRemovesTheKeptSoundManagers) {
    // The second round has no managers in the scene, and Onbreak must still show the break and
    // save the flag.
    for (bool managers : {true, false}) {
        SCOPED_TRACE(managers ? "with the sound managers" : "with them gone");
        keys().deleteAll();
        // The js delimiter is needed because the name ending in (1) puts a closing parenthesis
        // right before a quote, which would end a plain raw string early. AudioManagers is there
        // to prove that names are matched whole, not by their beginning.
        load(kBreak + (managers ? R"js(, {"name": "AudioManager"}, {"name": "AudioManager (1)"}, {"name": "AudioManagers"})js" : ""));
        game.step();
        ASSERT_FALSE(object("Moon").activeSelf());
        component<OnBreak>("Piece").Onbreak();
        // The removals are checked after a full frame, so they need not take effect within the
        // call itself.
        game.step();
        EXPECT_TRUE(object("Moon").activeSelf());
        EXPECT_EQ(keys().getInt("BreakL3B"), 1);
        EXPECT_EQ(game.find("AudioManager"), nullptr);
        EXPECT_EQ(game.find("AudioManager (1)"), nullptr);
        if (managers) {
            EXPECT_NE(game.find("AudioManagers"), nullptr);
        }
    }
    EXPECT_EQ(keys().getInt("BreakL2B"), 0);  // each world its own key
}

TEST_F(SetPieces, TheGateAndThePlayoffAnswerOnlyTheirExactTags) {
    load(R"({"name": "Gate", "components": [{"type": "OpenAnim", "RF": "Gate/R", "LF": "Gate/L", "off": "Gate/O"},
                                           {"type": "Playoff", "PlayoffAnim": "Veil"}],
             "children": [{"name": "R", "components": [{"type": "Animator", "controller": "anim/setpieces.json"}]},
                          {"name": "L", "components": [{"type": "Animator", "controller": "anim/setpieces.json"}]},
                          {"name": "O", "components": [{"type": "Animator", "controller": "anim/setpieces.json"}]}]},
            {"name": "Veil", "components": [{"type": "Animator", "controller": "anim/setpieces.json"}]},
            {"name": "A", "tag": "player2"}, {"name": "B", "tag": "Player"}, {"name": "C", "tag": "FinishOff"},
            {"name": "D", "tag": "Player2"}, {"name": "E", "tag": "FinishOFF"})");
    game.step();
    // Capturing starts after the first frame, so the counts below cover just what the touches log.
    kv::LogCapture log;
    // Lists the animator states in the order left, right, off, veil, so one string comparison also
    // shows which of them did not move.
    auto states = [&] {
        return component<kv::Animator>("Gate/L").currentState() + " " + component<kv::Animator>("Gate/R").currentState() +
               " " + component<kv::Animator>("Gate/O").currentState() + " " + component<kv::Animator>("Veil").currentState();
    };
    // Hands each visitor straight to both handlers, with no physics involved. A, B and C differ
    // from the accepted tags just in case or in a missing digit.
    auto touch = [&](const char* who) {
        object("Gate").getComponent<OpenAnim>()->onTriggerEnter(object(who));
        object("Gate").getComponent<Playoff>()->onTriggerEnter(object(who));
    };
    for (const char* other : {"A", "B", "C"}) touch(other);
    EXPECT_EQ(states(), "Idle Idle Idle Idle");
    EXPECT_FALSE(log.contains("Animation"));
    touch("D");
    // The states are read with no step in between, so the handlers must switch the animators at
    // once.
    EXPECT_EQ(states(), "OpenFinish1 OpenFinish2 ANNN Idle");
    touch("E");
    EXPECT_EQ(states(), "OpenFinish1 OpenFinish2 ANNN Playoff");
    EXPECT_EQ(log.count("Animation"), 1);
}

TEST_F(SetPieces, TheBarGrowsToFourAndShrinksToZeroTurningAroundWhereItStands) {
    load(R"({"name": "Bar", "scale": [0, 1]},
            {"name": "Slider", "components": [{"type": "SliderController", "bar": "Bar", "time": 2, "timeout": 1}]})");
    game.step();
    auto& slider = component<SliderController>("Slider");
    auto scale = [&] { return object("Bar").transform().localScale().x; };
    slider.AnimateBar();
    game.step(64);  // halfway through the grow
    float mid = scale();
    // The loose bounds ask for a bar well under way but not finished, without fixing the curve it
    // grows along.
    EXPECT_GT(mid, 0.5f);
    EXPECT_LT(mid, 4);
    slider.BreakBar();
    game.step();
    EXPECT_LT(scale(), mid);   // turned around from where it stood,
    EXPECT_GT(scale(), 0.5f);  // not from 4
    // Shrinking takes the timeout of 1 s, 64 frames, where growing takes the time of 2 s, 128
    // frames; the one extra frame in each count leaves room for the tween to finish.
    game.step(64);
    EXPECT_FLOAT_EQ(scale(), 0);
    slider.AnimateBar();
    game.step(129);
    EXPECT_FLOAT_EQ(scale(), 4);
}

TEST_F(SetPieces, SelfDestructRemovesItsObjectAfterItsTimeAndZeroKeepsIt) {
    load(R"({"name": "Soon", "components": [{"type": "SelfDestruct", "selfdestruct_in": 2}]},
            {"name": "Kept", "components": [{"type": "SelfDestruct", "selfdestruct_in": 0}]},
            {"name": "Default", "components": [{"type": "SelfDestruct"}]})");
    // 2 s is 128 frames, so Soon must still stand at 120 and be gone by 136. Default outlives 136
    // frames but not 266, which puts its built-in time between about 2.1 and 4.2 s.
    game.step(120);
    EXPECT_NE(game.find("Soon"), nullptr);
    game.step(16);
    EXPECT_EQ(game.find("Soon"), nullptr);
    EXPECT_NE(game.find("Default"), nullptr);
    game.step(130);
    EXPECT_EQ(game.find("Default"), nullptr);
    // A further minute of game time shows that zero means no timer at all, rather than a very
    // short or merely longer one.
    game.step(64 * 60);
    EXPECT_NE(game.find("Kept"), nullptr);
}

}  // namespace
