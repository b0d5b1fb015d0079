// Cost of one preference write as the game pays it: committed and synced to a real file before the
// call returns. The in-memory store and a read show what the file itself costs.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/prefs/PrefStore.h"

namespace {

namespace fs = std::filesystem;

struct TempFolder {
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "kelvane-bench-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

void BM_PrefWriteIntToFile(benchmark::State& state) {
    TempFolder folder;
    kv::PrefStore store((folder.path / "prefs.db").string());
    std::int32_t i = 0;
    for (auto _ : state) store.setInt("counter", ++i);
}
BENCHMARK(BM_PrefWriteIntToFile)->Unit(benchmark::kMicrosecond);

void BM_PrefWriteFloatToFileAmongManyKeys(benchmark::State& state) {
    TempFolder folder;
    kv::PrefStore store((folder.path / "prefs.db").string());
    for (int k = 0; k < 200; ++k) store.setInt("key " + std::to_string(k), k);
    float f = 0.0f;
    for (auto _ : state) store.setFloat("key 100", f += 0.25f);
}
BENCHMARK(BM_PrefWriteFloatToFileAmongManyKeys)->Unit(benchmark::kMicrosecond);

void BM_PrefWriteIntInMemory(benchmark::State& state) {
    kv::PrefStore store(kv::PrefStore::kMemory);
    std::int32_t i = 0;
    for (auto _ : state) store.setInt("counter", ++i);
}
BENCHMARK(BM_PrefWriteIntInMemory)->Unit(benchmark::kMicrosecond);

void BM_PrefReadInt(benchmark::State& state) {
    kv::PrefStore store(kv::PrefStore::kMemory);
    store.setInt("counter", 3);
    for (auto _ : state) benchmark::DoNotOptimize(store.getInt("counter"));
}
BENCHMARK(BM_PrefReadInt);

}  // namespace
