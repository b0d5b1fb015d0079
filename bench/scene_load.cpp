// World 1's scene loaded from cold: a fresh session (no clip, template or texture cached), the load
// and its first frame. The data folder is the one beside the binary (build/data), or $KELVANE_DATA_DIR.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "game/GameTypes.h"
#include "platform/app/Session.h"
#include "platform/core/Log.h"

namespace {

std::filesystem::path dataDir() {
    if (const char* d = std::getenv("KELVANE_DATA_DIR")) return d;
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "data";
}

void BM_World1ColdLoad(benchmark::State& state) {
    registerGameTypes();
    kv::Log::setStderr(false);
    kv::SessionOptions o;
    o.dataDir = dataDir();
    o.seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        auto session = std::make_unique<kv::Session>(o);
        state.ResumeTiming();
        session->scenes().loadSceneNow(5);
        session->step();
        state.PauseTiming();
        session.reset();
        state.ResumeTiming();
    }
    kv::Log::setStderr(true);
}
BENCHMARK(BM_World1ColdLoad)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
