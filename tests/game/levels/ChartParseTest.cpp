// The chart text: what each line means, and the errors that name the file and the line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/levels/Chart.h"
#include "platform/core/Errors.h"

using levels::Side;
using ::testing::HasSubstr;

namespace {

const char* kHeader =
    "@kind low 0.1..0.8 len 1 templates/low.json\n"
    "@kind wall 0.1..3.8 templates/wall.json\n";

levels::Chart parse(const std::string& body, const char* header = kHeader) {
    return levels::parseChart(std::string(header) + body, "levels/test.chart");
}

TEST(ChartParse, ItemsOfAStep) {
    auto c = parse(
        "# a comment line\n"
        "\n"
        "R low                       # trailing comment\n"
        ".\n"
        "L wall +0.5 len 2, crystal 7 R, crystal 8 L 1.45 +0.25\n"
        "B low 0.2..0.9 tag ObstacleZEN, finish +0.5, checkpoint, glitch +0.25\n");
    // The comment line and the blank line make no step, while "." does.
    ASSERT_EQ(c.steps.size(), 4u);

    const auto& s0 = c.steps[0];
    // Skipped lines still count for the numbering: header 1 and 2, comment 3, blank 4.
    EXPECT_EQ(s0.line, 5);
    // Without @labels a step is labelled with its index, counted from 0.
    EXPECT_EQ(s0.label, "0");
    ASSERT_EQ(s0.blocks.size(), 1u);
    EXPECT_EQ(s0.blocks[0].side, Side::Right);
    EXPECT_EQ(s0.blocks[0].templatePath, "templates/low.json");
    EXPECT_FLOAT_EQ(s0.blocks[0].from, 0.1f);
    EXPECT_FLOAT_EQ(s0.blocks[0].to, 0.8f);
    EXPECT_FLOAT_EQ(s0.blocks[0].length, 1);
    EXPECT_FLOAT_EQ(s0.blocks[0].offset, 0);
    EXPECT_EQ(s0.blocks[0].tag, "Obstacle");

    EXPECT_TRUE(c.steps[1].blocks.empty());
    EXPECT_TRUE(c.steps[1].crystals.empty());

    const auto& s2 = c.steps[2];
    ASSERT_EQ(s2.blocks.size(), 1u);
    EXPECT_EQ(s2.blocks[0].side, Side::Left);
    // The parser keeps an offset as a fraction of a step; it becomes units when the chart is
    // compiled.
    EXPECT_FLOAT_EQ(s2.blocks[0].offset, 0.5f);
    EXPECT_FLOAT_EQ(s2.blocks[0].length, 2);
    // The item gives no range, so the one from its @kind line holds, while its len 2 replaces the
    // default.
    EXPECT_FLOAT_EQ(s2.blocks[0].to, 3.8f);
    ASSERT_EQ(s2.crystals.size(), 2u);
    EXPECT_EQ(s2.crystals[0].index, 7);
    EXPECT_EQ(s2.crystals[0].side, Side::Right);
    EXPECT_FLOAT_EQ(s2.crystals[0].distance, 0.415f);  // on the line, where the marker rests
    EXPECT_EQ(s2.crystals[1].index, 8);
    EXPECT_FLOAT_EQ(s2.crystals[1].distance, 1.45f);
    EXPECT_FLOAT_EQ(s2.crystals[1].offset, 0.25f);

    const auto& s3 = c.steps[3];
    ASSERT_EQ(s3.blocks.size(), 2u);  // B: one block on each side
    EXPECT_EQ(s3.blocks[0].side, Side::Left);
    EXPECT_EQ(s3.blocks[1].side, Side::Right);
    // A range on the item replaces the kind's 0.1..0.8, for both blocks of a B.
    EXPECT_FLOAT_EQ(s3.blocks[1].from, 0.2f);
    EXPECT_EQ(s3.blocks[1].tag, "ObstacleZEN");
    // These offsets are optional values. value() throws when the item was not parsed, which fails
    // the test, and a checkpoint without an offset is present with 0.
    EXPECT_FLOAT_EQ(s3.finish.value(), 0.5f);
    EXPECT_FLOAT_EQ(s3.checkpoint.value(), 0);
    EXPECT_FLOAT_EQ(s3.glitch.value(), 0.25f);
    // An absent item leaves the optional empty, which differs from one at offset 0.
    EXPECT_FALSE(c.steps[2].glitch);
    EXPECT_EQ(c.finishStep(), 3);
    // Counted over the whole chart; both crystals happen to be in the third step.
    EXPECT_EQ(c.crystalCount(), 2);
}

TEST(ChartParse, DirectivesSetTheLayoutAndTheTemplates) {
    auto c = parse("R low\n",
                   "@wait 1\n@speed 8\n@tag ObstacleZEN\n@step templates/s.json\n@crystal templates/c.json\n"
                   "@finish templates/f.json\n@checkpoint templates/k.json\n"
                   "@kind low 0.1..0.8 templates/low.json\n");
    // A step's length is the wait times the speed, 1 * 8 here.
    EXPECT_FLOAT_EQ(c.unit(), 8);
    // @tag sets the tag for blocks that name none themselves.
    EXPECT_EQ(c.steps[0].blocks[0].tag, "ObstacleZEN");
    EXPECT_FLOAT_EQ(c.steps[0].blocks[0].length, 1);  // the default length
    EXPECT_EQ(c.stepTemplate, "templates/s.json");
    EXPECT_EQ(c.crystalTemplate, "templates/c.json");
    EXPECT_EQ(c.finishTemplate, "templates/f.json");
    EXPECT_EQ(c.checkpointTemplate, "templates/k.json");
    EXPECT_FLOAT_EQ(parse("R low\n").unit(), 5);  // 0.5 s at speed 10
}

TEST(ChartParse, LabelsFollowTheBeats) {
    auto c = parse("2.3 R low\n2.4 .\n3.1\n3.2 L wall\n", "@labels 4 2.3\n@kind low 0.1..0.8 l.json\n@kind wall 0.1..3 w.json\n");
    ASSERT_EQ(c.steps.size(), 4u);
    // With four beats to a bar, counting from 2.3 gives 2.4 and then wraps to beat 1 of the next
    // bar.
    EXPECT_EQ(c.steps[2].label, "3.1");
    EXPECT_TRUE(c.steps[2].blocks.empty());  // a label alone is an empty step
    EXPECT_EQ(c.steps[3].blocks.size(), 1u);
    // The largest labels allowed still count on.
    auto last = levels::parseChart("@labels 64 100000.64\n100000.64 .\n100001.1 .\n", "levels/test.chart");
    // Beat 64 is the last of its bar, so the count goes on to bar 100001. The limit of 100000
    // holds for the first label alone, not for those counted from it.
    EXPECT_EQ(last.steps[1].label, "100001.1");
}

TEST(ChartParse, BlocksMayTouchAndStandSideBySideOrAboveOneAnother) {
    // A low block five units long ends where the next step's begins; a high one above a low one,
    // and the two sides of the line, never share space.
    auto c = parse("R low len 5, R wall 1..3.8, L low\nR low, L wall 0.9..3.8 +0.5\n");
    // With steps of 5 units, the first low spans 0 to 5 and the next starts at exactly 5. In the
    // second step the wall spans 7.5 to 8.5 from distance 0.9, clear of the low, which ends at
    // distance 0.8.
    ASSERT_EQ(c.steps.size(), 2u);
    EXPECT_EQ(c.steps[1].blocks.size(), 2u);
}

TEST(ChartParse, BadLinesNameTheFileTheLineAndWhatWasExpected) {
    struct Case {
        std::string text;
        std::string message;
    };
    const std::string h = kHeader;  // two lines
    const Case cases[] = {
        {h + "R lo\n", "levels/test.chart:3: expected a block kind defined with @kind, got \"lo\""},
        {h + "X low\n", "levels/test.chart:3: expected an item: L, R or B and a kind"},
        {h + "R low +1\n", "levels/test.chart:3: expected an offset +F within the step (0 <= F < 1), got \"+1\""},
        {h + "R low 0.8..0.1\n", "expected a distance range FROM..TO with 0 <= FROM < TO, got \"0.8..0.1\""},
        {h + "R low len -2\n", "expected the length as a positive number, got \"-2\""},
        {h + "R low wide\n", "expected a block option: FROM..TO, len UNITS, tag TAG or +OFFSET, got \"wide\""},
        {h + "R low,\n", "levels/test.chart:3: expected an item after the last comma"},
        {h + "R low,, L low\n", "levels/test.chart:3: expected an item between the commas"},
        {h + "crystal 1 R\n.\ncrystal 1 L\n", "levels/test.chart:5: expected each crystal index once, 1 is on line 3 too"},
        {h + "crystal x R\n", "expected a crystal index as a whole number from 0, got \"x\""},
        {h + "crystal 2\n", "expected crystal INDEX L|R [DISTANCE] [+OFFSET]"},
        {h + "crystal 2 B\n", "expected a side L or R, got \"B\""},
        {h + "finish\nfinish\n", "levels/test.chart:4: expected one finish in a chart, it is on line 3 already"},
        // Blocks sharing space on one side, within a step and across steps (a step is 5 units long).
        {h + "R low, R low 0.5..2\n", "levels/test.chart:3: expected blocks that do not overlap, this low overlaps the low of line 3"},
        {h + "L low len 6\nB low\n", "levels/test.chart:4: expected blocks that do not overlap, this low overlaps the low of line 3 on the same side"},
        {h + "finish now\n", "expected finish [+OFFSET]"},
        {h + "R low\n@tag X\n", "levels/test.chart:4: expected directives before the first step, got @tag"},
        {h + "@wait -1\n", "expected the wait as a positive number, got \"-1\""},
        {h + "@colour red\n", "expected one of @labels, @wait, @speed"},
        {h + "@kind low 0..1 t.json\n", "levels/test.chart:3: expected each kind defined once, \"low\" is defined twice"},
        {h + "@kind R 0..1 t.json\n", "expected a kind name that is not a side or an item word, got \"R\""},
        {h + "@kind odd 0..1 len t.json\n", "expected @kind NAME FROM..TO [len UNITS] TEMPLATE"},
        {"@labels 4 2.1\n2.1 .\n2.3 .\n", "levels/test.chart:3: expected step 2.2 (steps go one beat at a time), got \"2.3\""},
        {"@labels 4 2.5\n", "expected a first label BAR.BEAT with BAR from 1 to 100000 and BEAT from 1 to 4, got \"2.5\""},
        {"@labels 0 1.1\n", "expected beats per bar as a whole number from 1 to 64, got \"0\""},
        // Numbers whose beat count overflowed an int.
        {"@labels 100000 30000.1\n", "levels/test.chart:1: expected beats per bar as a whole number from 1 to 64"},
        {"@labels 2 1073741824.2\n1073741824.2 .\n1073741825.1 .\n",
         "levels/test.chart:1: expected a first label BAR.BEAT with BAR from 1 to 100000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            // The chart is discarded, as the call is made for its exception. Another exception
            // type would not be caught here and would end the test before the remaining cases.
            levels::parseChart(c.text, "levels/test.chart");
            ADD_FAILURE() << "no error";
        } catch (const kv::DataError& e) {
            // A substring match: cases that start with the file name pin the line too, and the
            // others check the wording alone.
            EXPECT_THAT(e.what(), HasSubstr(c.message));
        }
    }
}

}  // namespace
