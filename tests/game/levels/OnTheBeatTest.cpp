// The rhythm of a level on the real engine, data and audio: spawns on their due times at any frame
// rate, the level track on the run clock (also across a pause), and the press on the kick that
// clears each kind of block.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>

#include "game/GameTypes.h"
#include "game/audio/anamuz.h"
#include "game/levels/Chart.h"
#include "game/levels/ChartCompiler.h"
#include "game/run/GameManager.h"
#include "game/run/Obstacle.h"
#include "game/run/Player.h"
#include "game/run/UIManager.h"
#include "platform/core/Log.h"
#include "game/audio/AudioManager.h"
#include "game/autoplay/Autopilot.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "support/GameData.h"
#include "support/Headless.h"

namespace {

using kvtest::readText;

constexpr int kWorld1 = 5;
constexpr double kTrackStartMs = 60;
constexpr double kTravel = 2.25;  // from y = 20 to the marker's row at 10 units a second

class Game {
public:
    explicit Game(double fps = 60) : game_(KELVANE_DATA_DIR, fps) {
        registerGameTypes();
        kv::Log::setStderr(false);
        game_.load(kWorld1);
        game_.step();
    }
    ~Game() { kv::Log::setStderr(true); }

    kv::Engine& engine() { return game_.engine(); }
    GameManager& run() { return *GameManager::Instance.get(); }
    UIManager& ui() { return *UIManager::instance.get(); }
    Player& marker() { return *engine().findObjectOfType<Player>(); }
    anamuz& music() { return *anamuz::Instance(); }
    kvtest::Headless& headless() { return game_; }

