// A player's routes through the shipped menus, each an input script on the real session: the scenes
// loaded (trace) and the saved keys are what is checked.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "MenuGame.h"
#include "game/audio/AudioManager.h"
#include "platform/anim/Animator.h"
#include "platform/ui/Toggle.h"
#include "support/TempDir.h"

using menutest::MenuGame;
using menutest::tap;
using ::testing::ElementsAre;

namespace {

// Welcomed players, so the first-visit panel does not cover the main menu.
struct Routes : ::testing::Test {
    MenuGame game;
    void SetUp() override { game.set({{"Welcome", 1}}); }
};

TEST_F(Routes, WithTheMouseBootMainMenuLevelMenuWorldOneAndBack) {
    game.load(0);
    game.step(110);  // the logo, then its fade-out
    ASSERT_EQ(game.active(), 1);
    game.play(tap(0, 0, 110)           // PLAY
              + tap(30, 0, 40)         // the world 1 card
              + tap(70, -260, 560));   // the level's "‹ MENU", top left
    game.step(100);
    EXPECT_THAT(game.scenes(), ElementsAre(0, 1, 2, 5, 2));
}

TEST_F(Routes, WorldOnesPracticeEntryStartsItsPracticeScene) {
    game.load(2);
    game.step(20);  // the entry scales in
    game.play(tap(0, 0, -430));
    game.step(20);
    EXPECT_TRUE(game.logged("menus: loading build index 10"));
    EXPECT_EQ(game.active(), 10);
}

TEST_F(Routes, WithTheKeyboardAloneTheSameWay) {
    game.load(0);
    game.step(110);
    game.play("0 key Tab\n2 key Return\n"      // the first button in reading order: PLAY
              "30 key Tab\n31 key Tab\n33 key Space\n"  // ‹, then the world 1 card
              "70 key Escape\n");              // in the level: back to the level menu
    game.step(110);
    EXPECT_THAT(game.scenes(), ElementsAre(0, 1, 2, 5, 2));
}

TEST_F(Routes, WithTheKeyboardAloneSettingsMuteAndWorldTwosList) {
    game.set({{"G1", 12}});
    game.load(1);
    game.step(2);
    game.play("0 key Tab\n2 key Tab\n4 key Return\n"    // PLAY, SETTINGS (the modes are locked)
              "10 key Tab\n12 key Space\n"              // MUTE MUSIC
              "14 key Tab\n16 key Space\n"              // MUTE EFFECTS
              "20 key Escape\n");                       // DONE
    game.step(30);
    EXPECT_EQ(game.prefs().getInt("MuteMusic"), 1);
    EXPECT_EQ(game.prefs().getInt("MuteEfx"), 1);
    EXPECT_EQ(game.find("Canvas/Settings"), nullptr);
    game.play("0 key Tab\n2 key Return\n"               // PLAY
              "20 key Tab\n22 key Tab\n24 key Tab\n26 key Return\n"  // ‹, the card, ›: world 2 in view
              "40 key BackTab\n42 key Return\n"         // its card opens the list
              "50 key Tab\n52 key Return\n");           // PLAY WORLD 2
    game.step(80);
    EXPECT_TRUE(game.logged("menus: loading build index 6"));
}

TEST_F(Routes, WorldTwoOpensAtTwelveAndItsListStartsTheLevelAndThePractice) {
    game.set({{"G1", 12}});
    for (int target : {6, 11}) {
        SCOPED_TRACE("build index " + std::to_string(target));
        game.load(2);
        game.step(2);
        game.play(tap(0, 318, 40)                               // ›: world 2 in view
                  + tap(10, 0, 40)                              // its card opens the list
                  + tap(20, 0, target == 6 ? 20 : -140));       // PLAY WORLD 2 or PRACTICE
        game.step(40);
        EXPECT_FALSE(game.find("Canvas/View/Content") && game.find("Canvas/View/Content")->activeInHierarchy());
        EXPECT_TRUE(game.logged("menus: loading build index " + std::to_string(target)));
        if (game.session().scenes().sceneCount() > target && !game.session().scenes().scenePath(target).empty())
            EXPECT_EQ(game.active(), target);
        else
            EXPECT_TRUE(game.logged("build index " + std::to_string(target) + ", the list keeps it free"));
    }
}

TEST(RoutesAcrossRestarts, MutedMusicAndEffectsStayMutedAfterTheGameRestarts) {
    kv::test::TempDir dir;
    const std::string file = dir.file("prefs.db");
    {
        MenuGame game(file);
        game.set({{"Welcome", 1}});
        game.load(1);
        game.step(2);
        game.play(tap(0, -170, -330)      // SETTINGS
                  + tap(10, 180, 250)     // MUTE MUSIC
                  + tap(20, 180, 140));   // MUTE EFFECTS
        game.step(40);
        EXPECT_EQ(game.prefs().getInt("MuteMusic"), 1);
        EXPECT_EQ(game.prefs().getInt("MuteEfx"), 1);
    }
    MenuGame again(file);
    again.load(1);
    again.step(2);
    auto* sound = AudioManager::Instance();
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->IsMusicMute());
    EXPECT_TRUE(sound->IsEfxMute());
    EXPECT_TRUE(again.find("Canvas/Settings/Card/Music/Switch") == nullptr);  // the panel is closed
    EXPECT_TRUE(sound->ButtonMusic->getComponent<kv::Toggle>()->isOn());
    EXPECT_TRUE(sound->ButtonSource->getComponent<kv::Toggle>()->isOn());
}

