// Practice: checkpoints and where the next run starts, the glitch zones, the practice track, the
// reduced run controller, and the deaths of a practice scene.
#include <gmock/gmock.h>

#include "game/audio/anamuz.h"
#include "game/run/GamemanagerPractice.h"
#include "game/run/GlitchPracticeUnlock.h"
#include "game/run/LevelScene.h"
#include "game/run/PracticeMusic.h"
#include "game/run/PracticePlayer.h"
#include "game/run/ProgressBar.h"

using runtest::kRightX;
using ::testing::ElementsAre;

namespace {

// Checks practice runs in the test level: a scene patch turns on the practice flags and adds
// parked checkpoints, a glitch zone and a track. The fixture moves a zone onto the marker to
// trigger it, then ends and restarts runs. The last checkpoint passed decides the next run's first
// template and the time at which the bar and the track start. The closing tests put the reduced
// controller into the scene, alone or beside the GameManager. The spawn trace grows over all runs
// of a test, so a later run's blocks are found by the size noted before it.
kv::Json checkpoint(const std::string& name, int index, float timeProgress, float y) {
    return {{"name", name},
            {"position", {-5, y}},
            {"components",
             {{{"type", "BoxCollider2D"}, {"size", {8, 0.2}}, {"isTrigger", true}},
              {{"type", "PracticePlayer"}, {"index", index}, {"TimeProgress", timeProgress}, {"CheckPoint", name + "/Mark"}}}},
            {"children", {{{"name", "Mark"}, {"components", {{{"type", "Animator"}, {"controller", "anim/marks.json"}}}}}}}};
}

// The test level as a practice scene: both flags, ten templates, two checkpoints (7 at 20 s, 3 at
// 5 s), a glitch zone and the practice track, all parked away from the marker.
void practiceScene(kv::Json& s) {
    runtest::componentIn(s, "UI", "UIManager")["Practice"] = true;
    auto& run = runtest::componentIn(s, "Run", "GameManager");
    run["practice"] = true;
    // Ten entries make index 7 and its successor 8 valid. They share one template file because the
    // tests tell blocks apart by their index in the trace.
    run["obstaclePrefabs"] = kv::Json(std::vector<std::string>(10, "templates/block.json"));
    auto& objects = s["objects"];
    // The box is 8 wide around x -5 and so reaches from -9 to -1, clear of the marker's places at
    // -0.415 and 0.415 even before the height is considered.
    objects.push_back(checkpoint("CheckA", 7, 20, 30));
    objects.push_back(checkpoint("CheckB", 3, 5, 35));
    objects.push_back({{"name", "Zone"},
                       {"position", {-5, 40}},
                       {"components",
                        {{{"type", "BoxCollider2D"}, {"size", {8, 0.2}}, {"isTrigger", true}}, {{"type", "GlitchPracticeUnlock"}}}}});
    objects.push_back({{"name", "Tune"}, {"components", {{{"type", "PracticeMusic"}, {"track", "L1B.ogg"}}}}});
}

class Practice : public runtest::Level {
protected:
    Practice() : Level(60, runtest::dataWithTracks()) {}
    void loadPractice(int buildIndex = 10) { load(practiceScene, buildIndex); }

