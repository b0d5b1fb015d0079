#include <benchmark/benchmark.h>

#include "platform/core/Log.h"

static void BM_LogWithoutStderr(benchmark::State& state) {
    kv::Log::setStderr(false);
    for (auto _ : state) kv::Log::info("bench: line");
    kv::Log::setStderr(true);
}
BENCHMARK(BM_LogWithoutStderr);
