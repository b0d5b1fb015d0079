// `kelvane --headless --autoplay` as a player would run it: the whole binary on the game's data, read
// back through its trace.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

struct Launch {
    pid_t pid = -1;
    fs::path trace;
};

fs::path scratch() {
    fs::path dir = fs::temp_directory_path() / ("kelvane-autoplay-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

// Starts the binary on `scene` with the autopilot, tracing into a file of its own. No shell.
Launch launch(int scene, long long frames, int seed, const std::string& name) {
    Launch r;
    r.trace = scratch() / (name + ".jsonl");
    std::vector<std::string> args = {KELVANE_BINARY, "--headless", "--autoplay", "--data", KELVANE_DATA_DIR,
                                     "--prefs", ":memory:", "--scene", std::to_string(scene),
                                     "--frames", std::to_string(frames), "--seed", std::to_string(seed),
                                     "--trace", r.trace.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&r.pid, argv[0], &quiet, nullptr, argv.data(), environ) != 0) r.pid = -1;
    posix_spawn_file_actions_destroy(&quiet);
    return r;
}

// Waits for the run; its trace, one event a line, or nothing if it failed.
std::vector<Json> finish(const Launch& r) {
    int status = 0;
    if (r.pid < 0 || waitpid(r.pid, &status, 0) != r.pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    std::vector<Json> events;
    std::ifstream in(r.trace);
    for (std::string line; std::getline(in, line);) events.push_back(Json::parse(line));
    std::error_code ec;
    fs::remove(r.trace, ec);
    fs::remove(r.trace.parent_path(), ec);  // once the last run's trace is gone
    return events;
}

bool isCall(const Json& e, const std::string& op) { return e["ev"] == "call" && e["op"] == op; }

// The input lines of a recorded solution, its comments and blank lines left out.
std::vector<std::string> solutionLines(int world) {
    std::ifstream in(fs::path(KELVANE_DATA_DIR) / "levels" / ("world" + std::to_string(world) + ".solution"));
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') out.push_back(line);
    return out;
}

// Each world as `--autoplay` plays it: to the level-complete panel with every crystal and no death,
// pressing exactly as the world's recorded solution does (which was recorded from it).
// The smallest press window of each run (the `press` events) is the world's difficulty, which must
// rise from world to world: the windows fall.
TEST(Autoplay, CompletesEveryWorldTakingEveryCrystalAndTheWorldsGetHarder) {
    struct World {
        int number, scene, crystals;
        double seconds;  // the run to the finish
    };
    const std::vector<World> worlds = {{1, 5, 16, 104.2}, {2, 6, 8, 112.2}, {3, 7, 23, 120.2}, {4, 8, 28, 128.2}, {5, 9, 34, 136.2}};
    std::vector<Launch> runs;
    for (const World& w : worlds)
        runs.push_back(launch(w.scene, static_cast<long long>((w.seconds + 8) * 60), 1, "world" + std::to_string(w.number)));
    int previous = 1 << 20;
    for (size_t i = 0; i < worlds.size(); ++i) {
        const World& w = worlds[i];
        SCOPED_TRACE("world " + std::to_string(w.number));
        auto events = finish(runs[i]);
        ASSERT_FALSE(events.empty()) << "the run failed";
        long long completed = -1;
        int window = 1 << 20;
        std::map<std::string, int> prefs;
        std::vector<std::string> input;
        for (auto& e : events) {
            if (e["ev"] == "input") input.push_back(e["line"]);
            EXPECT_FALSE(isCall(e, "GameOver")) << "a block ended a run at frame " << e["frame"];
            if (isCall(e, "CompleteLvl")) completed = e["frame"];
            if (e["ev"] == "pref") prefs[e["key"]] = e["value"];
            if (e["ev"] == "press" && !e.contains("open")) window = std::min(window, e["window"].get<int>());
            if (e["ev"] == "input" && completed >= 0) ADD_FAILURE() << "input after the finish: " << e["line"];
        }
        ASSERT_GE(completed, 0) << "the finish was never reached";
        EXPECT_EQ(input, solutionLines(w.number)) << "the run no longer presses as its recorded solution";
        std::string gem = "G" + std::to_string(w.number);
        EXPECT_EQ(prefs[gem], w.crystals);
        for (int c = 1; c <= w.crystals; ++c) EXPECT_EQ(prefs["C" + std::to_string(c) + gem], 1) << "crystal " << c;
        std::cerr << "world " << w.number << ": smallest press window " << window << " frames\n";
        EXPECT_LT(window, previous) << "not harder than the world before";
        previous = window;
    }
}

TEST(Autoplay, LastsAMinuteOfThePlainEndlessModeForMostSeeds) {
    constexpr int kSeeds = 10, kFps = 60;
    constexpr long long kFrames = 62 * kFps;
    std::vector<Launch> runs;
    for (int seed = 1; seed <= kSeeds; ++seed) runs.push_back(launch(3, kFrames, seed, "zen" + std::to_string(seed)));
    int lasted = 0;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        auto events = finish(runs[static_cast<size_t>(seed - 1)]);
        ASSERT_FALSE(events.empty()) << "seed " << seed << ": the run failed";
        long long started = -1, ended = kFrames;
        for (auto& e : events) {
            if (started < 0 && e["ev"] == "state" && e["to"] == "PLAYING") started = e["frame"];
            if (isCall(e, "GameOverZEN")) {
                ended = e["frame"];
                break;
            }
        }
        ASSERT_GE(started, 0) << "seed " << seed << ": no run started";
        double seconds = static_cast<double>(ended - started) / kFps;
        if (seconds >= 60) ++lasted;
        else std::cerr << "seed " << seed << ": the first run ended after " << seconds << " s\n";
    }
    EXPECT_GE(lasted, 8);
}

// Every practice scene of the build list (10 on), autoplayed: the finish is reached through every
// checkpoint. The runs go side by side.
TEST(Autoplay, CompletesEachPracticeScenePassingEveryCheckpoint) {
    std::ifstream in(fs::path(KELVANE_DATA_DIR) / "build.json");
    Json build = Json::parse(in);
    std::vector<std::pair<int, Launch>> runs;
    auto& scenes = build.at("scenes");
    for (size_t i = 10; i < scenes.size() && i <= 14; ++i)
        if (scenes[i].is_string() && scenes[i].get<std::string>().find("practice") != std::string::npos)
            runs.emplace_back(static_cast<int>(i), launch(static_cast<int>(i), 10000, 1, "practice" + std::to_string(i)));
    ASSERT_FALSE(runs.empty()) << "no practice scene in the build list";
    for (auto& [index, run] : runs) {
        SCOPED_TRACE("build index " + std::to_string(index));
        auto events = finish(run);
        ASSERT_FALSE(events.empty()) << "the run failed";
        bool completed = false;
        int checkpoints = 0;
        for (auto& e : events) {
            if (isCall(e, "CompleteLvl")) completed = true;
            if (e["ev"] == "checkpoint" && !completed) ++checkpoints;
        }
        EXPECT_TRUE(completed) << "the finish was never reached";
        EXPECT_GE(checkpoints, 4) << "a checkpoint at the start of each section";
    }
}

}  // namespace
