// The five worlds as shipped: each chart against its track and its crystal number, each scene with
// its set pieces, and each recorded solution replayed on the real engine with the real data and audio.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <set>

#include "game/GameTypes.h"
#include "game/effects/OnBreak.h"
#include "game/levels/Chart.h"
#include "game/progress/Worlds.h"
#include "game/run/GameManager.h"
#include "game/run/ProgressBar.h"
#include "game/run/UIManager.h"
#include "platform/anim/Animator.h"
#include "platform/app/InputScript.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/Limiter.h"
#include "platform/core/Log.h"
#include "platform/prefs/Preferences.h"
#include "support/GameData.h"
#include "support/Headless.h"
#include "support/TempDir.h"

namespace {

using kvtest::readText;
using kvtest::gameData;

std::string chartPath(const World& w) { return "levels/world" + std::to_string(w.number) + ".chart"; }
levels::Chart chartOf(const World& w) { return levels::parseChart(readText(gameData() / chartPath(w)), chartPath(w)); }

// Where the stream's blocks come from and go: spawned at y = 20, the marker at y = -2.5, and the
// level track started 60 ms in when the run starts.
constexpr double kSpawnY = 20, kMarkerY = -2.5, kTrackLead = 0.06;

class Worlds : public ::testing::TestWithParam<int> {
protected:
    Worlds() {
        registerGameTypes();
        kv::Log::setStderr(false);
        launch();
    }
    // A fresh launch of the game on the test's own store: the replays start from the same engine
    // state (the fixed-step clock's phase included), as the recorded run did.
    kvtest::Headless& game() { return *session; }
    void launch() {
        session.reset();
        session = std::make_unique<kvtest::Headless>(gameData(), 60, store.file("prefs.db"));
    }
    ~Worlds() override { kv::Log::setStderr(true); }
    int prefInt(const std::string& key) { return game().engine().service<kv::Preferences>()->store().getInt(key, 0); }
    // The first object of that name, active or not.
    kv::GameObject* named(const std::string& name) {
        for (auto& o : game().engine().objects())
            if (o->name() == name) return o.get();
        return nullptr;
    }
    // The break piece rides in the gameplay panel, hidden outside a run.
    OnBreak& breakPiece() { return *named("BreakCue")->getComponent<OnBreak>(); }

