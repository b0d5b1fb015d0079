// The counters on one text each: rolling (animated) counters and ticking ones, with their ends,
// pauses and the texts around the number.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "MenuGame.h"
#include "game/progress/ScoreLerp.h"
#include "game/progress/TickingCounter.h"
#include "platform/ui/Text.h"

using menutest::MenuGame;
using Json = nlohmann::json;

namespace {

struct Counters : ::testing::Test {
    MenuGame game;
    // A text starting as `start` with the counter `component` on it (its "_score" points at the text).
    kv::Text& build(const std::string& start, Json component) {
        if (component["type"].get<std::string>().rfind("ScoreLerp", 0) == 0) component["_score"] = "C/T:Text";
        Json scene = {{"objects", {{{"name", "C"}, {"components", {{{"type", "Canvas"}}}}, {"children", {
            {{"name", "T"}, {"components", {{{"type", "RectTransform"}}, {{"type", "Text"}, {"text", start}}, component}}}}}}}}};
        game.session().scenes().loadSceneText(scene.dump(), "counter");
        return *game.find("C/T")->getComponent<kv::Text>();
    }
    // The texts written, one per frame while it changes, for `frames` frames.
    std::vector<std::string> run(kv::Text& t, int frames) {
        std::vector<std::string> seen;
        for (int i = 0; i < frames; ++i) {
            game.step();
            if (seen.empty() || seen.back() != t.text()) seen.push_back(t.text());
        }
        return seen;
    }
};

TEST_F(Counters, RollingCountersEndOnTheSavedTotalWithTheirTexts) {
    struct Case {
        const char* type;
        std::map<std::string, int> keys;
        const char* start;
        const char* last;
    } cases[] = {
        {"ScoreLerpComponent", {}, "0", "0"},  // ends in its first step: no suffix written
        {"ScoreLerpComponent", {{"G1", 30}, {"G5", 20}}, "0", "50/109"},
        {"ScoreLerpComponent", {{"G2", 20}}, "100", "20/109"},  // counts down
        {"ScoreLerpComponent", {{"G1", 5}}, "12/109", "12/109"},  // does not parse: nothing
        {"ScoreLerpComponent", {{"G1", 5}}, "", ""},
        {"ScoreLerpComponent", {{"G1", 5}}, " +2 ", "5/109"},
        {"ScoreLerpComponentERRORSL3B", {{"ErrorsL3B", 7}}, "0", "ERRORS: 7"},
        {"ScoreLerpComponentL1B", {{"G1", 9}, {"G2", 3}}, "0", "9/16"},
        {"ScoreLerpComponentL3B", {{"G3", 4}}, "0", "4/23"},
        {"ScoreLerpComponentL5B", {{"G5", 34}}, "0", "34/34"},
        // Both unlock counters show the total world 3's unlock compares.
        {"ScoreLerpComponentL1BUNLOCK", {{"G1", 10}, {"G2", 4}}, "0", "14/14"},
        {"ScoreLerpComponentL3BUNLOCK", {{"G1", 10}, {"G2", 4}, {"G5", 9}}, "0", "14/14"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " from \"" + c.start + "\"");
        game.prefs().deleteAll();
        game.set(c.keys);
        kv::Text& t = build(c.start, {{"type", c.type}, {"_duration", 0.5}});
        run(t, 40);
        EXPECT_EQ(t.text(), c.last);
        EXPECT_FALSE(game.find("C/T")->getComponent<ScoreLerp>()->running());
    }
}

TEST_F(Counters, ALinearLerpReachesItsEndWhenTheDurationHasPassed) {
    game.set({{"G1", 50}});
    kv::Text& t = build("0", {{"type", "ScoreLerpComponent"}, {"_duration", 1}});
    auto* lerp = game.find("C/T")->getComponent<ScoreLerp>();
    game.step();
    EXPECT_EQ(t.text(), "0/109");  // the first step shows the start value
    int frames = 1, last = 0;
    while (lerp->running() && frames < 200) {
        game.step();
        ++frames;
        int now = std::stoi(t.text());
        EXPECT_GE(now, last);
        last = now;
    }
    EXPECT_EQ(t.text(), "50/109");
    EXPECT_NEAR(frames, 62, 1);  // 50 shows once a whole second has counted, the step after ends it
}

TEST_F(Counters, ANormalizedLerpRisesFastThenSlows) {
    game.set({{"G1", 100}});
    kv::Text& t = build("0", {{"type", "ScoreLerpComponent"}, {"_duration", 1}, {"_mode", "Normalized"}});
    game.step(30);
    EXPECT_GT(std::stoi(t.text()), 50 + 20);  // past the linear half by a wide margin
    game.step(40);
    EXPECT_EQ(t.text(), "100/109");
}

TEST_F(Counters, APausedGameHoldsEveryCounterAndAZeroDurationBecomesAHundredth) {
    game.set({{"G1", 50}, {"ErrorsL2B", 9}});
    kv::Text& t = build("0", {{"type", "ScoreLerpComponent"}, {"_duration", 0}});
    EXPECT_FLOAT_EQ(game.find("C/T")->getComponent<ScoreLerp>()->duration(), 0.01f);
    kv::Text& slow = build("0", {{"type", "ScoreLerpComponent"}, {"_duration", 2}});
    game.step(10);
    game.engine().setTimeScale(0);
    game.step();  // the step after the pause still counts the frame before it
    const std::string held = slow.text();
    game.step(30);
    EXPECT_EQ(slow.text(), held);
    game.engine().setTimeScale(1);
    game.step(200);
    EXPECT_EQ(slow.text(), "50/109");
    (void)t;

    kv::Text& ticks = build("ERRORS:", {{"type", "ErrorsL2b"}});
    game.step(3);
    game.engine().setTimeScale(0);
    game.step();
    const std::string tickHeld = ticks.text();
    game.step(30);
    EXPECT_EQ(ticks.text(), tickHeld);
}

TEST_F(Counters, TickingCountersClimbOneATenthOfASecond) {
    struct Case {
        Json component;
        std::map<std::string, int> keys;
        std::vector<std::string> texts;  // every text shown, from the scene's own
    } cases[] = {
        {{{"type", "ErrorsL2b"}}, {{"ErrorsL2B", 3}}, {"—", "ERRORS: 1", "ERRORS: 2", "ERRORS: 3"}},
        {{{"type", "ErrorsL2b"}}, {}, {"—"}},  // absent: the scene's text stays
        {{{"type", "GEMSL1b"}, {"AllGems", 16}}, {{"G1", 2}, {"G2", 7}}, {"—", "1/16", "2/16"}},  // world 1's own crystals
        {{{"type", "GEMSL4b"}, {"AllGems", 28}}, {{"G4", 1}}, {"—", "1/28"}},
        {{{"type", "GEMSW1"}, {"AllGems", 109}}, {{"G1", 5}, {"G3", 2}},
         {"—", "1/109", "2/109", "3/109", "4/109", "5/109", "6/109", "7/109"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component.dump());
        game.prefs().deleteAll();
        game.set(c.keys);
        kv::Text& t = build("—", c.component);
        std::vector<std::string> seen{t.text()};
        for (auto& s : run(t, 120))
            if (s != seen.back()) seen.push_back(s);
        EXPECT_EQ(seen, c.texts);
    }
}

TEST_F(Counters, TheFirstTickComesOnTheFirstFrameAndTheNextAfterATenth) {
    game.set({{"ErrorsL2B", 3}});
    kv::Text& t = build("", {{"type", "ErrorsL2b"}});
    game.step();
    EXPECT_EQ(t.text(), "ERRORS: 1");
    game.step(5);  // 0.1 s of game time: not yet past the next tick
    EXPECT_EQ(t.text(), "ERRORS: 1");
    game.step(2);
    EXPECT_EQ(t.text(), "ERRORS: 2");
}

TEST_F(Counters, BestTimeShowsTheSavedFloat) {
    for (auto [value, text] : {std::pair{0.0f, "BEST TIME: 0"}, {12.5f, "BEST TIME: 12.5"}, {1.0f / 3.0f, "BEST TIME: 0.3333333"}}) {
        game.prefs().setFloat("BestScore", value);
        kv::Text& t = build("x", {{"type", "BestScore"}, {"BestScorez", "C/T:Text"}});
        game.step();
        EXPECT_EQ(t.text(), text);
    }
}

}  // namespace
