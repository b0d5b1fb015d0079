// The world carousel's step as tables: snapping, scaling and the practice entries' states.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "MenuGame.h"
#include "game/menus/LevelMENU.h"
#include "platform/anim/Animator.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"

using menutest::MenuGame;
using Json = nlohmann::json;

namespace {

// A row of `cards` cards under the carousel, a free scroll bar, and the five practice entries.
struct Carousel : ::testing::Test {
    MenuGame game;
    LevelMENU* menu = nullptr;
    kv::Scrollbar* bar = nullptr;

    // Builds the scene as JSON text and loads it, so the menu resolves its scroll bar and practice
    // entries by name or path as a shipped scene would. Nothing links the bar to the row's
    // position here, so a test can set either one alone.
    void build(int cards) {
        Json row = Json::array();
        for (int i = 0; i < cards; ++i) row.push_back({{"name", "Card" + std::to_string(i)}, {"components", {{{"type", "RectTransform"}}}}});
        Json menuC = {{"type", "LevelMENU"}, {"scrollbar", "Canvas/Bar"}};
        Json objects = {{{"name", "Canvas"}, {"components", {{{"type", "Canvas"}}}}, {"children", {
            {{"name", "Row"}, {"components", {{{"type", "RectTransform"}}, menuC}}, {"children", row}},
            {{"name", "Bar"}, {"components", {{{"type", "RectTransform"}}, {{"type", "Scrollbar"}}}}}}}}};
        const char* names[] = {"Practice", "Practice2", "Practice3", "Practice4", "Practice5"};
        for (int p = 0; p < 5; ++p) {
            // The first entry has its own controller, with states PrANIM and PrANIMOFF; the other
            // four share one with PrANIM2 and PrANIMOFF2. The tables below depend on this split.
            objects.push_back({{"name", names[p]}, {"components", {{{"type", "Animator"}, {"controller", p == 0 ? "anim/practice.json" : "anim/practice2.json"}}}}});
            menuC[names[p]] = names[p];
        }
        // The objects took a copy of the menu component before the entries were added to it, so
        // the finished one replaces that copy. Index 1 is its place after the RectTransform;
        // reordering the row's components breaks this.
        objects[0]["children"][0]["components"][1] = menuC;
        game.session().scenes().loadSceneText(Json{{"objects", objects}}.dump(), "carousel");
        game.step();
        menu = game.find("Canvas/Row")->getComponent<LevelMENU>();
        bar = game.find("Canvas/Bar")->getComponent<kv::Scrollbar>();
    }
    kv::Vec3 scale(int card) { return menu->transform().children()[static_cast<size_t>(card)]->localScale(); }
    std::string state(const char* entry) { return game.find(entry)->getComponent<kv::Animator>()->currentState(); }
};

TEST_F(Carousel, SnapsOnlyWithinAHundredthOfTheSpacingAndOnlyWithTheFingerUp) {
    build(5);
    struct Case {
        float value;
        bool pressed;
        float after;
    } cases[] = {
        {0.25f - 0.001f, false, 0.25f - 0.001f + 0.0001f},  // inside the 1/400 window: a tenth of the way
        {0.25f - 0.01f, false, 0.25f - 0.01f},              // outside: untouched
        {0.25f - 0.001f, true, 0.25f - 0.001f},             // held: never snaps
        {1.0f - 0.002f, false, 1.0f - 0.002f + 0.0002f},
        {0.5f, false, 0.5f},
    };
    for (const Case& c : cases) {
        bar->setValue(c.value);
        menu->step(c.pressed);
        EXPECT_NEAR(bar->value(), c.after, 1e-6) << c.value << (c.pressed ? " held" : "");
    }
    // Stop i lies at i / (cards - 1), so the first and last cards sit at the bar's two ends.
    EXPECT_EQ(menu->pos, (std::vector<float>{0, 0.25f, 0.5f, 0.75f, 1}));
}

TEST_F(Carousel, TheChosenCardGrowsTheOthersShrinkAndAnEdgeChoosesNone) {
    build(5);
    // Taken after the build's own frame, which may already have scaled the cards, so the
    // expectations start from these values and not from 1.
    const kv::Vec3 one = scale(1), zero = scale(0);
    // The window reaches half a spacing either side of 0.25, from 0.125 to 0.375. The chosen card
    // closes 5% of its gap to 1.2, the others 10% of theirs to 0.8: from 1 they would reach 1.01
    // and 0.98.
    bar->setValue(0.3f);  // card 1's window; held or not makes no difference
    menu->step(true);
    EXPECT_FLOAT_EQ(scale(1).x, one.x + (1.2f - one.x) * 0.05f);
    EXPECT_FLOAT_EQ(scale(0).y, zero.y + (0.8f - zero.y) * 0.1f);
    EXPECT_FLOAT_EQ(scale(4).z, 0);
    const kv::Vec3 before0 = scale(0), before1 = scale(1);
    bar->setValue(0.125f);  // exactly on the edge between cards 0 and 1
    menu->step(false);
    EXPECT_EQ(scale(0).x, before0.x);
    EXPECT_EQ(scale(1).x, before1.x);
}

// With one card the stop is 0 / 0, which is NaN. Every ordered comparison with NaN is false, so no
// window matches and both bar and card keep their values.
TEST_F(Carousel, OneCardNeitherSnapsNorScales) {
    build(1);
    bar->setValue(0.0f);
    menu->step(false);
    EXPECT_TRUE(std::isnan(menu->pos[0]));
    EXPECT_EQ(bar->value(), 0.0f);
    EXPECT_EQ(scale(0).x, 1.0f);
}

TEST_F(Carousel, PracticeEntriesFollowTheRowsPosition) {
    build(6);
    struct Case {
        float x;
        const char *p1, *p2, *p3, *p4, *p5;  // null: keeps what it had
    } cases[] = {
        {0, "PrANIM", "PrANIMOFF2", "PrANIMOFF2", "PrANIMOFF2", "PrANIMOFF2"},
        {-200, nullptr, "PrANIMOFF2", "PrANIMOFF2", "PrANIMOFF2", "PrANIMOFF2"},
        {-300, "PrANIMOFF", "PrANIMOFF2", nullptr, nullptr, nullptr},  // rule 3 wins over rule 1
        {-560, "PrANIMOFF", "PrANIM2", "PrANIMOFF2", "PrANIMOFF2", "PrANIMOFF2"},
        {-900, nullptr, "PrANIMOFF2", "PrANIMOFF2", nullptr, nullptr},
        {-1120, nullptr, "PrANIMOFF2", "PrANIM2", "PrANIMOFF2", "PrANIMOFF2"},
        {-1680, nullptr, "PrANIMOFF2", "PrANIMOFF2", "PrANIM2", "PrANIMOFF2"},
        {-2050, nullptr, "PrANIMOFF2", "PrANIMOFF2", "PrANIM2", nullptr},
        {-2240, nullptr, "PrANIMOFF2", "PrANIMOFF2", "PrANIMOFF2", "PrANIM2"},
    };
    auto* row = game.find("Canvas/Row")->getComponent<kv::RectTransform>();
    // The cases share one scene and run in order, so a null column carries over the state left by
    // the case before it.
    for (const Case& c : cases) {
        SCOPED_TRACE("x = " + std::to_string(c.x));
        std::string before[5] = {state("Practice"), state("Practice2"), state("Practice3"), state("Practice4"), state("Practice5")};
        row->setAnchoredPosition({c.x, 0});
        // The states are read with no engine frame in between, so a switch has to show at once.
        menu->step(false);
        const char* want[5] = {c.p1, c.p2, c.p3, c.p4, c.p5};
        const char* names[5] = {"Practice", "Practice2", "Practice3", "Practice4", "Practice5"};
        for (int p = 0; p < 5; ++p) EXPECT_EQ(state(names[p]), want[p] ? std::string(want[p]) : before[p]) << names[p];
    }
}

// Six cards give stops 0.2 apart. Of the nine further presses four reach 1.0 and five change
// nothing; the single step back to 0.8 shows that the surplus was not stored.
TEST_F(Carousel, PreviousAndNextStepOneStopAndStopAtTheEnds) {
    build(6);
    menu->Next();
    EXPECT_FLOAT_EQ(bar->value(), 0.2f);
    for (int i = 0; i < 9; ++i) menu->Next();
    EXPECT_FLOAT_EQ(bar->value(), 1.0f);
    menu->Previous();
    EXPECT_FLOAT_EQ(bar->value(), 0.8f);
}

TEST(CarouselScene, EachWorldsCardStandsInItsPracticeRangeWhenChosen) {
    MenuGame game;
    game.set({{"Welcome", 1}});
    game.load(2);
    game.step(2);
    auto* content = game.find("Canvas/View/Content");
    const char* shown[] = {"Practice", "Practice2", "Practice3", "Practice4", "Practice5"};
    for (int card = 0; card < 5; ++card) {
        // Dividing by 5 matches a row of six stops, of which the loop visits the first five.
        game.find("Canvas/Bar")->getComponent<kv::Scrollbar>()->setValue(static_cast<float>(card) / 5.0f);
        // The frames let the row follow the bar and the menu react to its new position.
        game.step(30);
        EXPECT_EQ(game.find(shown[card])->getComponent<kv::Animator>()->currentState(), card == 0 ? "PrANIM" : "PrANIM2")
            << "card " << card << " at x " << content->getComponent<kv::RectTransform>()->localPosition().x;
    }
}

}  // namespace