    // The marker passes the zone: it is put over the marker for a few frames, then parked again.
    void pass(const std::string& zone) {
        auto& t = game.find(zone)->transform();
        kv::Vec3 parked = t.position();
        // The zone stays long enough for physics to see it and is then taken away, so that a later
        // pass can enter it anew. The marker must rest on the right side.
        t.setPosition({0.415f, -2.5f, 0});
        game.step(3);
        t.setPosition(parked);
        game.step(2);
    }
    // Dies, restarts, and starts the next run; returns the template of its first block.
    int dieAndRestart() {
        run().GameOver();
        game.step(60);
        ui().Restart();
        game.step();
        size_t before = spawns().size();
        startRun();
        game.step();
        EXPECT_GT(spawns().size(), before);
        // ASSERT macros return without a value and cannot be used here, so a missing block is
        // reported by the EXPECT above and by -1, which matches no template.
        return spawns().size() > before ? spawns()[before] : -1;
    }
    ProgressBar& bar() { return *game.component<ProgressBar>("BarLogic"); }
    std::string checkState(const std::string& zone) {
        return game.find(zone)->transform().find("Mark")->gameObject().getComponent<kv::Animator>()->currentState();
    }
};

TEST_F(Practice, AGameOverBeforeAnyCheckpointRestartsAtTheFirstTemplateAndAnEmptyBar) {
    loadPractice();
    startRun();
    // With the two frames of startRun this is 1.2 s, and the three blocks fit a spawn about every
    // half second: at 0, 0.5 and 1.0 s.
    game.step(70);
    EXPECT_THAT(spawns(), ElementsAre(0, 1, 2));
    EXPECT_EQ(dieAndRestart(), 0);
    EXPECT_NEAR(bar().progress, 0, 3.0f / 60);
}

TEST_F(Practice, ACheckpointIsWhereTheNextRunStartsAndTheBarWindsBackOnlyToIt) {
    loadPractice();
    startRun();
    game.step(30);
    pass("CheckA");
    EXPECT_EQ(run().a, 7);
    EXPECT_FLOAT_EQ(ui().TimeProgress, 20);
    EXPECT_EQ(checkState("CheckA"), "UnlockCheck");
    EXPECT_EQ(checkState("CheckB"), "Idle");
    auto events = engine().trace().eventsOf("checkpoint");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["index"], 7);

    bar().progress = 31;  // as if the run had lasted 31 s
    run().GameOver();
    game.step(60);
    EXPECT_LT(bar().progress, 20);
    // Winding goes 30 units a second, 0.5 a frame, so 31 reaches 20 in 22 frames, well inside the
    // 60. The last step may pass the checkpoint by up to 0.5, and the tiny extra allows for
    // rounding.
    EXPECT_GT(bar().progress, 20 - 30.0f / 60 - 1e-4f);
    float wound = bar().progress;
    game.step(30);
    EXPECT_FLOAT_EQ(bar().progress, wound);  // and stays there

    ui().Restart();
    game.step();
    size_t before = spawns().size();
    startRun();
    // The new run sets the bar back to 20, and only the press and release frames have added to it.
    EXPECT_NEAR(bar().progress, 20, 2.0f / 60);
    game.step(35);
    ASSERT_GE(spawns().size(), before + 2);
    EXPECT_EQ(spawns()[before], 7);
    EXPECT_EQ(spawns()[before + 1], 8);
}

TEST_F(Practice, ALaterCheckpointOverwritesAndPassingOneAgainRewritesIt) {
    loadPractice();
    startRun();
    pass("CheckA");
    pass("CheckB");
    EXPECT_EQ(run().a, 3);
    EXPECT_FLOAT_EQ(ui().TimeProgress, 5);
    // The checkpoint touched last counts, not the farthest: 3 at 5 s replaces 7 at 20 s.
    EXPECT_EQ(dieAndRestart(), 3);
    pass("CheckA");
    EXPECT_EQ(run().a, 7);
    EXPECT_FLOAT_EQ(ui().TimeProgress, 20);
    EXPECT_EQ(dieAndRestart(), 7);
    EXPECT_EQ(engine().trace().eventsOf("checkpoint").size(), 3u);
}

TEST_F(Practice, OnlyThePlayerSetsACheckpointOrGlitchesTheCamera) {
    loadPractice();
    startRun();
    kv::GameObject& line = *game.find("Line");
    // The callbacks are called by hand with an object that is not the player, so only their own
    // check can reject it.
    game.component<PracticePlayer>("CheckA")->onTriggerEnter(line);
    game.component<GlitchPracticeUnlock>("Zone")->onTriggerEnter(line);
    game.step();
    EXPECT_EQ(run().a, 0);
    EXPECT_FLOAT_EQ(ui().TimeProgress, 0);
    EXPECT_EQ(checkState("CheckA"), "Idle");
    auto& camera = *game.component<kv::Animator>("Main Camera L1B");
    EXPECT_EQ(camera.currentState(), "Idle");

    pass("Zone");
    EXPECT_EQ(camera.currentState(), "GlitchCrys");
    EXPECT_EQ(run().a, 0);  // a glitch zone is no checkpoint
}

