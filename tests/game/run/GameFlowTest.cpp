// The screen controller: states, panels, the tap that starts a run, pause and the restarts.
#include <gmock/gmock.h>

#include "game/run/LevelScene.h"

using runtest::kLeftX;
using runtest::kRightX;
using ::testing::ElementsAre;

namespace {

// Drives the screen controller of a headless level and checks which panels show, what state it is
// in, and what a press or release does to it. Input goes in through `game`, takes effect when a
// frame is stepped, and is read back from the controller, the panels and the trace of state
// changes. Operations called directly, such as a pause, show their result without a frame, while a
// scene load needs one. A run is entered by a press, and after Restart a release has to be seen
// first.
class GameFlow : public runtest::Level {
protected:
    // Which of the five panels are shown, in the order menu, pause, gameplay, game over, complete.
    std::string panels() {
        std::string s;
        // The string is positional, so the order of this list is part of each expected value:
        // "01100" reads as pause and gameplay shown together.
        for (const char* p : {"Menu", "Pause", "Gameplay", "GameOver", "Complete"}) s += panel(p).activeSelf() ? '1' : '0';
        return s;
    }
};

TEST_F(GameFlow, SceneStartsInMenuAndAPressStartsARunOnItsFirstFrame) {
    load();
    EXPECT_EQ(ui().gameState, GameState::MENU);
    EXPECT_EQ(panels(), "10000");
    EXPECT_EQ(UIManager::instance.get(), &ui());
    EXPECT_FALSE(UIManager::Instance);

    game.press(kLeftX, runtest::kMidY);
    game.step();
    EXPECT_EQ(ui().gameState, GameState::PLAYING);
    EXPECT_EQ(panels(), "00100");
    EXPECT_TRUE(ui().IsGame);
    EXPECT_THAT(states(), ElementsAre("PLAYING"));
}

// Every operation's screen layout, from a run in progress.
TEST_F(GameFlow, EachOperationSetsItsRowOfPanels) {
    struct Case {
        const char* op;
        const char* panels;
        GameState state;
    };
    const Case cases[] = {
        {"ShowGameplay", "00100", GameState::PLAYING},   {"ShowPauseMenu", "01100", GameState::PAUSED},
        {"HidePauseMenu", "00100", GameState::PLAYING},  {"ShowGameOver", "00010", GameState::GAMEOVER},
        {"ShowCompleteLvl", "00001", GameState::GAMEOVER}, {"Restart", "10000", GameState::MENU},
        {"RestartFINISH", "10000", GameState::MENU},     {"RestartZen", "10000", GameState::MENU},
    };
    load();
    auto& info = kv::TypeRegistry::instance().of<UIManager>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        // Each row begins in PLAYING with the pause panel hidden, so the result depends on the
        // operation alone and not on the row before.
        ui().ShowGameplay();
        panel("Pause").setActive(false);
        info.op(c.op)->call(&ui(), kv::Arg{});
        EXPECT_EQ(panels(), c.panels);
        EXPECT_EQ(ui().gameState, c.state);
        // ShowPauseMenu leaves the time scale at 0; resuming after each row keeps that from
        // carrying over into the next.
        ui().HidePauseMenu();
    }
}

TEST_F(GameFlow, PauseFreezesTimeAndEngineSoundUntilResumed) {
    load();
    startRun();
    ui().ShowPauseMenu();
    EXPECT_EQ(engine().time().timeScale, 0);
    EXPECT_TRUE(audio().paused());
    ui().ShowPauseMenu();  // a no-op the second time
    EXPECT_EQ(ui().gameState, GameState::PAUSED);
    EXPECT_THAT(states(), ElementsAre("PLAYING", "PAUSED"));

    double before = engine().time().time;
    // Frames still run while paused, but with a time scale of 0 ten of them add nothing to the
    // game time.
    game.step(10);
    EXPECT_EQ(engine().time().time, before);

    ui().HidePauseMenu();
    EXPECT_EQ(engine().time().timeScale, 1);
    EXPECT_FALSE(audio().paused());
    EXPECT_EQ(ui().gameState, GameState::PLAYING);
}

TEST_F(GameFlow, ResumeWorksFromAnyStateEvenMenu) {
    load();
    ui().HidePauseMenu();
    EXPECT_EQ(ui().gameState, GameState::PLAYING);
    EXPECT_EQ(panels(), "10000");  // only the pause panel is touched
}

// Every way out of PAUSED gives back the time scale and the engine's sound.
TEST_F(GameFlow, LeavingPauseByAnyExitRestoresTimeAndSound) {
    for (const char* op : {"Restart", "RestartFINISH", "RestartZen", "LevelW1Menu", "RestartGame"}) {
        SCOPED_TRACE(op);
        load();
        startRun();
        ui().ShowPauseMenu();
        // LevelW1Menu takes an argument and RestartGame belongs to the run controller, so these
        // two are called directly; the others are looked up by name as in the panel table.
        if (std::string(op) == "LevelW1Menu") ui().LevelW1Menu(1);
        else if (std::string(op) == "RestartGame") run().RestartGame();
        else kv::TypeRegistry::instance().of<UIManager>().op(op)->call(&ui(), kv::Arg{});
        EXPECT_EQ(engine().time().timeScale, 1);
        EXPECT_FALSE(audio().paused());
        game.step();  // a scene load that LevelW1Menu asked for happens here
    }
}

