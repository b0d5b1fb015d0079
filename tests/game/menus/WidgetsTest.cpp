// The menus' small parts: delayed loads, the transition, the sliding switch and the music button.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "MenuGame.h"
#include "game/audio/AudioButton.h"
#include "game/audio/AudioManager.h"
#include "game/audio/ButtonsSM.h"
#include "game/menus/LevelMENU.h"
#include "game/menus/LevelManager1.h"
#include "game/menus/MainMenuController.h"
#include "game/menus/Menu.h"
#include "game/menus/TransitionHandler.h"
#include "platform/anim/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Toggle.h"

using menutest::MenuGame;
using Json = nlohmann::json;

namespace {

// Every test gets its own game. The small scenes are written as JSON in the tests, so a part can
// be tried without the rest of a menu around it.
struct Widgets : ::testing::Test {
    MenuGame game;
    void scene(Json objects) { game.session().scenes().loadSceneText(Json{{"objects", objects}}.dump(), "widgets"); }
    // Frames from now until scene `index` has loaded (at most `cap`), or -1.
    int framesUntil(int index, int cap = 120) {
        // The scene is looked at after each step, so a load that lands in the very next frame
        // returns 1.
        for (int f = 1; f <= cap; ++f) {
            game.step();
            if (game.active() == index) return f;
        }
        return -1;
    }
};

TEST_F(Widgets, DelayedLoadsWaitTheirTimeAndHoldWhilePaused) {
    struct Case {
        const char* what;
        // The wait in game time, which at 60 frames a second gives the expected frame count: 0.1 s
        // is 6 frames, 0.4 s is 24, and 0.43 s is 25.8 and so lands on frame 26.
        double seconds;
        std::function<void(kv::GameObject&)> start;
    } cases[] = {
        {"StartBtn", 0.1, [](kv::GameObject& o) { o.getComponent<MainMenuController>()->StartBtn(3); }},
        {"main menu loadWorldZen", 0.43, [](kv::GameObject& o) { o.getComponent<MainMenuController>()->loadWorldZen(3); }},
        {"carousel loadWorldZen", 0.4, [](kv::GameObject& o) { o.getComponent<LevelMENU>()->loadWorldZen(3); }},
        {"loadWorld1", 0.1, [](kv::GameObject& o) { o.getComponent<LevelMENU>()->loadWorld1(3); }},
        {"loadLevel", 0.1, [](kv::GameObject& o) { o.getComponent<LevelManager1>()->loadLevel(3); }},
        {"Worlds", 0.1, [](kv::GameObject& o) { o.getComponent<LevelManager1>()->Worlds(3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One object carries all three components, so any case can start from it. Loading it again
        // for each case also takes the game out of scene 3, where the previous case ended.
        scene({{{"name", "M"}, {"components", {{{"type", "MainMenuController"}}, {{"type", "LevelMENU"}}, {{"type", "LevelManager1"}}}}}});
        game.step();
        c.start(*game.find("M"));
        // Rounds up, because a load can only happen on a whole frame. Taking off 1e-6 keeps a
        // product that lands a hair above a whole number from counting as one more frame.
        EXPECT_EQ(framesUntil(3), static_cast<int>(std::ceil(c.seconds * 60 - 1e-6)));
    }
    scene({{{"name", "M"}, {"components", {{{"type", "MainMenuController"}}}}}});
    game.step();
    // The wait runs on scaled time. At scale 0 thirty frames pass without a load, and afterwards
    // the full 6 frames are still to come, so the pause used up none of the wait.
    game.engine().setTimeScale(0);
    game.find("M")->getComponent<MainMenuController>()->StartBtn(3);
    EXPECT_EQ(framesUntil(3, 30), -1);
    game.engine().setTimeScale(1);
    EXPECT_EQ(framesUntil(3), 6);
}

TEST_F(Widgets, TheResetDeletesEveryKeyAndTheWelcomeResetOnlyItsOwn) {
    scene({{{"name", "M"}, {"components", {{{"type", "MainMenuController"}}}}}});
    game.step();
    auto* menu = game.find("M")->getComponent<MainMenuController>();
    game.set({{"G1", 3}, {"Welcome", 1}, {"MuteMusic", 1}});
    // The narrow reset has to come first: after resetPrefs there would be no G1 left to show that
    // it was spared.
    menu->resetWlcome();
    EXPECT_FALSE(game.prefs().hasKey("Welcome"));
    EXPECT_EQ(game.prefs().getInt("G1"), 3);
    menu->resetPrefs();
    EXPECT_FALSE(game.prefs().hasKey("G1"));
    EXPECT_FALSE(game.prefs().hasKey("MuteMusic"));
    menu->OpenMenu(3);  // no death counter has started: nothing
    EXPECT_EQ(framesUntil(3, 20), -1);
    EXPECT_EQ(game.engine().time().targetFrameRate, 60);
}

TEST_F(Widgets, TheTransitionOpensAtTheEndOfLogoWhenTheFadeInIsSkippedAndLoadsAtOnce) {
    // The skipping case runs last, so its scene is the one still loaded for the check after the
    // loop.
    for (bool skip : {false, true}) {
        scene({{{"name", "T"}, {"components", {{{"type", "Animator"}, {"controller", "anim/boot.json"}},
                                               {{"type", "TransitionHandler"}, {"index", 1}, {"disableFadeInAnimation", skip}}}}}});
        game.step();
        auto* anim = game.find("T")->getComponent<kv::Animator>();
        EXPECT_EQ(anim->currentState(), skip ? "FadeOut" : "Logo");  // the end of Logo hands on to the fade-out
    }
    // Called directly instead of waiting for the fade-out to play. The cap of 1 demands that scene
    // 1 is there after a single frame.
    game.find("T")->getComponent<TransitionHandler>()->FadeOutFinished();
    EXPECT_EQ(framesUntil(1, 1), 1);
}

// A switch S with its handle H resting at x -40, so the mirrored place is 40. The on colours are
// red for the background and green for the handle; the images' own colours are the off look.
Json switchScene(bool on) {
    return {{{"name", "C"}, {"components", {{{"type", "Canvas"}}}}, {"children", {
        {{"name", "S"}, {"components", {{{"type", "RectTransform"}, {"sizeDelta", {120, 60}}}, {{"type", "Image"}, {"color", "#202020"}},
                                        {{"type", "Toggle"}, {"isOn", on}},
                                        {{"type", "ButtonsSM"}, {"uiHandleRectTransform", "C/S/H:RectTransform"},
                                         {"backgroundActiveColor", "#ff0000"}, {"handleActiveColor", "#00ff00"}}}},
         {"children", {{{"name", "H"}, {"components", {{{"type", "RectTransform"}, {"anchoredPosition", {-40, 0}}}, {{"type", "Image"}, {"color", "#808080"}}}}}}}}}}}};
}

TEST_F(Widgets, TheSwitchSlidesToTheMirroredPlaceOvershootingAndFadesItsColours) {
    scene(switchScene(false));
    auto* toggle = game.find("C/S")->getComponent<kv::Toggle>();
    auto* handle = game.find("C/S/H")->getComponent<kv::RectTransform>();
    toggle->setIsOn(true);
    // Starts below every place the handle can take, so the first frame already replaces it.
    float most = -100;
    // At 60 frames a second 40 frames are about 0.67 s, enough for the longer of the two to end.
    for (int i = 0; i < 40; ++i) {  // the slide takes 0.4 s, the background's fade 0.6 s
        game.step();
        most = std::max(most, handle->anchoredPosition().x);
    }
    EXPECT_FLOAT_EQ(handle->anchoredPosition().x, 40);
    EXPECT_GT(most, 40);  // in-out back overshoots the end
    EXPECT_EQ(game.find("C/S")->getComponent<kv::Image>()->color(), (kv::Color{1, 0, 0, 1}));
    EXPECT_EQ(game.find("C/S/H")->getComponent<kv::Image>()->color(), (kv::Color{0, 1, 0, 1}));
    toggle->setIsOn(false);
    game.step(40);
    EXPECT_FLOAT_EQ(handle->anchoredPosition().x, -40);
    // The handle's own #808080 is back: 0x80 is 128, and 128 / 255 is 0.5019608.
    EXPECT_EQ(game.find("C/S/H")->getComponent<kv::Image>()->color(), (kv::Color{0.5019608f, 0.5019608f, 0.5019608f, 1}));
}

TEST_F(Widgets, ASwitchThatStartsOnTakesTheOnLookAndADestroyedOneHearsNothing) {
    scene(switchScene(true));
    game.step(40);
    auto* handle = game.find("C/S/H")->getComponent<kv::RectTransform>();
    EXPECT_FLOAT_EQ(handle->anchoredPosition().x, 40);
    auto* toggle = game.find("C/S")->getComponent<kv::Toggle>();
    // Only the ButtonsSM component goes. The toggle and the handle stay, so the pointers to them
    // remain usable and the toggle can still change.
    game.engine().destroy(*game.find("C/S")->getComponent<ButtonsSM>());
    game.step();
    toggle->setIsOn(false);
    game.step(40);
    // A listener left behind would have slid the handle back to -40.
    EXPECT_FLOAT_EQ(handle->anchoredPosition().x, 40);
}

TEST_F(Widgets, TheMusicButtonShowsTheSavedSettingAndHandsThePressToTheSoundManager) {
    // MuteMusic 1 means the music is off. Welcome keeps the first visit's panel from opening over
    // the menu.
    game.set({{"MuteMusic", 1}, {"Welcome", 1}});
    game.load(1);
    game.step(2);
    game.find("Canvas")->getComponent<Menu>()->ShowSettings();  // the button starts as the panel opens
    game.step();
    auto* button = game.find("Canvas/Settings/Card/MusicButton")->getComponent<AudioButton>();
    EXPECT_EQ(button->spriteButton->sprite(), "Diamond");  // music off
    // The press goes in as a tap on the screen rather than a call on the button. It must change
    // the sprite, the saved key and the sound manager's own state together.
    game.play(menutest::tap(0, -190, 10));
    game.step(3);
    EXPECT_EQ(button->spriteButton->sprite(), "Circle");
    EXPECT_EQ(game.prefs().getInt("MuteMusic"), 0);
    EXPECT_FALSE(AudioManager::Instance()->IsMusicMute());
}

}  // namespace