TEST_F(Practice, LeavingAndComingBackStartsFromTheStartAgain) {
    loadPractice();
    startRun();
    pass("CheckA");
    run().GameOver();
    ui().LevelW1Menu(1);
    game.step();
    loadPractice();
    EXPECT_EQ(run().a, 0);
    EXPECT_FLOAT_EQ(ui().TimeProgress, 0);
    size_t before = spawns().size();
    startRun();
    game.step();
    ASSERT_EQ(spawns().size(), before + 1);
    EXPECT_EQ(spawns().back(), 0);
    EXPECT_NEAR(bar().progress, 0, 3.0f / 60);
}

TEST_F(Practice, DeathsAreCountedButAPracticeSceneStoresNone) {
    loadPractice(10);
    startRun();
    for (int i = 0; i < 3; ++i) dieAndRestart();
    EXPECT_EQ(Death::instance->Deathss, 3);
    ui().LevelW1Menu(1);
    for (int w = 1; w <= 5; ++w) EXPECT_EQ(saved().getInt(keys::errors(w)), 0) << w;
}

TEST_F(Practice, TheTrackPlaysFromTheRunsStartingPointAndStopsWithTheRun) {
    // Seconds become milliseconds with a fixed 60 added: 52.5 s gives 52500 + 60.
    EXPECT_EQ(PracticeMusic::trackPositionMs(0), 60);
    EXPECT_EQ(PracticeMusic::trackPositionMs(20), 20060);
    EXPECT_EQ(PracticeMusic::trackPositionMs(52.5f), 52560);

    loadPractice(5);  // where the level track is loaded too
    auto& music = *game.component<PracticeMusic>("Tune");
    ASSERT_NE(music.MusicID, 0);
    int level = game.component<anamuz>("Track")->MusicID;
    EXPECT_FALSE(audio().musicPlaying(music.MusicID));
    startRun();
    EXPECT_TRUE(audio().musicPlaying(music.MusicID));
    ui().ShowPauseMenu();
    // The track follows the game state as frames run, so each change is checked after a step.
    game.step();
    EXPECT_FALSE(audio().musicPlaying(music.MusicID));
    ui().HidePauseMenu();
    game.step();
    EXPECT_TRUE(audio().musicPlaying(music.MusicID));
    run().GameOver();
    game.step();
    EXPECT_FALSE(audio().musicPlaying(music.MusicID));
    dieAndRestart();
    EXPECT_TRUE(audio().musicPlaying(music.MusicID));
    run().CompleteLvl();
    game.step();
    EXPECT_FALSE(audio().musicPlaying(music.MusicID));
    ASSERT_NE(level, 0);
    EXPECT_FALSE(audio().musicPlaying(level));  // the level's own track is never started
}

// The track of a run restarted from a checkpoint is where the level's track would be at that
// point of the level, and stays on the run clock.
TEST_F(Practice, TheTrackKeepsToTheCheckpointsTimePlusTheRunClock) {
    loadPractice(5);
    ui().TimeProgress = 1;  // a checkpoint one second in (the test tracks last two)
    auto& music = *game.component<PracticeMusic>("Tune");
    startRun();
    game.step(30);
    // A lambda, since the run clock moves between the two checks. At 0.5 s it gives 60 + 1000 +
    // 500 = 1560 ms, still inside the two-second track.
    auto want = [&] { return 60 + 1000 + run().runClock() * 1000; };
    EXPECT_GT(run().runClock(), 0.4);
    EXPECT_NEAR(audio().musicPositionMs(music.MusicID), want(), anamuz::kMaxDriftMs + 1000.0 / 60);
    // About 1.5 s behind, more than the drift allowed, so that a single frame must bring it back.
    audio().seekMusic(music.MusicID, 100);  // strayed
    game.step();
    EXPECT_NEAR(audio().musicPositionMs(music.MusicID), want(), anamuz::kMaxDriftMs + 1000.0 / 60);
}

