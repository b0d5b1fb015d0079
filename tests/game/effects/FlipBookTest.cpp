/*
 * Checks sprite flip-books, a pixelizing camera effect and a rolling number counter in a headless
 * game that advances only when a test steps it. Each test writes its scene as JSON, loads it and
 * counts whole frames, so intervals such as 0.125 s fall on exact frame numbers. The flip-book
 * tests either call the step operation by hand, to check the order of frames, or let the schedule
 * run, to check its timing. The pixel tests draw one frame and read it back. The counter tests put
 * their totals in the preferences store before the scene loads.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "EffectsFixture.h"
#include "game/effects/Animation2D.h"
#include "game/effects/NumAnimController.h"
#include "game/effects/SimplePixelizer.h"
#include "platform/anim/SpriteAnimationManager.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Renderers.h"
#include "platform/ui/Text.h"

namespace {

using Json = nlohmann::json;

// The frame sprites. None is "Triangle", the sprite a book's renderer starts with, so a test can
// tell an untouched renderer from one that shows any frame, frame 0 included.
const std::vector<std::string> kThree{"Rectangle", "Circle", "Diamond"};

// Builds one object with a renderer and a flip-book on it. The default speed of 0.125 s is 8
// frames at 64 a second, the interval that the step counts in the tests rest on.
Json flipBook(const std::string& name, const std::string& animationName, Json extra = Json::object(),
              const std::vector<std::string>& frames = kThree) {
    Json anim = {{"type", "Animation2D"}, {"animationName", animationName}, {"speed", 0.125}, {"frames", frames}};
    // Written after the defaults, so a key in `extra` replaces one of them, as {"speed", 0} does.
    // A null `extra`, which is what {} gives, has no items and changes nothing.
    for (auto& [k, v] : extra.items()) anim[k] = v;
    return {{"name", name}, {"components", {{{"type", "SpriteRenderer"}, {"sprite", "Triangle"}}, anim}}};
}

class FlipBook : public kvtest::EffectsTest {
protected:
    void loadBooks(Json objects) { game.loadText(Json{{"objects", objects}}.dump()); }
    Animation2D& anim(const std::string& path = "Book") { return component<Animation2D>(path); }
    // Reads the renderer, not the flip-book. The index moves in a step and the sprite follows one
    // frame later, so the two can differ for a frame.
    std::string shown(const std::string& path = "Book") { return component<kv::SpriteRenderer>(path).sprite.name; }
};

// ------------------------------------------------------------------ Animation2D steps

// The frame index after each step (the step operation called directly), and whether it still plays.
TEST_F(FlipBook, StepsFollowThePlayModes) {
    // `ids` holds the index expected after each step, and its length sets how many steps are made.
    // A run ends one step after it reaches its last frame: forwards once gives 1, 2, and the third
    // step stays on 2 and stops.
    struct Case {
        const char* what;
        std::vector<std::string> frames;
        bool reverse, loop;
        std::vector<int> ids;
        bool playingAtEnd;
    } cases[] = {
        {"forwards once stops on the last frame", kThree, false, false, {1, 2, 2}, false},
        {"forwards looping wraps to frame 0", kThree, false, true, {1, 2, 0, 1, 2, 0}, true},
        {"forwards then back holds the last frame two steps, once", kThree, true, false, {1, 2, 2, 1, 0, 0}, false},
        {"forwards then back looping holds both ends", kThree, true, true, {1, 2, 2, 1, 0, 0, 1, 2}, true},
        {"one frame, once: ends on the first step", {"Circle"}, false, false, {0}, false},
        {"one frame, looping: stays on frame 0", {"Circle"}, false, true, {0, 0, 0}, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        loadBooks({flipBook("Book", "walk", {}, c.frames)});
        game.step();
        anim().Play(c.reverse, c.loop, true);
        EXPECT_TRUE(anim().isInvoking("PlayAnimation"));
        std::vector<int> ids;
        for (std::size_t i = 0; i < c.ids.size(); ++i) {
            // Called directly with no game.step between, so the schedule set by Play adds no steps
            // of its own and each call gives one entry in `ids`.
            anim().PlayAnimation();
            ids.push_back(anim().frameIndex());
        }
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(anim().isPlaying, c.playingAtEnd);
        EXPECT_EQ(anim().isInvoking("PlayAnimation"), c.playingAtEnd);  // a finished run cancels its schedule
    }
}

// Restart resets the frame but not the direction. From frame 0 on the way back there is nowhere
// left to go, so the very next step ends the run.
TEST_F(FlipBook, RestartOnTheWayBackKeepsTheDirection) {
    loadBooks({flipBook("Book", "walk")});
    game.step();
    anim().Play(true, false, true);
    for (int i = 0; i < 4; ++i) anim().PlayAnimation();  // 1, 2, 2 (turns), 1
    ASSERT_TRUE(anim().goingBack());
    anim().Play(true, false, true);  // back to frame 0, still on the way back
    anim().PlayAnimation();
    EXPECT_EQ(anim().frameIndex(), 0);
    EXPECT_FALSE(anim().isPlaying);
    // This Play asks for no way back, so the direction is forwards again and the step goes from 0
    // to 1.
    anim().Play(false, false, false);  // without restart: from where it stands
    anim().PlayAnimation();
    EXPECT_EQ(anim().frameIndex(), 1);
}

// The schedule at 64 frames a second: startIn 0.25 s (16 frames), then every 0.125 s (8 frames);
// a step's frame shows in the next frame's update.
TEST_F(FlipBook, AutomaticStartStepsOnItsScheduleAndShowsTheFrame) {
    loadBooks({flipBook("Book", "walk", {{"automaticallyStart", true}, {"autoStartLoop", true}, {"startIn", 0.25}})});
    game.step();  // start: Play, scheduled from this frame's game time
    EXPECT_EQ(shown(), "Triangle");  // nothing shown before the first step
    // With the start as frame 0 this reaches frame 15, one short of the 16 that startIn asks for;
    // the single step after it brings the first change.
    game.step(15);
    EXPECT_EQ(anim().frameIndex(), 0);
    game.step();
    EXPECT_EQ(anim().frameIndex(), 1);
    EXPECT_TRUE(anim().isPlaying);
    game.step();
    EXPECT_EQ(shown(), "Circle");
    // The frame spent on looking at the sprite counts too: 16 + 1 + 7 = 24, which is the first
    // step at 16 plus one interval of 8.
    game.step(7);
    EXPECT_EQ(anim().frameIndex(), 2);
    // Frame 32, the third step: the looping book wraps from 2 to 0.
    game.step(8);
    EXPECT_EQ(anim().frameIndex(), 0);
    game.step();
    EXPECT_EQ(shown(), "Rectangle");
}

// Pause does not cancel the schedule. The next scheduled step sees the pause, clears isPlaying and
// leaves the index alone, which is why the test waits a full interval before it looks.
TEST_F(FlipBook, PauseStopsTheStepsAndResumeGoesOnFromTheSameFrame) {
    loadBooks({flipBook("Book", "walk", {{"automaticallyStart", true}, {"autoStartLoop", true}})});
    game.step(9);  // steps at 0 and 8 frames after the start
    const int at = anim().frameIndex();
    anim().Pause();
    game.step(8);
    EXPECT_FALSE(anim().isPlaying);  // the step found it paused
    EXPECT_EQ(anim().frameIndex(), at);
    EXPECT_TRUE(anim().isInvoking("PlayAnimation"));  // the schedule stays
    anim().Resume();
    game.step(8);
    EXPECT_TRUE(anim().isPlaying);
    EXPECT_EQ(anim().frameIndex(), (at + 1) % 3);

    // Pause and resume between two steps lose no step.
    const int before = anim().frameIndex();
    // No step falls between these two calls, so none sees the pause, and the next one advances as
    // usual.
    anim().Pause();
    anim().Resume();
    game.step(8);
    EXPECT_TRUE(anim().isPlaying);
    EXPECT_EQ(anim().frameIndex(), (before + 1) % 3);
}

TEST_F(FlipBook, APlayReplacesTheScheduleSoThereIsNeverASecond) {
    loadBooks({flipBook("Book", "walk")});
    game.step();
    anim().Play(false, true, true);
    game.step(4);
    // The first schedule is 4 frames into its interval of 8 here, so a leftover one would run out
    // of phase with the new one.
    anim().Play(false, true, false);  // again half-way: one schedule, delayed anew
    anim().Play(false, true, false);
    EXPECT_TRUE(anim().isInvoking("PlayAnimation"));
    // Count the steps of 6 intervals: two or three schedules would step two or three times as often.
    int steps = 0, last = anim().frameIndex();
    // 48 frames hold six intervals of 8. The upper bound of 7 leaves room for where the first step
    // falls in the window.
    for (int i = 0; i < 8 * 6; ++i) {
        game.step();
        steps += anim().frameIndex() != last;
        last = anim().frameIndex();
    }
    EXPECT_GE(steps, 6);
    EXPECT_LE(steps, 7);
}

// Two books share the name "blink", so one call by name must reach both, while "spin" must stay
// untouched throughout.
TEST_F(FlipBook, ManagerPlaysPausesAndAsksByName) {
    loadBooks({{{"name", "Sprites"},
                {"components", {{{"type", "SpriteAnimationManager"}}}},
                {"children", {flipBook("A", "blink"), flipBook("B", "blink"), flipBook("C", "spin")}}}});
    game.step();
    auto& manager = component<kv::SpriteAnimationManager>("Sprites");
    EXPECT_EQ(manager.managed().size(), 3u);
    manager.play("blink", false, true, true);
    game.step(1);
    EXPECT_TRUE(manager.isPlaying("blink"));
    EXPECT_FALSE(manager.isPlaying("spin"));
    EXPECT_FALSE(manager.isPlaying("nothing"));
    EXPECT_TRUE(anim("Sprites/B").isPlaying);
    manager.pause("blink");
    // A book reports the pause only at its next step, so a whole interval has to pass before both
    // are seen as stopped.
    game.step(8);
    EXPECT_FALSE(anim("Sprites/A").isPlaying);
    EXPECT_FALSE(anim("Sprites/B").isPlaying);
    manager.resume("blink");
    game.step(8);
    EXPECT_TRUE(manager.isPlaying("blink"));
    EXPECT_FALSE(anim("Sprites/C").isInvoking("PlayAnimation"));
}

// A zero interval must set up no schedule at all, and an empty frame list must not count as
// playing. Twenty frames cover more than two normal intervals, and the sprite is still the initial
// one.
TEST_F(FlipBook, NoSpeedOrNoFramesPlaysNothing) {
    loadBooks({flipBook("Book", "walk", {{"speed", 0}}), flipBook("Empty", "walk", {}, {})});
    game.step();
    anim().Play(false, true, true);
    anim("Empty").Play(false, true, true);
    game.step(20);
    EXPECT_FALSE(anim().isInvoking("PlayAnimation"));
    EXPECT_FALSE(anim("Empty").isPlaying);
    EXPECT_EQ(shown(), "Triangle");
}

// ------------------------------------------------------------------ SimplePixelizer

class Pixelizer : public kvtest::EffectsTest {
protected:
    // Draws one frame of a fixed scene and returns its pixels. A null argument leaves the effect
    // off and gives the reference picture; otherwise the settings become a component on the
    // camera.
    kv::PixelImage draw(Json pixelizer) {
        Json camera = {{"name", "Cam"},
                       {"position", {0, 0, -10}},
                       {"components", Json::array({{{"type", "Camera"}, {"orthographicSize", 5}, {"backgroundColor", "#102040"}}})}};
        if (!pixelizer.is_null()) {
            pixelizer["type"] = "SimplePixelizer";
            camera["components"].push_back(pixelizer);
        }
        // The shapes differ in place, angle and colour, so their slanted edges cut through blocks
        // and a block that was not flattened would show mixed pixels.
        Json shapes = Json::array();
        const char* colours[] = {"#ff0000", "#00ff00", "#ffff00", "#ffffff"};
        for (int i = 0; i < 4; ++i)
            shapes.push_back({{"name", "S" + std::to_string(i)},
                              {"position", {-2.3 + 1.7 * i, 1.1 * i - 1.9}},
                              {"rotation", {0, 0, 17 * i}},
                              {"components", {{{"type", "SpriteRenderer"}, {"sprite", i % 2 ? "Circle" : "Diamond"},
                                               {"size", {1.3, 1.7}}, {"color", colours[i]}}}}});
        Json objects = shapes;
        objects.push_back(camera);
        game.loadText(Json{{"objects", objects}}.dump());
        game.step();
        auto& g = game.session().graphics();
        g.device().setTarget(nullptr);
        g.drawFrame();
        return g.device().readPixels();
    }
};

TEST_F(Pixelizer, DrawsTheFrameInBlocksOfEqualPixels) {
    struct Case {
        int block;
        Json settings;
    } cases[] = {{8, {{"pixelize", 8}}}, {16, {{"pixelize", 16}, {"colorBlending", true}}}, {4, {{"pixelize", 4}}}};
    const kv::PixelImage plain = draw(nullptr);
    for (auto& c : cases) {
        SCOPED_TRACE(c.settings.dump());
        const kv::PixelImage image = draw(c.settings);
        ASSERT_EQ(image.width, 720);
        int mixed = 0, colours = 0;
        // Integer division keeps to whole blocks, so a partial one at the edge of the picture is
        // not compared.
        for (int by = 0; by < image.height / c.block; ++by)
            for (int bx = 0; bx < image.width / c.block; ++bx) {
                const kv::Color8 first = image.at(bx * c.block, by * c.block);
                // Counts blocks that differ from the corner pixel. Without this an image of one
                // flat colour would pass the check for equal blocks.
                colours += !(first == image.at(0, 0));
                // One counter walks the block: for a block of 8, i = 19 is column 3, row 2.
                for (int i = 0; i < c.block * c.block; ++i)
                    mixed += !(image.at(bx * c.block + i % c.block, by * c.block + i / c.block) == first);
            }
        EXPECT_EQ(mixed, 0);
        EXPECT_GT(colours, 20);  // the shapes are still there, in blocks
        // Blending can produce colours that the plain frame does not hold, so only the unblended
        // cases are searched for a matching source pixel.
        if (!c.settings.contains("colorBlending")) {
            // Without blending each block takes one pixel of the frame drawn without the effect.
            int foreign = 0;
            for (int y = 0; y < image.height; y += c.block)
                for (int x = 0; x < image.width; x += c.block) {
                    bool found = false;
                    for (int i = 0; i < c.block * c.block && !found; ++i)
                        found = plain.at(x + i % c.block, y + i / c.block) == image.at(x, y);
                    foreign += !found;
                }
            EXPECT_EQ(foreign, 0);
        }
    }
    EXPECT_TRUE(draw({{"pixelize", 1}}).rgba == plain.rgba);  // factor 1: the same picture
}

TEST_F(Pixelizer, ReducedSizeFollowsTheFactorOrTheFixedResolution) {
    draw({{"pixelize", 8}});
    auto& p = component<SimplePixelizer>("Cam");
    // 1080 / 8 = 135 and 1920 / 8 = 240. With factor 7 the quotients are 154.28 and 274.28, and
    // both lose their fraction.
    EXPECT_EQ(p.reducedSize({1080, 1920}), (kv::PixelSize{135, 240}));
    p.pixelize = 7;
    EXPECT_EQ(p.reducedSize({1080, 1920}), (kv::PixelSize{154, 274}));  // truncated
    p.pixelize = 0;
    EXPECT_EQ(p.reducedSize({1080, 1920}), (kv::PixelSize{1080, 1920}));  // counts as 1
    p.useFixedResolution = true;
    EXPECT_EQ(p.reducedSize({1080, 1920}), (kv::PixelSize{480, 640}));  // the screen does not count
    EXPECT_TRUE(p.enabled());
    EXPECT_EQ(game.session().graphics().pool().lentCount(), 0);  // the reduced target went back
}

// ------------------------------------------------------------------ NumAnimController

TEST_F(FlipBook, NumberRollsToTheSumOfTheWorldTotals) {
    auto& store = game.engine().service<kv::Preferences>()->store();
    // These add up to 47. The zero is not stored, so "G3" is a missing key that has to count as 0.
    const int totals[] = {16, 8, 0, 20, 3};
    for (int w = 0; w < 5; ++w)
        if (totals[w]) store.setInt("G" + std::to_string(w + 1), totals[w]);
    game.loadText(R"({"objects": [{"name": "Sum", "components": [
        {"type": "Text", "text": "?"},
        {"type": "NumAnimController", "_numberText": "Sum:Text", "_data": {"_animationTime": 1}}]}]})");
    auto& counter = component<NumAnimController>("Sum");
    game.step();
    EXPECT_EQ(counter.Allgems, "47/109");
    EXPECT_EQ(counter._data._total, 47);
    // Ease-out quartic at a quarter of the time is 1 - 0.75^4, about 0.68, so roughly 32 of 47 is
    // shown, above the half that a linear roll would not reach.
    game.step(16);  // a quarter of the way in time; ease-out quartic is well past half
    const int quarter = counter.m_currentNum;
    EXPECT_GT(quarter, 47 / 2);
    EXPECT_LT(quarter, 47);
    game.step(64);
    EXPECT_EQ(counter.m_currentNum, 47);
    EXPECT_EQ(text("Sum"), "47");

    // A new total mid-roll: the roll goes on from the last shown number.
    store.setInt("G3", 53);
    // Animate sums the store again: 47 + 53 = 100. After 8 of 64 frames the eased part is about
    // 0.41, so the number is already well above 47 and has not restarted from 0.
    counter.Animate(counter._data);
    game.step(8);
    EXPECT_GT(counter.m_currentNum, 47);
    counter.Animate(counter._data);  // cancels the running roll
    // Longer than the 64 frames of a full roll, counted from the second Animate, so the number
    // must have settled on the total.
    game.step(70);
    EXPECT_EQ(counter.m_currentNum, 100);
    EXPECT_EQ(text("Sum"), "100");
    EXPECT_EQ(counter.Allgems, "100/109");
}

// Covers two limits at once: no stored totals and a roll of zero length. The text must still
// change from "?" to "0", although the number has no distance to travel.
TEST_F(FlipBook, NumberWithNoTotalsRollsToZero) {
    game.loadText(R"({"objects": [{"name": "Sum", "components": [
        {"type": "Text", "text": "?"},
        {"type": "NumAnimController", "_numberText": "Sum:Text", "_data": {"_animationTime": 0}}]}]})");
    game.step(3);
    EXPECT_EQ(component<NumAnimController>("Sum").Allgems, "0/109");
    EXPECT_EQ(text("Sum"), "0");
}

}  // namespace