    // Loads the world and replays its solution; the run's time from start to end, or -1.
    double replay() {
        const World& w = kWorlds[static_cast<size_t>(GetParam() - 1)];
        game().load(w.buildIndex);
        // The script counts frames from the scene's load.
        std::string file = "levels/world" + std::to_string(w.number) + ".solution";
        auto script = kv::parseInputScript(readText(gameData() / file), file);
        for (auto& e : script) e.frame += game().session().frame();
        game().session().play(std::move(script));
        auto& ui = *game().engine().findObjectOfType<UIManager>();
        auto* audio = game().engine().service<kv::Audio>();
        double started = -1;
        for (int frame = 0; frame < 9000; ++frame) {
            game().step();
            // The loudest moments, the pickups over the track, stay under full scale.
            for (float x : audio->headlessOutput()->lastSamples()) peak = std::max(peak, std::abs(x));
            if (started < 0 && ui.gameState == GameState::PLAYING) started = game().engine().time().time;
            if (ui.gameState == GameState::GAMEOVER) return game().engine().time().time - started;
        }
        return -1;
    }
    kv::test::TempDir store;
    std::unique_ptr<kvtest::Headless> session;
    float peak = 0;  // the loudest output sample of the replays
};

TEST_P(Worlds, TheChartRunsAlongTheTrackOnTheBeatAndHoldsTheWorldsCrystals) {
    const World& w = kWorlds[static_cast<size_t>(GetParam() - 1)];
    levels::Chart chart = chartOf(w);
    std::string piece = "../tools/synth/pieces/" + std::string(w.suffix) + ".json";
    kv::Json music = kv::Json::parse(readText(std::filesystem::path(KELVANE_TEST_DIR) / piece));
    double beat = 60.0 / music.at("tempo").get<double>();
    double offset = music.at("offset").get<double>();
    const kv::Json& last = music.at("sections").back();
    int bars = last.at("bar").get<int>() + last.at("bars").get<int>() - 1;
    double trackEnd = offset + bars * 4 * beat;

    // Every step's press falls on the beat its label names: the step lands the level's spawn delay later.
    double travel = (kSpawnY - kMarkerY) / chart.speed;
    for (size_t i = 0; i < chart.steps.size(); ++i) {
        double lands = kTrackLead + travel + static_cast<double>(i) * chart.wait;
        int n = static_cast<int>(std::lround((lands - offset) / beat));
        ASSERT_NEAR(lands, offset + n * beat, 1e-6) << "line " << chart.steps[i].line;
        ASSERT_EQ(chart.steps[i].label, std::to_string(n / 4 + 1) + "." + std::to_string(n % 4 + 1));
    }
    // The finish is the last step and lands within a beat of the end of the music.
    ASSERT_EQ(chart.finishStep(), static_cast<int>(chart.steps.size()) - 1);
    double finishLands = kTrackLead + travel + chart.finishStep() * chart.wait + *chart.steps.back().finish * chart.wait;
    EXPECT_LE(std::abs(finishLands - trackEnd), beat);

    std::set<int> indices;
    for (auto& s : chart.steps)
        for (auto& c : s.crystals) indices.insert(c.index);
    EXPECT_EQ(chart.crystalCount(), w.crystals);
    EXPECT_EQ(static_cast<int>(indices.size()), w.crystals);
    EXPECT_EQ(*indices.begin(), 1);
    EXPECT_EQ(*indices.rbegin(), w.crystals);
    for (auto& s : chart.steps)
        for (auto& b : s.blocks) EXPECT_EQ(b.tag, "Obstacle") << "line " << s.line;
}

TEST_P(Worlds, TheSceneCompilesItsChartAndWiresItsSetPieces) {
    const World& w = kWorlds[static_cast<size_t>(GetParam() - 1)];
    game().load(w.buildIndex);
    game().step();
    auto& run = *game().engine().findObjectOfType<GameManager>();
    EXPECT_EQ(run.gamelevel, w.gemKey);
    EXPECT_EQ(run.count, "/" + std::to_string(w.crystals));
    EXPECT_EQ(run.obstaclePrefabs.size(), chartOf(w).steps.size());
    // Each crystal carries its world's tag, which the marker's pickup sound answers.
    std::string gemTag = "GemL" + std::to_string(w.number) + "B";
    int crystals = 0;
    for (const kv::Template& t : run.obstaclePrefabs)
        for (auto* child : t.root->transform().children()) crystals += child->gameObject().compareTag(gemTag);
    EXPECT_EQ(crystals, w.crystals);

    ASSERT_NE(named("BreakCue"), nullptr);
    OnBreak& piece = breakPiece();
    EXPECT_EQ(piece.key(), w.breakKey);
    ASSERT_TRUE(piece.Break);
    EXPECT_FALSE(piece.Break->activeSelf());  // a fresh store: the break has not been reached
    auto& bar = *game().engine().findObjectOfType<ProgressBar>();
    levels::Chart chart = chartOf(w);
    // The run from its start to the finish's contact with the marker (the finish's and the marker's
    // half heights): what the progress bar counts to.
    EXPECT_GT(run.spawnDelay, 0);
    EXPECT_LT(run.spawnDelay, 0.5 * chart.wait) << "a step lands nearer its own beat than the next";
    double contact = run.spawnDelay + chart.finishStep() * chart.wait + (kSpawnY - kMarkerY - 0.25 - 0.3) / chart.speed;
    EXPECT_NEAR(bar.FinallyCheck, contact, 0.01);
}

TEST_P(Worlds, TheRecordedSolutionCompletesTheWorldWithEveryCrystalAndOnlyOnce) {
    const World& w = kWorlds[static_cast<size_t>(GetParam() - 1)];
    double ran = replay();
    ASSERT_GE(ran, 0) << "the run did not end";
    auto& ui = *game().engine().findObjectOfType<UIManager>();
    ASSERT_TRUE(ui.Completelvl->activeInHierarchy()) << "the run ended without reaching the finish";
    EXPECT_LE(peak, kv::Limiter::kCeiling);
    for (auto& e : game().engine().trace().eventsOf("call")) EXPECT_NE(e["op"], "GameOver");
    EXPECT_EQ(prefInt(std::string(w.gemKey)), w.crystals);
    for (int i = 1; i <= w.crystals; ++i)
        EXPECT_EQ(prefInt("C" + std::to_string(i) + std::string(w.gemKey)), 1) << "crystal " << i;
    // The progress bar is full exactly when the run reaches the finish.
    EXPECT_NEAR(game().engine().findObjectOfType<ProgressBar>()->FinallyCheck, ran, 0.05);
    // The run went through the break and past the gate.
    EXPECT_EQ(prefInt(std::string(w.breakKey)), 1);
    if (w.number > 1) {
        EXPECT_EQ(named("LF")->getComponent<kv::Animator>()->currentState(), "OpenFinish1");
        EXPECT_EQ(game().find("Canvas/Playoff")->getComponent<kv::Animator>()->currentState(), "Playoff");
    }

    // A second visit, a later launch on the same store, finds every crystal saved: the same run
    // adds nothing, and the break shows from the start.
    launch();
    ASSERT_GE(replay(), 0);
    EXPECT_TRUE(game().engine().findObjectOfType<UIManager>()->Completelvl->activeInHierarchy());
    EXPECT_EQ(prefInt(std::string(w.gemKey)), w.crystals);
    EXPECT_TRUE(breakPiece().Break->activeSelf());
}

std::string worldName(const ::testing::TestParamInfo<int>& info) { return "World" + std::to_string(info.param); }

INSTANTIATE_TEST_SUITE_P(Shipped, Worlds, ::testing::Values(1, 2, 3, 4, 5), worldName);

}  // namespace