// The reduced run controller, alone in a scene (the marker then reports to nobody).
void reducedController(kv::Json& s) {
    auto& run = runtest::objectIn(s, "Run");
    // Only the first component is replaced; the others on Run stay, among them Death, which the
    // test below reads.
    run["components"][0] = {{"type", "GamemanagerPractice"},
                            {"uIManager", "UI:UIManager"},
                            {"player", "Marker"},
                            {"obstaclePrefabs", {"templates/block.json", "templates/block.json", "templates/block.json"}}};
}

TEST_F(Practice, TheReducedControllerPlaysItsTemplatesInOrderModuloTheirNumberFromTheFirstEachRun) {
    load(reducedController);
    auto& reduced = *game.component<GamemanagerPractice>("Run");
    EXPECT_FALSE(GamemanagerPractice::Instance);
    EXPECT_FLOAT_EQ(gravity().x, -55);
    game.press(kRightX, runtest::kMidY);
    // 140 frames are about 2.3 s and give five blocks; with three templates the fourth and fifth
    // wrap round to 0 and 1.
    game.step(140);  // held: the stream starts on the run's first frame
    game.release();
    EXPECT_THAT(spawns(), ElementsAre(0, 1, 2, 0, 1));
    EXPECT_TRUE(reduced.streaming());

    reduced.GameOver();
    EXPECT_EQ(ui().gameState, GameState::GAMEOVER);
    EXPECT_FALSE(reduced.streaming());
    EXPECT_TRUE(reduced.currentBlocks().empty());
    EXPECT_EQ(Death::instance->Deathss, 0);  // it counts no deaths
    // The run has already ended, so neither call acts again, and the trace keeps a single
    // GameOver.
    reduced.GameOver();
    reduced.CompleteLvl();  // guarded: not PLAYING
    EXPECT_THAT(calls(), ElementsAre("GameOver"));

    // RestartGame goes straight to PLAYING, yet no block appears until the press below starts the
    // stream.
    reduced.RestartGame();
    EXPECT_EQ(ui().gameState, GameState::PLAYING);
    game.step();
    EXPECT_TRUE(engine().findGameObjectsWithTag("Obstacle").empty());
    EXPECT_FLOAT_EQ(markerAt().x, 0.415f);
    game.press(kRightX, runtest::kMidY);
    game.step(40);
    EXPECT_THAT(spawns(), ElementsAre(0, 1, 2, 0, 1, 0, 1));  // a new run starts at the first again
    reduced.CompleteLvl();
    EXPECT_EQ(ui().gameState, GameState::GAMEOVER);
    EXPECT_TRUE(panel("Complete").activeSelf());
    EXPECT_THAT(calls(), ElementsAre("GameOver", "CompleteLvl"));
}

TEST_F(Practice, WithBothControllersOnePressStartsOneStream) {
    load([](kv::Json& s) {
        // The lists differ in length so the trace shows whose stream it is: six templates give 0,
        // 1, 2, 3 in 100 frames, where two would give 0, 1, 0, 1.
        runtest::componentIn(s, "Run", "GameManager")["obstaclePrefabs"] =
            kv::Json(std::vector<std::string>(6, "templates/block.json"));
        s["objects"].push_back({{"name", "Reduced"},
                                {"components",
                                 {{{"type", "GamemanagerPractice"},
                                   {"uIManager", "UI:UIManager"},
                                   {"player", "Marker"},
                                   {"obstaclePrefabs", {"templates/block.json", "templates/block.json"}}}}}});
    });
    kv::LogCapture log;
    game.press(kRightX, runtest::kMidY);
    game.step(100);
    game.release();
    EXPECT_THAT(spawns(), ElementsAre(0, 1, 2, 3));  // the level's stream alone
    EXPECT_FALSE(game.component<GamemanagerPractice>("Reduced")->streaming());
    EXPECT_EQ(log.count("GamemanagerPractice: the scene's GameManager runs the stream"), 1);
}

TEST_F(Practice, AnEmptyTemplateListGivesNoBlock) {
    load([](kv::Json& s) {
        reducedController(s);
        // The controller has to be put in first, as this line empties the list it brings along.
        runtest::objectIn(s, "Run")["components"][0]["obstaclePrefabs"] = kv::Json::array();
    });
    game.press(kRightX, runtest::kMidY);
    game.step(40);
    EXPECT_TRUE(spawns().empty());
}

}  // namespace