TEST_F(GameFlow, RestartNeedsAReleaseInMenuBeforeAPressStartsARun) {
    load();
    startRun();
    run().GameOver();
    game.press(kRightX, runtest::kMidY);  // the restart button's press ...
    game.step();
    ui().Restart();  // ... and its click, after the release was read
    game.release();
    game.step();
    EXPECT_EQ(ui().gameState, GameState::MENU);
    EXPECT_FALSE(ui().clickedSet());  // that release, seen in MENU, cleared the flag

    // Restart called after the frame that read the release: the next press only clears `clicked`.
    startRun();
    run().GameOver();
    ui().Restart();
    EXPECT_TRUE(ui().clickedSet());
    // A tap is two frames: the press finds the flag set and starts nothing, then the release
    // clears it, so only the second tap reaches PLAYING.
    tap(kRightX);
    EXPECT_EQ(ui().gameState, GameState::MENU);
    EXPECT_FALSE(ui().clickedSet());
    tap(kRightX);
    EXPECT_EQ(ui().gameState, GameState::PLAYING);
}

TEST_F(GameFlow, AfterRestartZenTheNextPressStartsARun) {
    load();
    startRun();
    ui().RestartZen();
    EXPECT_FALSE(ui().clickedSet());
    game.press(kRightX, runtest::kMidY);
    game.step();
    EXPECT_EQ(ui().gameState, GameState::PLAYING);
}

TEST_F(GameFlow, EachGameOverShowsOneMotivationAndRestartHidesThatOne) {
    load();
    // Six rounds over three texts force at least one to come up again, which shows that a hidden
    // one can be shown anew.
    for (int round = 0; round < 6; ++round) {
        startRun();
        run().GameOver();
        int shown = 0;
        for (const char* m : {"Motivation/M0", "Motivation/M1", "Motivation/M2"}) shown += panel(m).activeSelf();
        EXPECT_EQ(shown, 1);
        std::string current = "Motivation/M" + std::to_string(ui().motivationShown());
        EXPECT_TRUE(panel(current).activeSelf());
        ui().Restart();
        EXPECT_FALSE(panel(current).activeSelf());
        tap(kRightX);  // the release that clears `clicked`
    }
}

TEST_F(GameFlow, EmptyMotivationListAndNoBarShowNothingAndFailNothing) {
    load([](kv::Json& s) { runtest::componentIn(s, "UI", "UIManager")["Motivation"] = kv::Json::array(); });
    kv::LogCapture log;
    startRun();
    run().GameOver();
    EXPECT_EQ(ui().gameState, GameState::GAMEOVER);
    ui().Restart();
    EXPECT_EQ(ui().gameState, GameState::MENU);
    EXPECT_FALSE(log.contains("threw"));
}

TEST_F(GameFlow, RestartsSendTheirAnimationTriggers) {
    load();
    startRun();
    run().CompleteLvl();
    ui().RestartFINISH();
    game.step();
    EXPECT_EQ(game.component<kv::Animator>("Playoff")->currentState(), "Back");
    EXPECT_EQ(game.component<kv::Animator>("ClAnim")->currentState(), "Anim");
}

TEST_F(GameFlow, LosingFocusDuringARunPausesAndNeverResumesByItself) {
    load();
    engine().applicationFocus(false);  // in MENU: nothing
    EXPECT_EQ(ui().gameState, GameState::MENU);
    startRun();
    engine().applicationFocus(false);
    EXPECT_EQ(ui().gameState, GameState::PAUSED);
    EXPECT_EQ(engine().time().timeScale, 0);
    engine().applicationFocus(true);
    game.step(5);
    EXPECT_EQ(ui().gameState, GameState::PAUSED);
}

TEST_F(GameFlow, LeavingTheSceneSavesDeathsFirstAlsoFromPause) {
    // Build index 7 is the level whose deaths are stored under the key ErrorsL3B; the three deaths
    // below are counted across restarts in one scene.
    load({}, 7);
    for (int i = 0; i < 3; ++i) {
        startRun();
        run().GameOver();
        ui().Restart();
        tap(kRightX);
    }
    startRun();
    ui().ShowPauseMenu();
    ui().LevelW1Menu(1);
    // Read before the next frame, thus before the scene changes: LevelW1Menu itself must have
    // stored the count. The fourth run is left from pause and adds no death.
    EXPECT_EQ(saved().getInt("ErrorsL3B"), 3);
    game.step();
    EXPECT_EQ(game.scenes().activeSceneIndex(), 1);
    // The load has replaced the scene, and the references to its components read as empty instead
    // of pointing at destroyed objects.
    EXPECT_FALSE(GameManager::Instance);
    EXPECT_FALSE(Death::instance);
}

}  // namespace
