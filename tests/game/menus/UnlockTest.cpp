// The unlock rules as tables, on the shipped level menu and main menu.
#include <gtest/gtest.h>

#include "MenuGame.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "game/progress/NextLevel.h"

using menutest::MenuGame;

namespace {

// The marker text tells a hidden or absent object from a text that is empty. An object that is
// found must carry a Text, since the component is used unchecked.
std::string textAt(MenuGame& g, const std::string& path) {
    auto* o = g.find(path);
    return o ? o->getComponent<kv::Text>()->text() : "(hidden)";
}
bool opens(MenuGame& g, const std::string& button) {
    auto* o = g.find(button);
    // A hidden button counts as closed, just like one that is shown but cannot be pressed.
    return o && o->getComponent<kv::Button>()->interactable();
}

TEST(Unlocks, WorldsOpenByTheFourWorldTotalWhileTheTextsShowPartialSums) {
    // The rows sit on both sides of each limit of G1 + G2 + G3 + G4: world 2 opens at 12, world 3
    // at 14, world 4 at 20 and world 5 at 34. So 16 + 3 = 19 opens two worlds and 16 + 4 = 20
    // opens three, while 16 + 8 + 9 = 33 still lacks one for the fourth.
    struct Case {
        int g1, g2, g3, g4, g5;
        int open;  // worlds 2 up to 1 + open are open
        // World 2's text counts G1 alone and world 3's G1 + G2, which is why 16, 8 and 9 give
        // "16/12" and "24/14". They are compared only while the world's lock shows.
        const char* w2, *w3;  // world 2's and world 3's unlock texts
    } cases[] = {
        {11, 0, 0, 0, 0, 0, "11/12", "11/14"},
        {12, 0, 0, 0, 0, 1, "12/12", "12/14"},
        {13, 0, 0, 0, 0, 1, "13/12", "13/14"},
        {10, 4, 0, 0, 0, 2, "10/12", "14/14"},
        {16, 3, 0, 0, 0, 2, "16/12", "19/14"},
        {16, 4, 0, 0, 0, 3, "16/12", "20/14"},
        {16, 8, 9, 0, 0, 3, "16/12", "24/14"},
        {16, 8, 9, 1, 0, 4, "16/12", "24/14"},
        {0, 0, 0, 0, 34, 0, "0/12", "0/14"},  // world 5's crystals open no world
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.g1 << "+" << c.g2 << "+" << c.g3 << "+" << c.g4 << " (+" << c.g5 << ")");
        MenuGame game;
        game.set({{"G1", c.g1}, {"G2", c.g2}, {"G3", c.g3}, {"G4", c.g4}, {"G5", c.g5}, {"Welcome", 1}});
        game.load(2);
        game.step();
        for (int w = 2; w <= 5; ++w) {
            const std::string card = "Canvas/View/Content/W" + std::to_string(w);
            // With open at 2 this holds for worlds 2 and 3 and fails for 4 and 5.
            const bool open = w <= 1 + c.open;
            EXPECT_EQ(opens(game, card), open) << "world " << w;
            // An open world's lock is inactive, and find gives null for it. The card, its lock and
            // the practice entry must agree for every world.
            EXPECT_EQ(game.find(card + "/Lock") == nullptr, open) << "world " << w;
            EXPECT_EQ(game.engine().find("Canvas/Practice" + std::to_string(w) + "/Open") != nullptr, open) << "world " << w;
        }
        EXPECT_EQ(textAt(game, "Canvas/View/Content/W2/Lock/Progress"), c.open >= 1 ? "(hidden)" : c.w2);
        // World 3's lock is gone once two worlds are open, so there is no text left to compare.
        if (c.open < 2) {
            EXPECT_EQ(textAt(game, "Canvas/View/Content/W3/Lock/Progress"), c.w3);
        }
    }
}

