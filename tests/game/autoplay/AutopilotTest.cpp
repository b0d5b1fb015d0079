// The autopilot in a running session on the game's data: how it starts, restarts and resumes runs,
// and that the input it traces replays the same run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/GameTypes.h"
#include "game/autoplay/Autopilot.h"
#include "game/run/GameManager.h"
#include "game/run/UIManager.h"
#include "platform/app/InputScript.h"
#include "platform/core/Log.h"
#include "support/Headless.h"

namespace {

constexpr int kZen = 3, kWorld1 = 5;

class Pilot : public ::testing::Test {
protected:
    // The game member is built before this body runs, so the types are registered after the
    // session exists but before fly() loads a scene that uses them.
    Pilot() : game(KELVANE_DATA_DIR) {
        registerGameTypes();
        kv::Log::setStderr(false);
    }
    ~Pilot() override { kv::Log::setStderr(true); }

    void fly(int scene) {
        game.load(scene);
        autoplay::startAutoplay(game.session());
    }
    // Found afresh on each call, so no test holds a pointer across a restart. The scene must
    // contain a UIManager.
    UIManager& ui() { return *game.engine().findObjectOfType<UIManager>(); }
    std::vector<std::string> inputLines() {
        std::vector<std::string> out;
        for (auto& e : game.engine().trace().eventsOf("input")) out.push_back(e["line"]);
        return out;
    }
    // Returns the frame of the first matching event in trace order, or -1 if there is none. An
    // empty key accepts any event of that kind.
    long long firstFrame(const std::string& ev, const std::string& key = "", const std::string& value = "") {
        for (auto& e : game.engine().trace().eventsOf(ev))
            if (key.empty() || e[key] == value) return e["frame"];
        return -1;
    }
    kvtest::Headless game;
};

TEST_F(Pilot, ItStartsARunWithATapHeldLongEnoughForTheStreamToStartWithIt) {
    fly(kZen);
    game.step(60);
    long long playing = firstFrame("state", "to", "PLAYING");
    ASSERT_GT(playing, 0);
    // The stream starts in the run's first frame; its first block is due the level's spawn delay on.
    auto* run = game.engine().findObjectOfType<GameManager>();
    ASSERT_TRUE(run);
    // The run's first frame counts towards the delay, hence the 1 taken off: 0.5 s gives
    // ceil(29.999999) - 1 = 29. The small subtraction keeps a product just above a whole number
    // from costing an extra frame, and a zero delay gives -1, which is raised to 0 below.
    long long delayFrames = static_cast<long long>(std::ceil(run->spawnDelay * 60 - 1e-6)) - 1;
    EXPECT_EQ(firstFrame("spawn"), playing + std::max(0LL, delayFrames));
    auto lines = inputLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_THAT(lines[0], ::testing::StartsWith(std::to_string(playing) + " down 180 "));
    // The press is held for two frames; a release on the next frame would fail here.
    EXPECT_EQ(lines[1], std::to_string(playing + 2) + " up");
}

TEST_F(Pilot, AfterAGameOverItPressesRAndStartsAgain) {
    fly(kWorld1);
    game.step(60);
    ASSERT_EQ(ui().gameState, GameState::PLAYING);
    game.engine().findObjectOfType<GameManager>()->GameOver();
    ASSERT_EQ(ui().gameState, GameState::GAMEOVER);
    long long over = game.engine().time().frameCount;
    game.step(120);
    EXPECT_EQ(ui().gameState, GameState::PLAYING);
    auto calls = game.engine().trace().eventsOf("call");
    bool restarted = false;
    // Only a Restart later than the forced game over counts.
    for (auto& c : calls) restarted = restarted || (c["op"] == "Restart" && c["frame"] > over);
    EXPECT_TRUE(restarted);  // through the restart button that R clicks
    EXPECT_THAT(inputLines(), ::testing::Contains(::testing::HasSubstr("keydown R")));
}

TEST_F(Pilot, APausedRunIsResumedAndNoPressLandsOnAButton) {
    fly(kZen);
    game.step(60);
    ui().ShowPauseMenu();
    game.step(100);
    EXPECT_EQ(ui().gameState, GameState::PAUSED) << "it reads the pause panel for two seconds";
    // 140 frames in all, past the 120 that make two seconds; the check at 100 was still short of
    // them.
    game.step(40);
    EXPECT_EQ(ui().gameState, GameState::PLAYING);
    EXPECT_THAT(inputLines(), ::testing::Contains(::testing::HasSubstr("down ")));
    game.step(1200);
    // This reads the whole trace, so it relies on the test's own direct ShowPauseMenu call leaving
    // no call event, while a button click does leave one.
    for (auto& c : game.engine().trace().eventsOf("call"))
        EXPECT_NE(c["op"], "ShowPauseMenu") << "a press hit the pause button at frame " << c["frame"];
}

// What the run did, leaving out the autopilot's own lines and the log.
std::vector<kv::Json> outcome(kv::Engine& engine) {
    std::vector<kv::Json> out;
    // The replay runs without an autopilot to write such events, so keeping them would make equal
    // runs compare as different.
    for (auto& e : engine.trace().events())
        if (e["ev"] != "input" && e["ev"] != "press" && e["ev"] != "log") out.push_back(e);
    return out;
}

TEST(PilotReplay, ItsTracedInputReplaysTheSameRun) {
    registerGameTypes();
    kv::Log::setStderr(false);
    std::string script;
    std::vector<kv::Json> flown;
    {
        kvtest::Headless game(KELVANE_DATA_DIR);
        game.load(kZen);
        autoplay::startAutoplay(game.session());
        game.step(1500);
        int lines = 0;
        for (auto& e : game.engine().trace().eventsOf("input")) {
            script += e["line"].get<std::string>() + "\n";
            ++lines;
        }
        // Guards against a nearly empty script, with which the comparison would prove little.
        ASSERT_GT(lines, 20);
        flown = outcome(game.engine());
    }
    kvtest::Headless replay(KELVANE_DATA_DIR);
    replay.load(kZen);
    // Set before the first step, so the script's frame stamps count from the same start as the
    // flight's. Both runs take 1500 steps because their event lists are compared whole.
    replay.session().play(kv::parseInputScript(script, "traced"));
    replay.step(1500);
    EXPECT_EQ(outcome(replay.engine()), flown);
    kv::Log::setStderr(true);
}

}  // namespace
