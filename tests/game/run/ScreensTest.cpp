// What the player sees and hears around a run: the hit test, the texts, the progress bar, the sounds.
#include <gmock/gmock.h>

#include "game/audio/AudioManager.h"
#include "game/audio/anamuz.h"
#include "game/run/LevelScene.h"
#include "game/run/ProgressBar.h"
#include "platform/audio/AudioOutput.h"
#include "platform/core/NumberText.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/AudioFixtures.h"

using runtest::kMidY;
using runtest::kRightX;
using ::testing::ElementsAre;

namespace {

constexpr float kPauseX = 620, kPauseY = 1180;  // the pause button's middle

class Screens : public runtest::Level {
protected:
    std::string text(const std::string& path) {
        return game.find("Canvas")->transform().find(path)->gameObject().getComponent<kv::Text>()->text();
    }
    bool hitsButton(float x, float y) {
        game.press(x, y);
        game.step();
        bool hit = ui().IsButton();
        game.release();
        game.step();
        return hit;
    }
    ProgressBar& bar() { return *game.component<ProgressBar>("BarLogic"); }
    float fill() { return game.find("Canvas")->transform().find("Bar")->gameObject().getComponent<kv::Image>()->fillAmount(); }
};

TEST_F(Screens, IsButtonCountsOnlyElementsThatCarryAButtonThemselves) {
    load();
    startRun();
    ui().ShowPauseMenu();  // keeps the presses below from steering or clicking anything that matters
    ui().HidePauseMenu();
    struct Case {
        float x, y;
        bool button;
        const char* what;
    };
    const Case cases[] = {
        {kPauseX, kPauseY, true, "the button's label over the button's own image"},
        {kPauseX, kPauseY - 100, false, "a caption whose parent is a button"},
        {100, 1180, false, "a plain image"},
        {kRightX, kMidY, false, "nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(hitsButton(c.x, c.y), c.button);
        ui().HidePauseMenu();  // a click on the pause button paused
    }
}

TEST_F(Screens, APressOnAButtonStartsNoRunAndDoesNotSteer) {
    load();
    game.press(0, 0);  // the menu panel has no button: this one starts the run
    game.step();
    game.release();
    game.step(40);
    ASSERT_EQ(ui().gameState, GameState::PLAYING);
    auto spawned = spawns().size();
    game.press(kPauseX, kPauseY);
    game.step();
    EXPECT_FALSE(marker().inAir);  // the button is on the right half: no jump
    game.release();
    game.step();
    EXPECT_EQ(ui().gameState, GameState::PAUSED);  // its click paused the game
    EXPECT_EQ(spawns().size(), spawned);
    EXPECT_EQ(game.component<kv::Animator>("FlashR")->currentState(), "FlashSide");  // the flash still plays
}

TEST_F(Screens, TextsShowSavedTotalsScoreAndDeaths) {
    engine().service<kv::Preferences>()->store().setInt("G1", 3);
    engine().service<kv::Preferences>()->store().setFloat("BestScore", 12.5f);
    load();
    EXPECT_EQ(text("Gameplay/Gems"), "3/16");
    EXPECT_EQ(text("Menu/Best"), "12.5");
    startRun();
    run().GameOver();
    game.step(2);
    EXPECT_EQ(text("GameOver/Deaths"), "1");
    EXPECT_EQ(text("Menu/Deaths2"), "1");
    saved().setInt("G1", 7);
    ui().Restart();
    EXPECT_EQ(text("Gameplay/Gems"), "7/16");
    tap(kRightX);
    startRun();
    saved().setInt("G1", 9);
    run().CompleteLvl();
    EXPECT_EQ(text("Gameplay/Gems"), "9/16");
    EXPECT_EQ(text("Complete/Gems"), "9/16");  // copied from the run controller's text
}

TEST_F(Screens, DeathTextsChangeOnFixedStepsOnly) {
    load();
    startRun();
    run().GameOver();
    ui().ShowPauseMenu();  // no fixed steps at time scale 0
    game.step(5);
    EXPECT_EQ(text("GameOver/Deaths"), "0");
    ui().HidePauseMenu();
    game.step(2);
    EXPECT_EQ(text("GameOver/Deaths"), "1");
}

TEST_F(Screens, SpeedModeScoreCountsUpAndOnlyAGreaterTimeIsSaved) {
    load([](kv::Json& s) {
        auto& gm = runtest::componentIn(s, "Run", "GameManager");
        gm["SpeedZen"] = true;
        gm["Zen"] = true;
    });
    startRun();
    game.step(58);  // 60 frames of the run: one second
    EXPECT_NEAR(run().score(), 1, 1e-5);
    EXPECT_EQ(text("Gameplay/Score"), kv::formatFloat(run().score()));
    run().GameOverZEN();
    EXPECT_NEAR(saved().getFloat("BestScore"), 1, 1e-5);
    EXPECT_EQ(text("Menu/Best"), kv::formatFloat(saved().getFloat("BestScore")));
    EXPECT_EQ(run().score(), 0);

    // A time equal to the best writes nothing; a greater one replaces it.
    for (float ahead : {0.0f, 0.25f}) {
        tap(kRightX);
        ASSERT_EQ(ui().gameState, GameState::PLAYING);
        game.step(30);
        saved().setFloat("BestScore", run().score() - ahead);
        auto before = engine().trace().eventsOf("pref").size();
        float score = run().score();
        run().GameOverZEN();
        EXPECT_EQ(engine().trace().eventsOf("pref").size(), before + (ahead > 0 ? 1 : 0));
        EXPECT_FLOAT_EQ(saved().getFloat("BestScore"), score);
    }
}

TEST_F(Screens, TheBarFillsWithTheRunAndWindsBackFast) {
    load();
    EXPECT_FALSE(bar().enabled());
    startRun();
    EXPECT_TRUE(bar().enabled());
    game.step(12 * 60 - 2);  // 12 s of the run (the bar started one frame late: it was disabled)
    EXPECT_NEAR(bar().progress, 12, 0.05);
    EXPECT_NEAR(fill(), 0.2f, 0.001f);

    ui().ShowPauseMenu();
    game.step(30);
    EXPECT_NEAR(bar().progress, 12, 0.05);  // paused: it stands still
    ui().HidePauseMenu();

    run().GameOver();
    EXPECT_TRUE(bar().isDeath);
    int frames = 0;
    while (bar().progress >= 0 && frames < 100) {
        game.step();
        ++frames;
    }
    EXPECT_NEAR(frames / 60.0, 0.4, 0.03);  // 30 times faster
    EXPECT_GT(bar().progress, -30.0f / 60);  // at most one frame's step below 0
    float stopped = bar().progress;
    game.step(10);
    EXPECT_EQ(bar().progress, stopped);
    EXPECT_EQ(fill(), 0);  // the image shows it clamped
}

TEST_F(Screens, TheBarWindsBackToACheckpointAndTheNextRunStartsThere) {
    load();
    ui().TimeProgress = 20;
    startRun();
    bar().progress = 31;
    run().CompleteLvl();  // a finished level winds back too
    game.step(40);
    EXPECT_LT(bar().progress, 20);
    EXPECT_GT(bar().progress, 20 - 30.0f / 60 - 1e-4f);
    ui().Restart();
    tap(kRightX);
    tap(kRightX);
    EXPECT_NEAR(bar().progress, 20, 2.0f / 60);
}

// The sound of the run, read from the headless mix: each clip a constant level, so a sample tells
// which clips sound together.
class RunSound : public Screens {
protected:
    AudioManager& sound() { return *game.component<AudioManager>("Sound"); }
    void clips() {
        sound().buttonClick = kv::test::constantClip(4800, 0.25f, 0.25f);  // 0.1 s
        sound().gameOver = kv::test::constantClip(48000, 0.125f, 0.125f);
        sound().menuMusic = kv::test::constantClip(480000, 0.0625f, 0.0625f);
        sound().Finish = kv::test::constantClip(480000, 0.03125f, 0.03125f);
    }
    float level() {
        auto& s = audio().headlessOutput()->lastSamples();
        return s.empty() ? 0 : s[s.size() / 2];
    }
};

TEST_F(RunSound, ThePauseClickIsHeardWhenPausingAndOnlyTheResumeClickWhenResuming) {
    load();
    clips();
    startRun();
    ui().ShowPauseMenu();
    game.step();
    EXPECT_FLOAT_EQ(level(), 0.25f);  // the click sounds at once
    game.step(10);
    EXPECT_TRUE(audio().paused());
    EXPECT_FLOAT_EQ(level(), 0);
    ui().HidePauseMenu();
    game.step();
    EXPECT_FLOAT_EQ(level(), 0.25f);  // one click, not two
}

TEST_F(RunSound, AGameOverPlaysItsEffectAndTheMenuMusicAndTheFinishItsMusic) {
    load();
    clips();
    startRun();
    run().GameOver();
    game.step();
    EXPECT_FLOAT_EQ(level(), 0.125f + 0.0625f);
    ui().Restart();
    game.step();
    tap(kRightX);
    startRun();
    game.step(60);  // the game-over effect is over
    run().CompleteLvl();
    game.step();
    EXPECT_FLOAT_EQ(level(), 0.125f + 0.03125f);
}

TEST_F(RunSound, APracticeGameOverPlaysNoMenuMusic) {
    load([](kv::Json& s) { runtest::componentIn(s, "UI", "UIManager")["Practice"] = true; });
    clips();
    startRun();
    run().GameOver();
    game.step();
    EXPECT_FLOAT_EQ(level(), 0.125f);
}

// Absent means none in the scene (the level music, the death counter) or destroyed (the sound manager).
TEST_F(RunSound, WithoutSoundManagerLevelMusicOrDeathCounterEachCallIsSkippedAndTheRestGoesOn) {
    load([](kv::Json& s) {
        auto& objects = s["objects"];
        for (size_t i = 0; i < objects.size(); ++i)
            if (objects[i]["name"] == "Track") objects.erase(i);
        runtest::objectIn(s, "Run")["components"].erase(1);
    });
    engine().destroy(*game.find("Sound"));
    kv::LogCapture log;
    startRun();
    ui().ShowPauseMenu();
    EXPECT_TRUE(audio().paused());  // no click to wait for
    ui().HidePauseMenu();
    run().GameOver();
    EXPECT_EQ(ui().gameState, GameState::GAMEOVER);
    EXPECT_TRUE(panel("GameOver").activeSelf());
    EXPECT_TRUE(game.component<kv::Animator>("Glitch")->isTriggerSet("GOG"));
    ui().LevelW1Menu(1);
    for (const char* line : {"UIManager: no level music in the scene; PlayMusic skipped",
                             "UIManager.ShowPauseMenu: no sound manager in the scene; PlaySource(buttonClick) skipped",
                             "GameManager: no sound manager in the scene; PlaySource(gameOver) skipped",
                             "GameManager: no level music in the scene; StopMusic skipped",
                             "UIManager: no sound manager in the scene; PlayMusic(menuMusic) skipped",
                             "GameManager: no death counter; this death is not counted",
                             "UIManager: no death counter; no deaths are saved"})
        EXPECT_TRUE(log.contains(line)) << line;
    EXPECT_FALSE(log.contains("threw"));
    game.step();
    EXPECT_EQ(game.scenes().activeSceneIndex(), 1);
}

// The level track, on a copy of the test data with short tracks written beside it.
class LevelTrack : public runtest::Level {
protected:
    LevelTrack() : Level(60, runtest::dataWithTracks()) {}
    int track() { return game.component<anamuz>("Track")->MusicID; }
};

TEST_F(LevelTrack, ARunPlaysTheTrackAndItsEndPausesIt) {
    load();
    ASSERT_NE(track(), 0);
    EXPECT_FALSE(audio().musicPlaying(track()));
    startRun();
    EXPECT_TRUE(audio().musicPlaying(track()));
    run().GameOver();
    EXPECT_FALSE(audio().musicPlaying(track()));
    ui().Restart();
    tap(kRightX);
    startRun();
    EXPECT_TRUE(audio().musicPlaying(track()));
    run().CompleteLvl();
    EXPECT_FALSE(audio().musicPlaying(track()));
}

TEST_F(LevelTrack, PracticeFlagsLeaveTheTrackAlone) {
    load([](kv::Json& s) {
        runtest::componentIn(s, "UI", "UIManager")["Practice"] = true;
        runtest::componentIn(s, "Run", "GameManager")["practice"] = true;
    });
    startRun();
    EXPECT_FALSE(audio().musicPlaying(track()));  // not started
    audio().playMusic(track());
    run().GameOver();
    EXPECT_TRUE(audio().musicPlaying(track()));  // not stopped
}

}  // namespace

TEST_F(Screens, GameOverTypesOutItsTextsInOrderAndRestartClearsThem) {
    load([](kv::Json& scene) {
        for (auto& o : scene["objects"])
            if (o["name"] == "Canvas")
                for (auto& panel : o["children"])
                    if (panel["name"] == "GameOver")
                        for (const char* name : {"T1", "T2"})
                            panel["children"].push_back({{"name", name}, {"components", {
                                {{"type", "RectTransform"}}, {{"type", "Text"}},
                                {{"type", "TypeOutScript"}, {"FinalText", std::string("RUN ") + name}, {"TypeRate", 0.05}}}}});
        auto& ui = runtest::componentIn(scene, "UI", "UIManager");
        ui["Ontext"] = "Canvas/GameOver/T1:TypeOutScript";
        ui["Ontext2"] = "Canvas/GameOver/T2:TypeOutScript";
    });
    auto text = [&](const char* name) { return game.find(std::string("Canvas/GameOver/") + name)->getComponent<kv::Text>()->text(); };
    tap(kRightX);
    run().GameOver();
    game.step(60);
    EXPECT_EQ(text("T1"), "RUN T1");
    EXPECT_EQ(text("T2"), "RUN T2");
    ui().Restart();
    game.step(2);
    tap(kRightX);  // the release clears `clicked`
    tap(kRightX);
    run().GameOver();
    game.step(2);
    EXPECT_LT(text("T1").size(), std::string("RUN T1").size());  // typing again from the start
    game.step(60);
    EXPECT_EQ(text("T1"), "RUN T1");
}
