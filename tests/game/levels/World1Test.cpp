// World 1 as shipped: its chart against its track, its scene, and its recorded solution replayed on
// the real engine with the real data and audio.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <set>

#include "game/GameTypes.h"
#include "game/levels/Chart.h"
#include "game/run/GameManager.h"
#include "game/run/ProgressBar.h"
#include "game/run/UIManager.h"
#include "platform/app/InputScript.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioOutput.h"
#include "platform/core/Log.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/Image.h"
#include "support/Headless.h"

namespace {

std::filesystem::path gameData() { return KELVANE_DATA_DIR; }

std::string readText(const std::filesystem::path& p) {
    std::ifstream in(p);
    EXPECT_TRUE(in) << p;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

levels::Chart world1() {
    return levels::parseChart(readText(gameData() / "levels/world1.chart"), "levels/world1.chart");
}

// Where the stream's blocks come from and go: spawned at y = 20, the marker at y = -2.5, and the
// level track started 60 ms in when the run starts.
constexpr double kSpawnY = 20, kMarkerY = -2.5, kTrackLead = 0.06;

TEST(World1, TheChartRunsAlongTheTrackAndHoldsItsSixteenCrystals) {
    levels::Chart chart = world1();
    kv::Json piece = kv::Json::parse(readText(std::filesystem::path(KELVANE_TEST_DIR) / "../tools/synth/pieces/L1B.json"));
    double beat = 60.0 / piece.at("tempo").get<double>();
    double offset = piece.at("offset").get<double>();
    const kv::Json& last = piece.at("sections").back();
    int bars = last.at("bar").get<int>() + last.at("bars").get<int>() - 1;
    double trackEnd = offset + bars * 4 * beat;

    // A step's press falls on the beat its label names: the step lands the level's spawn delay later.
    double travel = (kSpawnY - kMarkerY) / chart.speed;
    kv::Json run = kv::Json::parse(readText(gameData() / "templates/level/run.json"));
    double delay = run.at("components").at(0).at("spawnDelay").get<double>();
    EXPECT_GT(delay, 0);
    EXPECT_LT(delay, 0.5 * beat) << "a step lands nearer its own beat than the next";
    for (size_t i = 0; i < chart.steps.size(); i += 37) {
        double lands = kTrackLead + travel + static_cast<double>(i) * chart.wait;
        int n = static_cast<int>(std::lround((lands - offset) / beat));
        EXPECT_NEAR(lands, offset + n * beat, 1e-6);
        EXPECT_EQ(chart.steps[i].label, std::to_string(n / 4 + 1) + "." + std::to_string(n % 4 + 1));
    }
    // The finish is the last step, and its beat is the one the music ends on.
    ASSERT_EQ(chart.finishStep(), static_cast<int>(chart.steps.size()) - 1);
    double finishLands = kTrackLead + travel + chart.finishStep() * chart.wait;
    EXPECT_NEAR(finishLands, trackEnd, 1e-6);

    std::set<int> indices;
    for (auto& s : chart.steps)
        for (auto& c : s.crystals) indices.insert(c.index);
    EXPECT_EQ(chart.crystalCount(), 16);
    EXPECT_EQ(indices.size(), 16u);
    EXPECT_EQ(*indices.begin(), 1);
    EXPECT_EQ(*indices.rbegin(), 16);
    for (auto& s : chart.steps)
        for (auto& b : s.blocks) EXPECT_EQ(b.tag, "Obstacle") << "line " << s.line;
}

class Scene : public ::testing::Test {
protected:
    Scene() : game(gameData()) {
        registerGameTypes();
        kv::Log::setStderr(false);
    }
    ~Scene() override { kv::Log::setStderr(true); }
    int prefInt(const std::string& key) { return game.engine().service<kv::Preferences>()->store().getInt(key, 0); }
    kvtest::Headless game;
};

TEST_F(Scene, TheRecordedSolutionCompletesWorldOneWithEveryCrystal) {
    game.load(5);
    auto& run = *game.engine().findObjectOfType<GameManager>();
    EXPECT_EQ(run.gamelevel, "G1");
    EXPECT_EQ(run.count, "/16");
    EXPECT_EQ(run.obstaclePrefabs.size(), world1().steps.size());

    std::string script = readText(gameData() / "levels/world1.solution");
    game.session().play(kv::parseInputScript(script, "levels/world1.solution"));
    auto& ui = *game.engine().findObjectOfType<UIManager>();
    double started = -1, ended = -1;
    float peak = 0, limiterGain = 1;
    auto* audio = game.engine().service<kv::Audio>();
    for (int frame = 0; frame < 6600 && ended < 0; ++frame) {
        game.step();
        // The loudest moments, the pickups over the track, stay under full scale.
        for (float x : audio->headlessOutput()->lastSamples()) peak = std::max(peak, std::abs(x));
        limiterGain = std::min(limiterGain, audio->mixer().limiterGain());
        if (started < 0 && ui.gameState == GameState::PLAYING) started = game.engine().time().time;
        if (ui.gameState == GameState::GAMEOVER) ended = game.engine().time().time;
    }
    ASSERT_GE(ended, 0) << "the run did not end";
    EXPECT_LE(peak, kv::Limiter::kCeiling);
    RecordProperty("peak_dbfs", std::to_string(20 * std::log10(peak)));
    RecordProperty("limiter_gain_db", std::to_string(20 * std::log10(limiterGain)));
    std::printf("world 1 replay: output peak %.2f dBFS, deepest limiting %.2f dB\n", 20 * std::log10(peak),
                20 * std::log10(limiterGain));
    ASSERT_TRUE(ui.Completelvl->activeInHierarchy()) << "the run ended without reaching the finish";
    EXPECT_FALSE(ui.gameOverGui->activeInHierarchy());
    for (auto& e : game.engine().trace().eventsOf("call")) EXPECT_NE(e["op"], "GameOver");

    EXPECT_EQ(prefInt("G1"), 16);
    for (int i = 1; i <= 16; ++i) EXPECT_EQ(prefInt("C" + std::to_string(i) + "G1"), 1) << "crystal " << i;

    // The progress bar is full exactly when the run reaches the finish.
    auto& bar = *game.engine().findObjectOfType<ProgressBar>();
    EXPECT_NEAR(bar.FinallyCheck, ended - started, 0.05);
}

// What happens when the recorded solution is replayed, pinned: a hash of every trace event, from the
// scene's load to two seconds after the finish. An optimisation must leave it alone; a change of
// behaviour updates the value, with the reason in the commit. The trace holds game time only; a
// field that ever carries wall-clock time belongs in kWallClockFields.
TEST_F(Scene, TheRecordedSolutionLeavesThePinnedTrace) {
    const std::set<std::string> kWallClockFields = {};
    game.load(5);
    game.session().play(kv::parseInputScript(readText(gameData() / "levels/world1.solution"), "levels/world1.solution"));
    auto& ui = *game.engine().findObjectOfType<UIManager>();
    int after = -1;
    for (int frame = 0; frame < 7200 && after != 0; ++frame) {
        game.step();
        if (after < 0 && ui.Completelvl->activeInHierarchy()) after = 120;
        if (after > 0) --after;
    }
    ASSERT_EQ(after, 0) << "the run never reached the finish";

    std::uint64_t hash = 1469598103934665603ull;  // FNV-1a, 64 bits
    auto& events = game.engine().trace().events();
    for (kv::Json e : events) {
        for (auto& f : kWallClockFields) e.erase(f);
        for (unsigned char c : e.dump() + "\n") hash = (hash ^ c) * 1099511628211ull;
    }
    EXPECT_EQ(hash, 0xe593148395e4b819ull) << "the replay of world 1 changed: " << events.size() << " events, hash 0x" << std::hex
                            << hash;
}

}  // namespace
