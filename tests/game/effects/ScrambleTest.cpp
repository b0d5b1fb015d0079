/*
 * Drives the text-scrambling components one frame at a time and checks what a label shows while it
 * scrambles and after it settles. Each test builds a one-object scene as JSON, loads it into the
 * fixture's game, steps the game and reads the label back. Random symbols can't be predicted, so a
 * scrambling text is matched against a pattern with open slots, while the final text is compared
 * exactly. The fixture reaches the different components through their common ScrambleText type.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "EffectsFixture.h"
#include "game/effects/PereborCIFR.h"
#include "game/effects/PereborCIFRMore.h"
#include "game/effects/PereborText.h"

namespace {

using Json = nlohmann::json;
using Table = std::array<const char*, 16>;

const Table kLetters{"!", "@", "#", "$", "%", "/", "c", "b", "z", "t", "i", ">", "q", "p", "r", "m"};
const Table kDigits{"!", "@", "#", "$", "%", "/", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
constexpr char kSlot = '\x01';  // a random symbol's place in a pattern

// Comparing the first byte is enough because each table entry is a single character.
bool inTable(char c, const Table& table) {
    return std::any_of(table.begin(), table.end(), [c](const char* s) { return s[0] == c; });
}

// `text` has the pattern's fixed characters and a symbol of `table` in each slot.
bool fits(const std::string& text, const std::string& pattern, const Table& table) {
    if (text.size() != pattern.size()) return false;
    for (size_t k = 0; k < text.size(); ++k)
        if (pattern[k] == kSlot ? !inTable(text[k], table) : text[k] != pattern[k]) return false;
    return true;
}

// Lets a pattern be written readably with ? for each slot, so a shape can't hold a literal
// question mark.
std::string slots(const char* shape) {
    std::string s = shape;
    std::replace(s.begin(), s.end(), '?', kSlot);
    return s;
}

Json scene(const std::string& type, Json fields = Json::object(), bool withText = true) {
    fields["type"] = type;
    Json components = Json::array();
    // This starting text fits none of the patterns, so the check on frame 1 fails unless the
    // component has already replaced it.
    if (withText) components.push_back({{"type", "Text"}, {"text", "before"}});
    components.push_back(fields);
    return {{"objects", {{{"name", "Label"}, {"components", components}}}}};
}

class Scramble : public kvtest::EffectsTest {
protected:
    ScrambleText& scrambler() { return component<ScrambleText>("Label"); }
};

// At 64 fps a change interval of 0.05 s is every 4th frame and one of 0.03 s every 2nd, from the
// first frame on; the final text comes at the first change after the scrambling time (2 s: frame
// 129; 0.7 s: frame 45) and stays.
struct ScrambleCase {
    const char* type;
    Json fields;
    std::string pattern;
    const Table* table;
    int period;
    // 2 s is 128 frames and changes fall on 1, 5, ... 125, 129, so 129 is the first one past it;
    // 0.7 s is 44.8 frames and changes fall on odd frames, which gives 45.
    int settleFrame;
    std::string finalText;
};

class ScrambleSteps : public Scramble, public ::testing::WithParamInterface<ScrambleCase> {};

TEST_P(ScrambleSteps, ChangesOnItsIntervalThenSettlesOnItsFinalText) {
    const auto& c = GetParam();
    game.loadText(scene(c.type, c.fields).dump());
    for (size_t k = 0; k < 16; ++k) EXPECT_EQ(scrambler().symbols()[k], (*c.table)[k]) << k;

    std::string previous = "before";
    int changes = 0;
    for (int frame = 1; frame < c.settleFrame; ++frame) {
        game.step();
        const std::string now = text("Label");
        ASSERT_TRUE(fits(now, c.pattern, *c.table)) << frame << ": " << now;
        const bool changeFrame = (frame - 1) % c.period == 0;
        if (!changeFrame) {
            EXPECT_EQ(now, previous) << frame;
        }
        if (now != previous) ++changes;
        previous = now;
        EXPECT_FALSE(scrambler().settled());
    }
    // Counts the change frames before settling: 127 / 4 + 1 = 32 for period 4 and frame 129, so
    // more than 24 changes must show; 43 / 2 + 1 = 22 for period 2 and frame 45, so more than 16.
    const int changeFrames = (c.settleFrame - 2) / c.period + 1;
    EXPECT_GT(changes, changeFrames * 3 / 4);  // repeats of the same draw aside, each change shows

    game.step();
    EXPECT_EQ(text("Label"), c.finalText);
    EXPECT_TRUE(scrambler().settled());
    game.step(40);
    EXPECT_EQ(text("Label"), c.finalText);
}

INSTANTIATE_TEST_SUITE_P(
    Members, ScrambleSteps,
    ::testing::Values(ScrambleCase{"PereborCIFR", Json::object(), slots("?"), &kLetters, 4, 129, "T"},
                      ScrambleCase{"PereborCIFRMore", Json::object(), slots("????#_tiMe"), &kDigits, 4, 129, "4389#_tiMe"},
                      ScrambleCase{"PereborText", Json{{"text", "YOU WIN"}}, slots("Y ? ?   ? A ?   ? ?   I ?"), &kDigits, 2, 45,
                                   "YOU WIN"}),
    [](const auto& info) { return std::string(info.param.type); });

TEST_F(Scramble, StandsStillAtTimeScaleZeroAndGoesOnAfter) {
    game.loadText(scene("PereborCIFR").dump());
    game.step(10);
    game.engine().setTimeScale(0);
    game.step();
    const std::string held = text("Label");
    game.step(300);
    EXPECT_EQ(text("Label"), held);
    EXPECT_FALSE(scrambler().settled());
    game.engine().setTimeScale(1);
    // 130 frames outlast a whole 129-frame run, so the text must have settled however many of the
    // earlier frames counted.
    game.step(130);
    EXPECT_EQ(text("Label"), "T");
}

TEST_F(Scramble, WithoutATextItSaysSoOnceAndStaysIdle) {
    kv::LogCapture log;
    game.loadText(scene("PereborText", {{"text", "x"}}, false).dump());
    game.step(60);
    EXPECT_EQ(log.count("effects: PereborText on 'Label' has no Text on its object"), 1);
    EXPECT_EQ(log.count("threw"), 0);
    EXPECT_FALSE(scrambler().settled());
}

}  // namespace
