// Ticks a scene of 10,000 objects, each with a per-frame callback and a live routine.
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace {

// Times the engine's tick over 10,000 objects and, separately, one log call. Each object's
// component nudges its own transform every tick and starts a routine that keeps waiting and
// waking. One untimed tick comes first so the starts stay out of the measurement.
class Busy : public kv::Component {
public:
    float phase = 0;
    int wakes = 0;
    void start() override { startRoutine(loop(), "loop"); }
    void update() override {
        phase += engine().time().deltaTime;
        kv::Vec3 p = transform().localPosition();
        p.y -= 0.01f;
        transform().setLocalPosition(p);
    }
    kv::Routine loop() {
        while (true) {
            // The loop has no exit, so the routine stays live however many ticks run.
            co_await kv::waitRealSeconds(0.05);
            ++wakes;
        }
    }
};

void BM_TickTenThousandObjects(benchmark::State& state) {
    kv::TypeRegistry::instance().add<Busy>("Busy");
    kv::Engine engine;
    for (int i = 0; i < 10000; ++i) engine.createObject("o" + std::to_string(i)).addComponent<Busy>();
    engine.tick(1.0 / 60);  // first frame: every start
    for (auto _ : state) engine.tick(1.0 / 60);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TickTenThousandObjects)->Unit(benchmark::kMillisecond);

void BM_LogWithoutStderr(benchmark::State& state) {
    // The setting is static and outlives this benchmark, so it is put back after the loop.
    kv::Log::setStderr(false);
    for (auto _ : state) kv::Log::info("bench: line");
    kv::Log::setStderr(true);
}
BENCHMARK(BM_LogWithoutStderr);

}  // namespace