TEST(Unlocks, ZenAndTheSecondModeOpenByTheAllWorldTotal) {
    // Here G5 counts too: 10 + 6 = 16 opens Zen, 16 + 83 = 99 leaves the second mode shut and 16 +
    // 84 = 100 opens it. An empty text marks a lock that is gone and is not compared.
    struct Case {
        int g1, g5;
        bool zen, more;
        const char *zenText, *moreText;
    } cases[] = {
        {15, 0, false, false, "15/16", "15/100"},
        {10, 6, true, false, "", "16/100"},
        {16, 83, true, false, "", "99/100"},
        {16, 84, true, true, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.g1 << " + " << c.g5);
        MenuGame game;
        game.set({{"G1", c.g1}, {"G5", c.g5}, {"Welcome", 1}});
        game.load(1);
        game.step();
        EXPECT_EQ(opens(game, "Canvas/Zen"), c.zen);
        EXPECT_EQ(opens(game, "Canvas/Speed"), c.more);
        if (!c.zen) {
            EXPECT_EQ(textAt(game, "Canvas/Zen/Lock/Text"), c.zenText);
        }
        if (!c.more) {
            EXPECT_EQ(textAt(game, "Canvas/Speed/Lock/Text"), c.moreText);
        }
    }
}

TEST(Unlocks, TheRatingRequestNeedsFourteenOfWorldsOneToFourAndComesOnce) {
    // G5 does not count, so 13 + 30 shows nothing, while 8 + 6 = 14 from two worlds does. Showing
    // the panel stores 0, and a stored 0 or 2 keeps it away however high the total is.
    struct Case {
        std::map<std::string, int> keys;
        bool shown;
        int rateEnabled;  // after the load; -1: not written
    } cases[] = {
        {{{"G1", 13}}, false, -1},
        {{{"G1", 13}, {"G5", 30}}, false, -1},
        {{{"G2", 8}, {"G3", 6}}, true, 0},
        {{{"G1", 16}, {"RateEnabled", 0}}, false, 0},
        {{{"G1", 16}, {"RateEnabled", 2}}, false, 2},
    };
    for (const Case& c : cases) {
        MenuGame game;
        game.set(c.keys);
        // Adds to the keys already set. Without Welcome the first visit's panel would open on this
        // menu as well.
        game.set({{"Welcome", 1}});
        game.load(1);
        game.step();
        EXPECT_EQ(game.find("Canvas/RatePanel") != nullptr, c.shown);
        // The key's presence is asked first because a missing one reads as a default, which would
        // hide whether the load wrote anything.
        EXPECT_EQ(game.prefs().hasKey("RateEnabled") ? game.prefs().getInt("RateEnabled") : -1, c.rateEnabled);
    }
}

TEST(Unlocks, TheWelcomeBackTextTypesOutOnlyForAWelcomedPlayer) {
    // A new player is one whose store has no Welcome key at all, so the key is left out rather
    // than set to 0.
    for (int welcome : {0, 1}) {
        MenuGame game;
        if (welcome) game.set({{"Welcome", 1}});
        game.load(1);
        // A second of frames gives the text time to type out in full, since the whole string is
        // compared below.
        game.step(60);
        EXPECT_EQ(game.find("Canvas/Greeting") != nullptr, welcome == 1);
        EXPECT_EQ(game.find("Canvas/WelcomePanel") != nullptr, welcome == 0);  // the first visit's panel
        if (welcome) {
            EXPECT_EQ(textAt(game, "Canvas/Greeting/Text"), "WELCOME BACK");
        }
    }
}

TEST(Unlocks, LevelsMarkerRisesPastTheSceneItWasRaisedIn) {
    // One game runs through all the steps, so Levels carries over. The marker stores the scene's
    // index plus one, but never lowers the value: 5 gives 6, 15 gives 16, and going back to 5
    // leaves 16.
    MenuGame game;
    game.engine().trace().keep(true);
    struct Step {
        int scene;
        int levels;  // after UnLockLevels
    } steps[] = {{5, 6}, {5, 6}, {15, 16}, {5, 16}};
    for (const Step& s : steps) {
        game.load(s.scene);
        game.step();
        game.engine().createObject("Marker").addComponent<NextLevel>().UnLockLevels();
        EXPECT_EQ(game.prefs().getInt("Levels"), s.levels) << "scene " << s.scene;
    }
}

}  // namespace