    void step(double dt = 0) {
        if (dt > 0) game_.session().step(dt);
        else game_.step();
    }
    // A tap that begins and ends within one frame, on the left or right half.
    void tap(bool right) {
        game_.press(right ? 540 : 180, 300);
        game_.release();
        step();
    }
    void press(bool right) { game_.press(right ? 540 : 180, 300); }
    void release() { game_.release(); }

private:
    kvtest::Headless game_;
};

// ---------------------------------------------------------------- one clock

struct Clock {
    const char* name;
    double fps;
    double jitterMs;
};

class OneClock : public ::testing::TestWithParam<Clock> {};

// The whole of world 1 with a marker that nothing can touch: every spawn within one frame of its due
// time, each block started where it would have fallen by then, the track on the run clock.
TEST_P(OneClock, EverySpawnLandsOnItsDueTimeAndTheTrackKeepsTime) {
    const Clock c = GetParam();
    Game g(c.fps);
    g.marker().gameObject().getComponent<kv::BoxCollider2D>()->setEnabled(false);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> jitter(-c.jitterMs / 1000, c.jitterMs / 1000);
    auto frameTime = [&] { return 1 / c.fps + (c.jitterMs > 0 ? jitter(random) : 0.0); };

    g.tap(true);
    ASSERT_EQ(g.ui().gameState, GameState::PLAYING);
    ASSERT_TRUE(g.run().streaming()) << "the tap starts the stream on its own frame";
    const size_t steps = g.run().obstaclePrefabs.size();
    double due = g.run().spawnDelay, worstLate = 0, worstDrift = 0;
    size_t seen = 0;
    double dt = 1 / c.fps;
    while (seen < steps) {
        ASSERT_LT(g.run().runClock(), steps * 0.5 + 5) << "the stream stalled at step " << seen;
        const auto& blocks = g.run().currentBlocks();
        for (; seen < blocks.size(); ++seen, due += 0.5) {
            double late = g.run().runClock() - due;
            EXPECT_GE(late, -1e-6) << "step " << seen << " came early";
            EXPECT_LE(late, dt + 1e-6) << "step " << seen << " came more than a frame late";
            worstLate = std::max(worstLate, late);
            float y = blocks[seen]->transform().position().y;
            EXPECT_NEAR(y + 10 * late, 20, 1e-3) << "step " << seen << " starts where it would have fallen";
        }
        double drift = std::abs(g.music().positionMs() - (kTrackStartMs + 1000 * g.run().runClock()));
        worstDrift = std::max(worstDrift, drift);
        dt = frameTime();
        g.step(dt);
    }
    EXPECT_LT(worstDrift, 5) << "ms between the track and the run clock";
    RecordProperty("worst_late_ms", std::to_string(worstLate * 1000));
    std::printf("%s: spawns at most %.2f ms late, track within %.3f ms of the run clock\n", c.name, worstLate * 1000,
                worstDrift);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, OneClock,
                         ::testing::Values(Clock{"fps30", 30, 0}, Clock{"fps59_94", 59.94, 0}, Clock{"fps75", 75, 0},
                                           Clock{"fps144", 144, 0}, Clock{"fps165", 165, 0}, Clock{"fps240", 240, 0},
                                           Clock{"fps60jitter4ms", 60, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OneClock, APauseHoldsTheTrackAndTheWaitItInterrupts) {
    Game g;
    g.marker().gameObject().getComponent<kv::BoxCollider2D>()->setEnabled(false);
    g.tap(true);
    // Pause part way through a wait (not on a spawn step), for two seconds.
    for (int i = 0; i < 47; ++i) g.step();
    size_t before = g.run().currentBlocks().size();
    double clockAtPause = g.run().runClock();
    g.ui().ShowPauseMenu();
    g.step();
    double trackAtPause = g.music().positionMs();
    for (int i = 0; i < 120; ++i) g.step();
    EXPECT_EQ(g.run().currentBlocks().size(), before) << "no spawn while paused";
    EXPECT_NEAR(g.run().runClock(), clockAtPause, 1e-9);
    EXPECT_NEAR(g.music().positionMs(), trackAtPause, 0.5) << "the track waits with the blocks";
    g.ui().HidePauseMenu();
    // The interrupted wait keeps what was left of it; afterwards every step is on time again.
    double nextDue = g.run().spawnDelay + 0.5 * static_cast<double>(before);
    while (g.run().currentBlocks().size() == before) g.step();
    EXPECT_NEAR(g.run().runClock(), nextDue, 1.0 / 60 + 1e-6);
    for (int i = 0; i < 600; ++i) {
        g.step();
        EXPECT_NEAR(g.music().positionMs(), kTrackStartMs + 1000 * g.run().runClock(), 5);
    }
}

// ---------------------------------------------------------------- press on the beat

// One block of world 1's own kinds (the chart's @kind lines) alone in a level, and the press that
// clears it: a jump away from the line, or a crossing.
struct Move {
    const char* name;
    const char* step;  // the chart line
    bool pressRight;   // the marker starts on the right
    double beat;       // 0: the block lands on a kick; 0.5: on the off-beat between two
};

std::string chartWith(const std::string& step) {
    std::istringstream world1(readText(std::filesystem::path(KELVANE_DATA_DIR) / "levels/world1.chart"));
    std::string out, line;
    while (std::getline(world1, line))
        if (line.rfind('@', 0) == 0 && line.rfind("@labels", 0) != 0) out += line + "\n";
    return out + ".\n.\n" + step + "\n";
}

class OnTheBeat : public ::testing::TestWithParam<std::tuple<Move, double>> {
protected:
    // One run of the one-block level with a press on the frame whose run clock first reaches the kick
    // plus `offset` seconds; true when the marker is past the block and still playing. The scene is
    // put back with the Retry button's operation for the next try.
    static bool clears(Game& g, const Move& m, double offset) {
        g.tap(true);  // starts the run with a hop that is long over before the block comes
        const double lands = g.run().spawnDelay + 2 * 0.5 + kTravel + m.beat * 0.5;
        const double kick = lands - g.run().spawnDelay;
        bool pressed = false;
        while (g.ui().gameState == GameState::PLAYING && g.run().runClock() < lands + 0.4) {
            if (!pressed && g.run().runClock() + 1e-9 >= kick + offset) {
                g.press(m.pressRight);
                pressed = true;
            } else if (pressed) {
                g.release();
            }
            g.step();
        }
        g.release();
        bool cleared = g.ui().gameState == GameState::PLAYING;
        g.ui().Restart();
        for (int i = 0; i < 3; ++i) g.step();
        return cleared;
    }
};

// Each kind is cleared by a press anywhere within 50 ms of its kick; the window's measured edges go
// to the test's record (docs/levels.md has the table).
TEST_P(OnTheBeat, APressWithinFiftyMillisecondsOfTheKickClears) {
    const auto [move, fps] = GetParam();
    Game g(fps);
    levels::Chart chart = levels::parseChart(chartWith(move.step), "beat.chart");
    g.run().obstaclePrefabs = levels::compileChart(chart, g.engine(), g.headless().scenes(), false);
    const double frame = 1 / fps;
    auto edge = [&](double direction) {
        double last = 0;
        for (int k = 0; k * frame < 0.3; ++k) {
            double offset = direction * k * frame;
            if (!clears(g, move, offset)) return last;
            last = offset;
        }
        return last;
    };
    double early = edge(-1), late = edge(+1);
    RecordProperty("early_ms", std::to_string(early * 1000));
    RecordProperty("late_ms", std::to_string(late * 1000));
    std::printf("%s at %g fps: clears from %+.0f to %+.0f ms around the kick\n", move.name, fps, early * 1000, late * 1000);
    EXPECT_LE(early, -0.050 + 1e-9) << move.name;
    EXPECT_GE(late, 0.050 - 1e-9) << move.name;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, OnTheBeat,
    ::testing::Combine(::testing::Values(Move{"cross_a_wall", "R wall", false, 0}, Move{"jump_a_low_block", "R low", true, 0},
                                         Move{"jump_through_a_gap", "R low, R high, L wall", true, 0},
                                         Move{"cross_an_off_beat_wall", "R wall +0.5", false, 0.5}),
                       ::testing::Values(60.0, 75.0, 144.0)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::to_string(static_cast<int>(std::get<1>(info.param)));
    });

// ---------------------------------------------------------------- smooth motion

// The marker's drawn height (its distance from the line) moves on every frame of a jump, also where
// frames outnumber the 50 physics steps a second; the simulation itself stays on the steps.
TEST(SmoothMotion, TheMarkersDrawnHeightChangesOnEveryFrameOfAJump) {
    for (double fps : {60.0, 75.0, 144.0}) {
        Game g(fps);
        kv::Transform& marker = g.marker().transform();
        for (int i = 0; i < 10; ++i) g.step();  // the marker settles on the line first
        g.tap(true);  // starts the run with a jump
        ASSERT_TRUE(g.marker().inAir) << fps;
        const float rest = marker.position().x;
        float last = marker.drawnPosition().x;
        int frames = 0, repeats = 0;
        bool moving = false;  // from the first physics step of the jump (the press's force waits for it)
        while (g.marker().inAir && frames < 200) {
            g.step();
            ++frames;
            float drawn = marker.drawnPosition().x;
            if (moving && g.marker().inAir && drawn == last) ++repeats;
            moving = moving || marker.position().x != rest;
            last = drawn;
        }
        EXPECT_GT(frames, fps * 0.3) << fps << " fps: a jump lasts about 0.4 s";
        EXPECT_EQ(repeats, 0) << fps << " fps: frames that drew the marker where the last one had";
    }
}

// ---------------------------------------------------------------- every press counts

TEST(EveryPress, ATapWithinOneFrameStartsTheRunItsStreamAndSteers) {
    Game g;
    g.tap(false);  // down and up before the frame reads them
    EXPECT_EQ(g.ui().gameState, GameState::PLAYING);
    EXPECT_TRUE(g.run().streaming());
    EXPECT_EQ(g.marker().side, Player::Side::Left) << "the tap crossed to the left";
    for (int i = 0; i < 10; ++i) g.step();
    g.tap(false);  // on its own half, past the placement's cool-down
    g.step();
    EXPECT_TRUE(g.marker().inAir) << "a one-frame tap jumps";
}

TEST(EveryPress, RetryThenOneTapStartsTheNextRun) {
    Game g;
    g.tap(true);
    g.run().GameOver();
    ASSERT_EQ(g.ui().gameState, GameState::GAMEOVER);
    for (int i = 0; i < 90; ++i) g.step();
    kv::GameObject* retry = g.engine().find("Canvas/GameOver/Retry");
    ASSERT_TRUE(retry);
    kv::Vec2 at = kv::uiFrameOf(*retry).screenRect().center();
    g.headless().press(at.x, at.y);
    g.step();
    g.release();
    g.step();
    ASSERT_EQ(g.ui().gameState, GameState::MENU);
    g.step(); g.step();
    g.tap(true);
    EXPECT_EQ(g.ui().gameState, GameState::PLAYING) << "the first tap after Retry starts the run";
    EXPECT_TRUE(g.run().streaming());
}

// ---------------------------------------------------------------- music that behaves

TEST(Music, OneSongAtATimeAndTheFinishJingleOnce) {
    Game g;
    AudioManager& sound = *AudioManager::Instance();
    g.tap(true);
    g.run().GameOver();
    g.step();
    EXPECT_TRUE(sound.musicSource->isPlaying()) << "the game-over panel plays the menu music";
    g.ui().Restart();
    g.step(); g.step();
    g.tap(true);
    g.step();
    EXPECT_FALSE(sound.musicSource->isPlaying()) << "the run stops it under the level track";
    EXPECT_TRUE(g.engine().service<kv::Audio>()->musicPlaying(g.music().MusicID));
    sound.PlayMusic(sound.Finish);
    EXPECT_FALSE(sound.musicSource->loop());
    sound.PlayMusic(sound.menuMusic);
    EXPECT_TRUE(sound.musicSource->loop());
}

// ---------------------------------------------------------------- crystals

// A crystal taken in a run lost on a block stays out for the rest of the visit, although its step
// is cloned anew each run, and is back at the next load of the scene.
TEST(Crystals, OneTakenInALostRunStaysOutUntilTheSceneIsLoadedAgain) {
    Game g;
    autoplay::startAutoplay(g.headless().session());
    auto takeOne = [&] {
        for (int i = 0; i < 60 * 30 && g.marker().CrystallsCount == 0; ++i) g.step();
        return g.marker().CrystallsCount;
    };
    ASSERT_EQ(takeOne(), 1);
    std::string first = g.marker().CrystallObject.at(0).id;
    int step = g.run().nextTemplate();
    g.run().GameOver();  // the run ends on a block
    // The autopilot restarts and plays on past the crystal's step.
    for (int i = 0; i < 60 * 30 && !(g.ui().gameState == GameState::PLAYING && g.run().nextTemplate() > step + 2); ++i) g.step();
    ASSERT_GT(g.run().nextTemplate(), step + 2);
    EXPECT_EQ(g.engine().find(first), nullptr) << first << " came back in the same visit";
    EXPECT_EQ(g.marker().CrystallsCount, 0);

    g.headless().load(kWorld1);
    g.step();
    ASSERT_EQ(takeOne(), 1);
    EXPECT_EQ(g.marker().CrystallObject.at(0).id, first) << "back at the next load";
}

}  // namespace
