// One frame drawn through the scene: a camera, 1,000 sprite renderers, offscreen at 1080 × 1920.
#include <benchmark/benchmark.h>

#include "platform/app/Session.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderers.h"

namespace {

void BM_DrawThousandSprites(benchmark::State& state) {
    kv::SessionOptions o;
    o.dataDir = "/nonexistent";
    o.width = 1080;
    o.height = 1920;
    kv::Session session(o);
    auto& engine = session.engine();
    auto& cam = engine.createObject("camera");
    cam.transform().setPosition({0, 0, -10});
    cam.addComponent<kv::Camera>().orthographicSize = 8;
    kv::Shape shapes[] = {kv::Shape::Rectangle, kv::Shape::RoundedRectangle, kv::Shape::Circle, kv::Shape::Triangle,
                          kv::Shape::Diamond};
    for (int i = 0; i < 1000; ++i) {
        auto& o = engine.createObject("s" + std::to_string(i));
        o.transform().setPosition({(i % 25) * 0.36f - 4.4f, (i / 25) * 0.4f - 8, 0});
        o.transform().setLocalEulerAngles({0, 0, static_cast<float>(i * 7 % 90)});
        auto& r = o.addComponent<kv::SpriteRenderer>();
        r.sprite.name = kv::EnumNames<kv::Shape>::names[static_cast<size_t>(shapes[i % 5])];
        r.size = {0.3f, 0.3f};
        r.tint = {static_cast<float>(i % 7) / 7, 0.5f, 1, i % 4 == 0 ? 0.5f : 1.0f};
    }
    auto& g = session.graphics();
    for (auto _ : state) {
        g.device().setTarget(nullptr);
        g.drawFrame();
        g.device().present();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawThousandSprites)->Unit(benchmark::kMillisecond);

}  // namespace
