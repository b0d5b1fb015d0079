// The practice scenes as shipped (build indices 10 to 14): each against its world's level scene and
// track, and world 1's recorded practice run replayed on the real engine.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "game/GameTypes.h"
#include "game/autoplay/Autopilot.h"
#include "game/levels/Chart.h"
#include "game/progress/Worlds.h"
#include "game/run/GameManager.h"
#include "game/run/PracticeMusic.h"
#include "game/run/PracticePlayer.h"
#include "game/run/UIManager.h"
#include "platform/app/InputScript.h"
#include "platform/core/Log.h"
#include "platform/prefs/Preferences.h"
#include "support/GameData.h"
#include "support/Headless.h"

namespace {

using kvtest::readText;
using kvtest::gameData;

// The worlds whose practice scene is in the build list.
std::vector<const World*> practiced() {
    kv::Json build = kv::Json::parse(readText(gameData() / "build.json"));
    std::vector<const World*> out;
    for (auto& w : kWorlds) {
        size_t index = static_cast<size_t>(w.buildIndex + 5);
        if (index < build["scenes"].size() && build["scenes"][index].is_string() &&
            build["scenes"][index].get<std::string>().find("practice") != std::string::npos)
            out.push_back(&w);
    }
    return out;
}

class PracticeScene : public ::testing::Test {
protected:
    PracticeScene() : game(gameData()) {
        registerGameTypes();
        kv::Log::setStderr(false);
    }
    ~PracticeScene() override { kv::Log::setStderr(true); }
    kv::PrefStore& store() { return game.engine().service<kv::Preferences>()->store(); }
    kvtest::Headless game;
};

// What the practice scene adds to its level scene (tools/practice/make_scene.py), taken out again.
kv::Json withoutPracticeParts(kv::Json scene) {
    auto& objects = scene.at("objects");
    for (size_t i = objects.size(); i-- > 0;) {
        auto& o = objects[i];
        if (o.value("name", "") == "Practice Music") {
            objects.erase(i);
            continue;
        }
        if (!o.contains("set")) continue;
        auto& sets = o["set"];
        for (const char* path : {"Menu/Kicker", "Menu/Title", "Menu/Subtitle", "Complete/Sub"}) sets.erase(path);
        if (sets.contains("") && sets[""].contains("UIManager")) {
            sets[""]["UIManager"].erase("Practice");
            if (sets[""]["UIManager"].empty()) sets[""].erase("UIManager");
            if (sets[""].empty()) sets.erase("");
        }
        if (sets.contains("") && sets[""].contains("GameManager")) {
            auto& manager = sets[""]["GameManager"];
            manager.erase("practice");
            if (manager.contains("obstaclePrefabs") && manager["obstaclePrefabs"].is_object())
                manager["obstaclePrefabs"].erase("practice");
        }
    }
    return scene;
}

// Each practice scene is its world's level scene, with the practice parts: the look, the chart, the
// crystals and their keys are the level's. A level scene that changes needs its practice scene made
// again: tools/practice/make_scene.py N.
TEST_F(PracticeScene, EachIsItsWorldsLevelSceneWithThePracticeParts) {
    for (const World* w : practiced()) {
        SCOPED_TRACE(std::string(w->suffix));
        std::string n = std::to_string(w->number);
        kv::Json level = kv::Json::parse(readText(gameData() / ("scenes/world" + n + ".json")));
        kv::Json practice = kv::Json::parse(readText(gameData() / ("scenes/practice" + n + ".json")));
        EXPECT_EQ(withoutPracticeParts(practice), withoutPracticeParts(level))
            << "scenes/practice" << n << ".json is no longer scenes/world" << n
            << ".json with its practice parts: run tools/practice/make_scene.py " << n;
    }
}

// Each step that starts a section of the track holds a checkpoint, each drop a glitch zone too, and
// the compiled checkpoints carry their step and its time; the level scene has none of them.
TEST_F(PracticeScene, EachPlaysItsWorldsChartWithACheckpointAtEverySectionAndAGlitchAtEveryDrop) {
    auto worlds = practiced();
    ASSERT_FALSE(worlds.empty());
    for (const World* w : worlds) {
        SCOPED_TRACE(std::string(w->suffix));
        std::string chartPath = "levels/world" + std::to_string(w->number) + ".chart";
        levels::Chart chart = levels::parseChart(readText(gameData() / chartPath), chartPath);
        kv::Json piece = kv::Json::parse(readText(std::filesystem::path(KELVANE_TEST_DIR) / "../tools/synth/pieces" /
                                                  (std::string(w->suffix) + ".json")));
        std::map<std::string, bool> sections;  // the label of each section's first step: a drop?
        for (auto& s : piece.at("sections")) {
            std::string label = std::to_string(s.at("bar").get<int>()) + ".1";
            bool found = false;
            for (auto& step : chart.steps) found = found || step.label == label;
            sections[found ? label : chart.steps.front().label] = s.value("name", "") == "drop";
        }
        std::vector<int> checkpointSteps;
        for (size_t i = 0; i < chart.steps.size(); ++i) {
            const auto& step = chart.steps[i];
            auto section = sections.find(step.label);
            bool starts = section != sections.end();
            EXPECT_EQ(step.checkpoint.has_value(), starts) << "step " << step.label;
            EXPECT_EQ(step.glitch.has_value(), starts && section->second) << "step " << step.label;
            if (step.checkpoint) checkpointSteps.push_back(static_cast<int>(i));
        }

        game.load(w->buildIndex);
        auto& level = *game.engine().findObjectOfType<GameManager>();
        std::string gamelevel = level.gamelevel, count = level.count;
        size_t steps = level.obstaclePrefabs.size();
        EXPECT_FALSE(level.obstaclePrefabs.practice);

        game.load(w->buildIndex + 5);
        auto& run = *game.engine().findObjectOfType<GameManager>();
        auto& ui = *game.engine().findObjectOfType<UIManager>();
        EXPECT_TRUE(run.practice);
        EXPECT_TRUE(ui.Practice);
        EXPECT_EQ(run.gamelevel, gamelevel);  // the same crystal keys and world total as the level
        EXPECT_EQ(run.count, count);
        EXPECT_EQ(run.obstaclePrefabs.chart, chartPath);
        EXPECT_TRUE(run.obstaclePrefabs.practice);
        ASSERT_EQ(run.obstaclePrefabs.size(), steps);
        EXPECT_EQ(game.engine().findObjectOfType<PracticeMusic>()->track, w->track);
        ASSERT_NE(game.find("Main Camera L1B"), nullptr);

        for (int i : checkpointSteps) {
            kv::GameObject& step = *run.obstaclePrefabs[static_cast<size_t>(i)].root;
            PracticePlayer* check = nullptr;
            for (auto* child : step.transform().children())
                if (!check) check = child->gameObject().getComponent<PracticePlayer>();
            ASSERT_NE(check, nullptr) << "step " << i;
            EXPECT_EQ(check->index, i);
            EXPECT_FLOAT_EQ(check->TimeProgress, static_cast<float>(i) * chart.wait);
            ASSERT_TRUE(check->CheckPoint);
            auto* anim = check->CheckPoint->getComponent<kv::Animator>();
            ASSERT_NE(anim, nullptr);
            kv::Json controller = kv::Json::parse(readText(gameData() / anim->controller().path));
            bool unlock = false;
            for (auto& state : controller.at("states")) unlock = unlock || state.at("name") == "UnlockCheck";
            EXPECT_TRUE(unlock) << anim->controller().path;
        }
    }
}

// A crystal carried to the finish in practice is saved under the level's key: the level scene
// then leaves it out (and the practice scene too), so it can never count twice towards the total.
TEST_F(PracticeScene, ACrystalSavedInPracticeIsGoneFromTheLevelAndPractice) {
    levels::Chart chart = levels::parseChart(readText(gameData() / "levels/world1.chart"), "levels/world1.chart");
    std::map<int, size_t> stepOf;
    for (size_t i = 0; i < chart.steps.size(); ++i)
        for (auto& c : chart.steps[i].crystals) stepOf[c.index] = i;
    store().setInt("C1G1", 1);
    for (int scene : {5, 10}) {
        SCOPED_TRACE(scene);
        game.load(scene);
        auto& run = *game.engine().findObjectOfType<GameManager>();
        for (int crystal : {1, 2})
            game.engine().instantiate(*run.obstaclePrefabs[stepOf[crystal]].root, kv::Vec3{0, 20, 0});
        game.step(2);
        EXPECT_EQ(game.find("C1G1"), nullptr);
        EXPECT_NE(game.find("C2G1"), nullptr);
    }
}

// World 1's practice run as recorded: it dies after the second checkpoint (the build), starts again
// there (its first block is that step's, the bar at that step's time) and reaches the finish.
TEST_F(PracticeScene, TheRecordedPracticeRunDiesAfterTheSecondCheckpointResumesThereAndFinishes) {
    constexpr int kBuild = 28;  // the step of bar 9, beat 1
    game.load(10);
    std::string script = readText(gameData() / "levels/practice1.solution");
    game.session().play(kv::parseInputScript(script, "levels/practice1.solution"));
    auto& ui = *game.engine().findObjectOfType<UIManager>();
    auto& trace = game.engine().trace();
    float resumedBar = -1;
    game.step();  // the screen controller's first frame sets the panels
    for (int frame = 0; frame < 9000 && !ui.Completelvl->activeInHierarchy(); ++frame) {
        GameState before = ui.gameState;
        game.step();
        if (before == GameState::MENU && ui.gameState == GameState::PLAYING && !trace.eventsOf("call").empty())
            resumedBar = ui.TimeProgress;
    }
    ASSERT_TRUE(ui.Completelvl->activeInHierarchy()) << "the finish was never reached";

    std::vector<long long> deaths, completions;
    for (auto& e : trace.eventsOf("call")) {
        if (e["op"] == "GameOver") deaths.push_back(e["frame"]);
        else if (e["op"] == "CompleteLvl") completions.push_back(e["frame"]);
    }
    ASSERT_EQ(deaths.size(), 1u);
    ASSERT_EQ(completions.size(), 1u);
    auto checkpoints = trace.eventsOf("checkpoint");
    ASSERT_GE(checkpoints.size(), 3u);
    EXPECT_EQ(checkpoints[1]["index"], kBuild);
    EXPECT_LT(checkpoints[1]["frame"].get<long long>(), deaths[0]);
    EXPECT_GT(checkpoints[2]["frame"].get<long long>(), deaths[0]);  // none between the two

    // The run after the death starts at the build, its bar at the build's time.
    long long deathFrame = deaths[0];
    int firstAfter = -1;
    for (auto& e : trace.eventsOf("spawn")) {
        if (e["frame"].get<long long>() <= deathFrame) continue;
        firstAfter = e["template"];
        break;
    }
    EXPECT_EQ(firstAfter, kBuild);
    EXPECT_FLOAT_EQ(resumedBar, kBuild * 0.5f);
}

// Regenerates data/levels/practice1.solution in the source tree (it is not part of the suite):
//   build/test_game_levels --gtest_also_run_disabled_tests --gtest_filter='*RecordWorldOnesPracticeRun'
// The autopilot plays to the second checkpoint; that much of its input is replayed alone, so the
// marker stands still and dies; then the autopilot takes over again, restarts and finishes.
TEST(PracticeRecording, DISABLED_RecordWorldOnesPracticeRun) {
    registerGameTypes();
    std::vector<std::string> lines;
    {
        kvtest::Headless first(gameData());
        autoplay::startAutoplay(first.session());
        first.load(10);
        long long cut = -1;
        for (int f = 0; f < 6000 && cut < 0; ++f) {
            first.step();
            auto passed = first.engine().trace().eventsOf("checkpoint");
            if (passed.size() >= 2) cut = passed[1]["frame"];
        }
        ASSERT_GE(cut, 0);
        for (auto& e : first.engine().trace().eventsOf("input")) {
            std::string line = e["line"];
            bool pressed = !lines.empty() && lines.back().find(" down ") != std::string::npos;
            if (e["frame"].get<long long>() <= cut || (pressed && line.find(" up") != std::string::npos)) lines.push_back(line);
            else break;
        }
    }
    kvtest::Headless second(gameData());
    second.load(10);
    std::string partial;
    for (auto& l : lines) partial += l + "\n";
    second.session().play(kv::parseInputScript(partial, "partial"));
    auto& ui = *second.engine().findObjectOfType<UIManager>();
    second.step();
    for (int f = 0; f < 6000 && ui.gameState != GameState::GAMEOVER; ++f) second.step();
    ASSERT_TRUE(ui.gameOverGui->activeInHierarchy()) << "the marker did not die";
    autoplay::startAutoplay(second.session());
    for (int f = 0; f < 9000 && !ui.Completelvl->activeInHierarchy(); ++f) second.step();
    ASSERT_TRUE(ui.Completelvl->activeInHierarchy());
    std::ofstream out(std::filesystem::path(KELVANE_TEST_DIR) / "../data/levels/practice1.solution");
    out << "# World 1's practice scene: dies after the second checkpoint, restarts there and finishes (docs/practice.md).\n"
           "# One event a line, FRAME down X Y / FRAME up / FRAME key NAME, at 720 x 1280 and 60 frames a second.\n";
    for (auto& l : lines) out << l << "\n";
    for (auto& e : second.engine().trace().eventsOf("input")) out << e["line"].get<std::string>() << "\n";
}

}  // namespace
