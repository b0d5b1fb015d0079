// The per-frame cost of a level: world 1's scene with every one of its 205 steps live and falling,
// a frame of world 1 as the autopilot plays it, and the autopilot's look-ahead alone.
// The data folder is the one beside the binary (build/data), or $KELVANE_DATA_DIR.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "game/GameTypes.h"
#include "game/autoplay/Autopilot.h"
#include "game/run/GameManager.h"
#include "game/run/Obstacle.h"
#include "platform/app/Session.h"
#include "platform/core/Log.h"

namespace {

std::filesystem::path dataDir() {
    if (const char* d = std::getenv("KELVANE_DATA_DIR")) return d;
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "data";
}

kv::SessionOptions options() {
    kv::SessionOptions o;
    o.dataDir = dataDir();
    o.seed = 1;
    return o;
}

constexpr int kWorld1 = 5;

// All 205 steps of the chart spawned at once, 5 units apart from the bottom of the field upwards,
// falling at speed 10: about 560 moving colliders and 1,000 objects.
void BM_World1AllBlocks(benchmark::State& state) {
    registerGameTypes();
    kv::Log::setStderr(false);
    kv::Session session(options());
    session.scenes().loadSceneNow(kWorld1);
    session.step();
    auto& engine = session.engine();
    auto& run = *engine.findObjectOfType<GameManager>();
    float y = -50;
    for (const kv::Template& t : run.obstaclePrefabs) {
        auto& block = engine.instantiate(*t.root, kv::Vec3{0, y, 0});
        block.getComponent<Obstacle>()->speed = 10;
        y += 5;
    }
    session.step();
    for (auto _ : state) session.step();
    state.counters["objects"] = static_cast<double>(engine.objects().size());
    kv::Log::setStderr(true);
}
// 300 frames: the blocks fall 50 units, so the field stays full.
BENCHMARK(BM_World1AllBlocks)->Iterations(300)->Unit(benchmark::kMicrosecond);

// Frames of a real run: the autopilot plays world 1 from its start (its look-ahead included).
void BM_World1Autoplayed(benchmark::State& state) {
    registerGameTypes();
    kv::Log::setStderr(false);
    kv::Session session(options());
    session.scenes().loadSceneNow(kWorld1);
    autoplay::startAutoplay(session);
    for (int i = 0; i < 2000; ++i) session.step();  // into the drop, where the chart is busiest
    for (auto _ : state) session.step();
    kv::Log::setStderr(true);
}
BENCHMARK(BM_World1Autoplayed)->Iterations(1200)->Unit(benchmark::kMicrosecond);

// The look-ahead for one frame: a gap to jump, a wall beyond it and a crystal in the air.
void BM_LookAhead(benchmark::State& state) {
    autoplay::Situation s;
    float y = -1.5f;
    for (int i = 0; i < 6; ++i, y += 5) {
        s.hazards.push_back({0.1f, 0.8f, y, y + 1, 10});
        s.hazards.push_back({2.2f, 3.8f, y, y + 1, 10});
        s.hazards.push_back({-3.8f, -0.1f, y, y + 1, 10});
        s.crystals.push_back({1.2f, 1.7f, y + 2.5f, y + 3, 10});
    }
    autoplay::LookAhead lookAhead;  // as the autopilot keeps it, from frame to frame
    for (auto _ : state) benchmark::DoNotOptimize(lookAhead.plan(s));
}
BENCHMARK(BM_LookAhead)->Unit(benchmark::kMicrosecond);

}  // namespace
