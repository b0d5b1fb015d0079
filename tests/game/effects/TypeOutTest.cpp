#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "EffectsFixture.h"
#include "game/effects/Startanim.h"
#include "game/effects/TypeOutScript.h"

namespace {

using Json = nlohmann::json;

Json line(const std::string& name, Json typeOut, bool withText = true) {
    typeOut["type"] = "TypeOutScript";
    Json components = Json::array();
    if (withText) components.push_back({{"type", "Text"}});
    components.push_back(typeOut);
    return {{"name", name}, {"components", components}};
}

bool isFlicker(const std::string& s) { return s.size() == 1 && static_cast<unsigned char>(s[0]) >= 41 && static_cast<unsigned char>(s[0]) <= 127; }

class TypeOut : public kvtest::EffectsTest {
protected:
    void loadLine(Json typeOut) { game.loadText(Json{{"objects", {line("Line", std::move(typeOut))}}}.dump()); }
    TypeOutScript& typeOut(const std::string& path = "Line") { return component<TypeOutScript>(path); }

    // The typed part of `object`'s text after the last pass: its text without the trailing
    // flickering character, or the whole text once it stands alone (`complete`).
    struct Shown {
        std::string typed;
        bool complete;
    };
    Shown shown(const std::string& path = "Line") {
        auto& t = typeOut(path);
        std::string s = text(path);
        if (s == t.FinalText) return {s, true};
        EXPECT_TRUE(isFlicker(t.RandomCharactor)) << t.RandomCharactor;
        EXPECT_GE(s.size(), t.RandomCharactor.size());
        EXPECT_EQ(s.substr(s.size() - t.RandomCharactor.size()), t.RandomCharactor) << s;
        return {s.substr(0, s.size() - t.RandomCharactor.size()), false};
    }
    void expectAStepEveryEighthFrame(Json settings);
};

// With TypeRate 0 every pass is one typing step, and blanks ride along with the step before them.
TEST_F(TypeOut, EachPassTypesOneCharacterAndBlanksCostNothing) {
    struct Case {
        const char* text;
        std::vector<std::string> steps;  // the typed part shown before the whole text stands
    } cases[] = {
        {"ab cd", {"", "a", "ab ", "ab c"}},
        {"a  b", {"", "a  "}},
        {"ab ", {"", "a", "ab"}},  // a last blank is a step of its own
        {"x", {""}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        loadLine({{"FinalText", c.text}, {"RandomCharacterChangeRate", 0}});
        for (auto& expected : c.steps) {
            game.step();
            auto s = shown();
            EXPECT_FALSE(s.complete);
            EXPECT_EQ(s.typed, expected);
        }
        int typedAtEnd = typeOut().i;
        for (int pass = 1; pass <= 5; ++pass) {
            game.step();
            EXPECT_EQ(text("Line"), c.text);  // the flickering character is gone
            EXPECT_EQ(typeOut().i, typedAtEnd + pass);  // and i goes on counting
        }
    }
}

// TypeRate 0.125 s, given or derived from TotalTypeTime 0.5 s over four characters: one step every
// eighth frame at 64 fps, the whole text from the 33rd frame on. (Each case needs a fresh clock:
// LastTime starts at 0, the clock's start.)
void TypeOut::expectAStepEveryEighthFrame(Json settings) {
    settings["FinalText"] = "abcd";
    settings["RandomCharacterChangeRate"] = 0;
    loadLine(settings);
    for (int frame = 1; frame <= 40; ++frame) {
        game.step();
        auto s = shown();
        if (frame <= 32) {
            ASSERT_FALSE(s.complete) << frame;
            EXPECT_EQ(s.typed.size(), static_cast<size_t>((frame - 1) / 8)) << frame;
        } else {
            EXPECT_TRUE(s.complete) << frame;
        }
    }
    EXPECT_EQ(typeOut().TypeRate, 0.125f);
}

TEST_F(TypeOut, TypingStepsFollowTypeRateOnTheScaledClock) { expectAStepEveryEighthFrame({{"TypeRate", 0.125}}); }

TEST_F(TypeOut, TotalTypeTimeSetsTheRateFromTheLength) { expectAStepEveryEighthFrame({{"TotalTypeTime", 0.5}}); }

// The flicker changes every RandomCharacterChangeRate of the scaled clock; at time scale 0 it and
// timed typing stand still, while typing at TypeRate 0 goes on one character a pass.
TEST_F(TypeOut, FlickerAndTimedTypingStandStillAtTimeScaleZero) {
    game.loadText(Json{{"objects",
                        {line("Timed", {{"FinalText", "abcdefghijklmnopqrstuvwxyz"}, {"TypeRate", 0.125}, {"RandomCharacterChangeRate", 0.125}}),
                         line("Fast", {{"FinalText", "abcdefghijklmnopqrstuvwxyz"}, {"RandomCharacterChangeRate", 0.125}})}}}
                      .dump());
    game.step(7);
    EXPECT_EQ(typeOut("Timed").RandomCharactor, "");  // first change at 0.125 s
    EXPECT_EQ(text("Timed"), "");
    // Changes at 0.125 s and 0.25 s (frames 8 and 16); a typing step at each of them too.
    std::string flicker;
    for (int frame = 8; frame <= 23; ++frame) {
        game.step();
        if (frame == 8 || frame == 16) flicker = typeOut("Timed").RandomCharactor;
        ASSERT_TRUE(isFlicker(flicker));
        EXPECT_EQ(typeOut("Timed").RandomCharactor, flicker) << frame;
        EXPECT_EQ(text("Timed"), std::string("ab").substr(0, static_cast<size_t>((frame - 1) / 8)) + flicker) << frame;
    }

    game.engine().setTimeScale(0);
    game.step();
    const std::string frozen = text("Timed");
    const std::string flickerFrozen = typeOut("Timed").RandomCharactor;
    const int fastBefore = typeOut("Fast").i;
    game.step(20);
    EXPECT_EQ(text("Timed"), frozen);
    EXPECT_EQ(typeOut("Timed").RandomCharactor, flickerFrozen);
    EXPECT_EQ(typeOut("Fast").i, fastBefore + 20);
    EXPECT_EQ(shown("Fast").typed, std::string("abcdefghijklmnopqrstuvwxyz").substr(0, static_cast<size_t>(fastBefore + 19)));
}

// The game-over panel: OnText when shown, OffText on restart while the panel is hidden; the clearing
// waits for the panel's next GUI pass, and then every text types again from its start.
TEST_F(TypeOut, OffTextWhileHiddenClearsOnTheNextShowAndTypingStartsOver) {
    loadFile("gameover.json");
    const std::vector<std::string> names{"GameOver/Title", "GameOver/Hint", "GameOver/Timed"};
    const std::vector<std::string> finals{"GAME OVER", "TAP", "RETRY"};
    auto* panel = &object("GameOver");
    game.step(3);
    for (auto& n : names) EXPECT_EQ(text(n), "") << "nothing happens while hidden";

    auto show = [&] {
        panel->setActive(true);
        for (auto& n : names) typeOut(n).OnText();
    };
    auto typeToEnd = [&] {
        for (int frame = 0; frame < 200; ++frame) {
            bool all = true;
            for (size_t k = 0; k < names.size(); ++k) all = all && text(names[k]) == finals[k];
            if (all) return frame;
            game.step();
        }
        return -1;
    };
    show();
    ASSERT_GE(typeToEnd(), 0);

    for (auto& n : names) typeOut(n).OffText();
    panel->setActive(false);
    game.step(10);
    for (size_t k = 0; k < names.size(); ++k) {
        EXPECT_EQ(text(names[k]), finals[k]);
        EXPECT_TRUE(typeOut(names[k]).reset);
    }

    show();
    game.step();
    for (auto& n : names) {
        EXPECT_EQ(text(n), "") << n;
        EXPECT_EQ(typeOut(n).i, 0) << n;
        EXPECT_FALSE(typeOut(n).reset) << n;
    }
    game.step();
    for (auto& n : names) EXPECT_EQ(shown(n).typed, "") << n;
    // The untimed title types one step a pass again: "G", "GA", ...
    game.step();
    EXPECT_EQ(shown("GameOver/Title").typed, "G");
    game.step();
    EXPECT_EQ(shown("GameOver/Title").typed, "GA");
    EXPECT_GE(typeToEnd(), 0);
}

TEST_F(TypeOut, SkipShowsTheWholeTextAndOnTextGoesOnFromWhereItStood) {
    loadLine({{"FinalText", "abcdef"}, {"RandomCharacterChangeRate", 0}});
    game.step(3);
    ASSERT_EQ(shown().typed, "ab");
    typeOut().Skip();
    EXPECT_EQ(text("Line"), "abcdef");
    EXPECT_FALSE(typeOut().On);
    const int at = typeOut().i;
    game.step(5);
    EXPECT_EQ(text("Line"), "abcdef");
    EXPECT_EQ(typeOut().i, at);
    typeOut().OnText();
    game.step();
    EXPECT_EQ(shown().typed, "abc");
}

TEST_F(TypeOut, StartanimSwitchesOnItsTextBeforeItsFirstFrame) {
    game.loadText(Json{{"objects",
                        {line("Started", {{"FinalText", "hello"}, {"On", false}, {"RandomCharacterChangeRate", 0}}),
                         line("Idle", {{"FinalText", "hello"}, {"On", false}}),
                         {{"name", "Starter"}, {"components", {{{"type", "Startanim"}, {"Ontext", "Started"}}}}}}}}
                      .dump());
    game.step(3);
    EXPECT_TRUE(typeOut("Started").On);
    EXPECT_EQ(shown("Started").typed, "he");
    EXPECT_FALSE(typeOut("Idle").On);
    EXPECT_EQ(text("Idle"), "");
    EXPECT_EQ(typeOut("Idle").i, 0);
}

// RandomChar draws a float in [41, 128] and truncates it: every code from 41 to 127 comes up (the
// top draw 128 gives "?", code 63, which is among them).
TEST_F(TypeOut, FlickerCharactersCoverCodes41To127AndNothingElse) {
    loadLine({{"FinalText", "x"}, {"TypeRate", 1000}, {"RandomCharacterChangeRate", 0}});
    std::set<int> codes;
    for (int pass = 0; pass < 2000; ++pass) {
        game.step();
        const std::string& c = typeOut().RandomCharactor;
        ASSERT_EQ(c.size(), 1u);
        codes.insert(static_cast<unsigned char>(c[0]));
    }
    EXPECT_EQ(codes.size(), 87u);
    EXPECT_EQ(*codes.begin(), 41);
    EXPECT_EQ(*codes.rbegin(), 127);
}

// Positions count 16-bit units: an emoji is two, and a cut between them shows U+FFFD for one pass.
TEST_F(TypeOut, LengthsCountSixteenBitUnits) {
    loadLine({{"FinalText", "é€😀x"}, {"TotalTypeTime", 1.0}, {"RandomCharacterChangeRate", 0}});
    game.step();
    EXPECT_EQ(typeOut().TypeRate, 0.2f);  // five units, not four code points or nine bytes
    loadLine({{"FinalText", "é€😀x"}, {"RandomCharacterChangeRate", 0}});
    for (const char* expected : {"", "é", "é€", "é€\xEF\xBF\xBD", "é€😀"}) {
        game.step();
        EXPECT_EQ(shown().typed, expected);
    }
    game.step();
    EXPECT_EQ(text("Line"), "é€😀x");
}

// Scene values that would break the steps: no Text, TotalTypeTime over an empty text, a negative i,
// an i about to overflow.
TEST_F(TypeOut, UnusableSceneValuesNeitherThrowNorSpoilTheText) {
    kv::LogCapture log;
    game.loadText(Json{{"objects",
                        {line("Bare", {{"FinalText", "abc"}}, false),
                         line("Empty", {{"FinalText", ""}, {"TotalTypeTime", 0.0}, {"TypeRate", 0.25}}),
                         line("Behind", {{"FinalText", "abc"}, {"i", -3}, {"RandomCharacterChangeRate", 0}}),
                         line("Far", {{"FinalText", "abc"}, {"i", INT_MAX - 1}})}}}
                      .dump());
    game.step(3);
    typeOut("Bare").Skip();
    game.step();
    EXPECT_EQ(log.count("effects: TypeOutScript on 'Bare' has no Text on its object"), 1);
    EXPECT_EQ(log.count("threw"), 0);
    EXPECT_FALSE(typeOut("Bare").On);
    EXPECT_EQ(typeOut("Empty").TypeRate, 0.25f);
    EXPECT_EQ(text("Empty"), "");
    EXPECT_EQ(text("Behind"), "abc");  // started from 0: three passes type "", "a", "ab", then the whole
    EXPECT_EQ(typeOut("Far").i, INT_MAX);  // stays past the end instead of wrapping round
}

}  // namespace
