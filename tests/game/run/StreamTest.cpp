// The run controller: the block stream, the speed-mode ramp, the outcomes and the scene reset.
#include <gmock/gmock.h>

#include "game/run/LevelScene.h"
#include "game/run/Obstacle.h"

using runtest::kRightX;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::Lt;
using ::testing::SizeIs;

namespace {

class Stream : public runtest::Level {
protected:
    std::vector<long long> spawnFrames() {
        std::vector<long long> out;
        for (auto& e : engine().trace().eventsOf("spawn")) out.push_back(e["frame"]);
        return out;
    }
    kv::GameObject& templateRoot() { return *run().obstaclePrefabs.at(0).root; }
    void setRun(kv::Json& s, const char* field, kv::Json value) { runtest::componentIn(s, "Run", "GameManager")[field] = value; }
};

TEST_F(Stream, AHeldPressStartsTheStreamAndEachWaitIsHalfASecond) {
    load();
    game.press(kRightX, runtest::kMidY);
    game.step();
    long long first = game.session().frame() - 1;
    game.release();
    game.step(100);
    EXPECT_THAT(spawns(), ElementsAre(0, 1, 2));
    // 0.5 s at 60 frames a second on the run clock, which counts the frame of the press: the first
    // block starts that frame's fall down the field, and the next is due 29 frames later.
    EXPECT_THAT(spawnFrames(), ElementsAre(first, first + 29, first + 59));
    EXPECT_TRUE(run().streaming());  // the level ran out of templates; the run goes on
    for (auto& block : run().currentBlocks()) EXPECT_FLOAT_EQ(block->getComponent<Obstacle>()->speed, 10);
    EXPECT_EQ(ui().gameState, GameState::PLAYING);
}

class SlowFrames : public runtest::Level {
protected:
    SlowFrames() : Level(20) {}
};

TEST_F(SlowFrames, WaitsAreRealSecondsWhateverTheFrameRate) {
    load();
    game.press(kRightX, runtest::kMidY);
    game.step(25);
    std::vector<long long> frames;
    for (auto& e : engine().trace().eventsOf("spawn")) frames.push_back(e["frame"]);
    ASSERT_THAT(frames, SizeIs(3));
    EXPECT_EQ(frames[1] - frames[0], 9);  // 0.5 s at 20 frames a second, the press's frame counted
    EXPECT_EQ(frames[2] - frames[1], 10);
}

TEST_F(Stream, ZenPicksTemplatesAtRandomAndNeverRunsOut) {
    load([&](kv::Json& s) { setRun(s, "Zen", true); });
    game.press(kRightX, runtest::kMidY);
    game.step(30 * 12 - 1);
    auto picked = spawns();
    ASSERT_THAT(picked, SizeIs(12));
    EXPECT_THAT(picked, Each(Lt(3)));
    EXPECT_NE(std::count(picked.begin(), picked.end(), picked[0]), 12);
}

TEST_F(Stream, AnEmptyTemplateListSpawnsNothing) {
    load([&](kv::Json& s) { setRun(s, "obstaclePrefabs", kv::Json::array()); });
    game.press(kRightX, runtest::kMidY);
    game.step(40);
    EXPECT_TRUE(spawns().empty());
    EXPECT_EQ(ui().gameState, GameState::PLAYING);
}

TEST_F(Stream, SpeedModeRampsWaitAndSpeedWhileTheRunLasts) {
    load([&](kv::Json& s) {
        setRun(s, "SpeedZen", true);
        setRun(s, "startTimeBetweenObstacles", 1);
        setRun(s, "startObstacleSpeed", 8);
    });
    game.press(kRightX, runtest::kMidY);
    game.step(60);  // the ramp runs from the frame the run starts: 60 frames are one second
    EXPECT_NEAR(run().currentTimeBetweenObstacles, 1 - 1.0 / 130, 1e-5);
    EXPECT_NEAR(run().currentObstacleSpeed, 8 + 1.0 / 15, 1e-5);

    ui().ShowPauseMenu();  // scaled: the pause freezes the ramp
    game.step(60);
    EXPECT_NEAR(run().currentObstacleSpeed, 8 + 1.0 / 15, 1e-5);
    ui().HidePauseMenu();

    ui().IsGame = false;  // the ramp follows IsGame, not the state
    game.step(60);
    EXPECT_NEAR(run().currentObstacleSpeed, 8 + 1.0 / 15, 1e-5);
}

TEST_F(Stream, WithDefaultStartValuesTheWaitDoesNotRampButTheSpeedStopsAtItsBound) {
    load([&](kv::Json& s) {
        setRun(s, "SpeedZen", true);
        setRun(s, "startObstacleSpeed", 19.99);
    });
    game.press(kRightX, runtest::kMidY);
    game.step(120);
    EXPECT_FLOAT_EQ(run().currentTimeBetweenObstacles, 0.5f);
    EXPECT_GE(run().currentObstacleSpeed, 20);
    EXPECT_LT(run().currentObstacleSpeed, 20 + 1.0f / 15 / 60 + 1e-5f);  // passes by less than a frame's step
}

TEST_F(Stream, GameOverZENSetsNewStartValuesForLaterStreams) {
    load([&](kv::Json& s) {
        setRun(s, "Zen", true);
        setRun(s, "SpeedZen", true);
    });
    game.press(kRightX, runtest::kMidY);
    game.step();
    EXPECT_NEAR(run().currentObstacleSpeed, 10, 0.01);
    game.step(30);
    run().GameOverZEN();
    EXPECT_EQ(ui().gameState, GameState::MENU);
    EXPECT_FALSE(ui().IsGame);
    EXPECT_FALSE(run().streaming());
    game.step();  // the press still held starts the next endless run at once
    EXPECT_EQ(ui().gameState, GameState::MENU);  // not a new press edge
    game.release();
    game.step();
    game.press(kRightX, runtest::kMidY);
    game.step();
    EXPECT_EQ(ui().gameState, GameState::PLAYING);
    EXPECT_NEAR(run().currentTimeBetweenObstacles, 1, 0.01);
    EXPECT_NEAR(run().currentObstacleSpeed, 8, 0.01);
}

TEST_F(Stream, OutcomesActOnlyWhilePlayingAndOncePerRun) {
    load();
    run().GameOver();
    run().CompleteLvl();
    run().GameOverZEN();
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(ui().gameState, GameState::MENU);

    startRun();
    run().GameOver();
    run().GameOver();
    run().CompleteLvl();
    EXPECT_THAT(calls(), ElementsAre("GameOver"));
    EXPECT_EQ(game.component<Death>("Run")->Deathss, 1);
    EXPECT_FALSE(run().streaming());
    auto spawned = spawns().size();
    game.step(90);
    EXPECT_EQ(spawns().size(), spawned);  // the stream ended
    game.step();
    EXPECT_EQ(game.component<kv::Animator>("Glitch")->currentState(), "GOG");
}

TEST_F(Stream, CompletingTheLevelShowsItsPanelAndCountsNoDeath) {
    load();
    startRun();
    run().CompleteLvl();
    EXPECT_THAT(calls(), ElementsAre("CompleteLvl"));
    EXPECT_EQ(ui().gameState, GameState::GAMEOVER);
    EXPECT_TRUE(panel("Complete").activeSelf());
    EXPECT_EQ(game.component<Death>("Run")->Deathss, 0);
    game.step();
    EXPECT_EQ(game.component<kv::Animator>("Complete")->currentState(), "CL2");
}

TEST_F(Stream, ClearSceneRemovesBlocksAndPutsTheMarkerBackOnTheRight) {
    load();
    startRun();
    game.step(60);  // the first press jumped; now it has landed
    game.press(runtest::kLeftX, runtest::kMidY);
    game.step();
    EXPECT_EQ(marker().side, Player::Side::Left);
    EXPECT_EQ(gravity().x, 55);
    EXPECT_FALSE(engine().findGameObjectsWithTag("Obstacle").empty());
    game.release();
    run().ClearScene();
    game.step();
    EXPECT_TRUE(engine().findGameObjectsWithTag("Obstacle").empty());
    EXPECT_EQ(marker().side, Player::Side::Right);
    EXPECT_NEAR(markerAt().x, 0.415f, 1e-3);
    EXPECT_FLOAT_EQ(markerAt().y, -2.5f);
    EXPECT_EQ(gravity().x, -55);
    EXPECT_EQ(gravity().y, 0);
}

TEST_F(Stream, ALevelRunStartsAtZeroAndAfterRestartAtA) {
    load([&](kv::Json& s) { setRun(s, "a", 2); });
    startRun();
    game.step(40);
    EXPECT_THAT(spawns(), ElementsAre(0, 1));
    run().GameOver();
    ui().Restart();
    tap(kRightX);  // clears `clicked`
    startRun();
    game.step(40);
    EXPECT_THAT(spawns(), ElementsAre(0, 1, 2));
}

// A pause longer than a wait used to end the stream with `spawning` still set, so no stream came
// back for the rest of the visit. The wait it interrupts keeps what was left of it.
TEST_F(Stream, APauseLongerThanAWaitResumesTheStreamWithTheRestOfItsWait) {
    load([&](kv::Json& s) { setRun(s, "Zen", true); });
    startRun();  // the press's frame and one more
    game.step(10);  // 12 of the wait's 30 frames gone
    ui().ShowPauseMenu();
    game.step(200);
    EXPECT_THAT(spawns(), SizeIs(1));
    ui().HidePauseMenu();
    game.step(17);
    EXPECT_THAT(spawns(), SizeIs(1));
    game.step();
    EXPECT_THAT(spawns(), SizeIs(2));
    game.step(30);
    EXPECT_THAT(spawns(), SizeIs(3));
}

TEST_F(Stream, RestartAfterALongPauseGivesTheNextRunAFreshStream) {
    load();
    startRun();
    ui().ShowPauseMenu();
    game.step(100);
    ui().Restart();
    EXPECT_FALSE(run().streaming());
    tap(kRightX);
    startRun();
    game.step(5);
    EXPECT_THAT(spawns(), ElementsAre(0, 0));
}

TEST_F(Stream, ARestartedRunHasOneStreamEvenWhenTheOldWaitWasNotOver) {
    load([&](kv::Json& s) { setRun(s, "Zen", true); });
    startRun();
    game.step(5);
    ui().Restart();
    tap(kRightX);
    startRun();  // within the old step's wait
    game.step(100);
    auto frames = spawnFrames();
    ASSERT_GE(frames.size(), 4u);
    // After each run's first block (due on the press's frame), one every 30 frames.
    for (size_t i = 3; i < frames.size(); ++i) EXPECT_EQ(frames[i] - frames[i - 1], 30);
    EXPECT_EQ(frames[2] - frames[1], 29);
}

TEST_F(Stream, BlocksFallBySpeedAndLeaveBelowTheFieldEvenWhilePaused) {
    load();
    startRun();
    game.step();
    auto* block = engine().findWithTag("Obstacle");
    ASSERT_NE(block, nullptr);
    float y = block->transform().position().y;
    game.step(30);
    EXPECT_NEAR(block->transform().position().y, y - 10 * 0.5f, 1e-3);
    EXPECT_EQ(block->transform().position().z, 0);

    ui().ShowPauseMenu();
    kv::Ref<kv::GameObject> low = engine().instantiate(templateRoot(), kv::Vec3{0, -59, 0});
    kv::Ref<kv::GameObject> lower = engine().instantiate(templateRoot(), kv::Vec3{0, -61, 0});
    game.step(2);
    EXPECT_FALSE(lower);  // the first check runs at once
    low->transform().setPosition({0, -60.5f, 0});
    game.step(30);
    EXPECT_FALSE(low);
}

}  // namespace