TEST_F(Routes, TheRatePanelShowsOnceAtFourteenAndOpensTheStorePage) {
    game.set({{"G1", 10}, {"G2", 4}});
    game.load(1);
    game.step(2);
    ASSERT_NE(game.find("Canvas/RatePanel"), nullptr);
    EXPECT_EQ(game.prefs().getInt("RateEnabled", 1), 0);
    game.play(tap(0, -130, -120));  // RATE IT
    game.step(5);
    auto urls = game.engine().trace().eventsOf("url");
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0]["address"], "https://play.google.com/store/apps/details?id=com.Tobrisk.Kelvane");
    EXPECT_EQ(game.find("Canvas/RatePanel"), nullptr);
    game.load(1);
    game.step(2);
    EXPECT_EQ(game.find("Canvas/RatePanel"), nullptr);
}

TEST_F(Routes, TheResetAsksFirstAndKeepLeavesEverything) {
    game.set({{"G1", 5}, {"MuteEfx", 1}});
    game.load(1);
    game.step(2);
    game.play(tap(0, -170, -330) + tap(10, 0, -300)   // SETTINGS, RESET PROGRESS
              + tap(20, 130, -120));                  // KEEP
    game.step(30);
    EXPECT_EQ(game.prefs().getInt("G1"), 5);
    EXPECT_EQ(game.find("Canvas/Confirm"), nullptr);
    game.play(tap(0, 0, -300) + tap(10, -130, -120));  // RESET PROGRESS, RESET
    game.step(30);
    EXPECT_FALSE(game.prefs().hasKey("G1"));
    EXPECT_FALSE(game.prefs().hasKey("MuteEfx"));
    EXPECT_FALSE(game.prefs().hasKey("Welcome"));
    EXPECT_THAT(game.scenes(), ElementsAre(1, 1));  // the menu opens afresh
    EXPECT_NE(game.find("Canvas/WelcomePanel"), nullptr);
}

TEST_F(Routes, TheEndScreenFlashesAndLeadsBack) {
    game.load(15);
    game.step(130);  // the wait, the flash, and rest
    auto* flash = game.find("Canvas/Flash")->getComponent<kv::Animator>();
    EXPECT_EQ(flash->currentState(), "Rest");
    bool flashed = false;
    for (auto& e : game.engine().trace().eventsOf("call")) flashed |= e["op"] == "EndFlash";
    EXPECT_TRUE(flashed);
    game.play(tap(0, 0, -320));  // WORLDS
    game.step(20);
    EXPECT_THAT(game.scenes(), ElementsAre(15, 2));
}

}  // namespace
