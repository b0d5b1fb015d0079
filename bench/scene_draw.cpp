// One frame drawn through the scene: a camera, 1,000 sprite renderers, offscreen at 1080 × 1920.
#include <benchmark/benchmark.h>

#include "platform/app/Session.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderers.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

// Times drawing alone for a scene of 1,000 sprites, with argument 1 adding a canvas of 80 panels
// over them. The scene is built in code, and one engine tick runs before the loop. The loop then
// only draws and presents, with no further ticks, so component updates are not part of the time.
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
        // 25 columns by 40 rows, the integer division picking the row: sprite 999 is column 24,
        // row 39, at x 4.24 and y 7.6.
        o.transform().setPosition({(i % 25) * 0.36f - 4.4f, (i / 25) * 0.4f - 8, 0});
        o.transform().setLocalEulerAngles({0, 0, static_cast<float>(i * 7 % 90)});
        auto& r = o.addComponent<kv::SpriteRenderer>();
        // The enum value is the index into the name table, so the names must keep the enum's
        // order.
        r.sprite.name = kv::EnumNames<kv::Shape>::names[static_cast<size_t>(shapes[i % 5])];
        r.size = {0.3f, 0.3f};
        r.tint = {static_cast<float>(i % 7) / 7, 0.5f, 1, i % 4 == 0 ? 0.5f : 1.0f};
    }
    if (state.range(0)) {  // a full UI over it: 60 panels with a label each and 20 fill bars
        auto& canvas = engine.createObject("canvas");
        canvas.addComponent<kv::Canvas>();
        for (int i = 0; i < 80; ++i) {
            auto& panel = engine.createObject("panel" + std::to_string(i));
            panel.transform().setParent(&canvas.transform(), false);
            auto& rect = panel.addComponent<kv::RectTransform>();
            // Four columns by 20 rows centred on zero: x runs from -255 to 255 and y from -570 to
            // 570. The 170 by 60 pitch leaves gaps around panels of 160 by 54.
            rect.setAnchoredPosition({(i % 4) * 170.0f - 255, (i / 4) * 60.0f - 570});
            rect.setSizeDelta({160, 54});
            auto& image = panel.addComponent<kv::Image>();
            image.setColor({0.2f, 0.6f, 0.4f, 0.9f});
            // Panels 60 to 79 become bars and skip the label below, so the text count stays at 60.
            if (i >= 60) {
                image.setType(kv::ImageType::Filled);
                image.setFillMethod(kv::FillMethod::Horizontal);
                image.setFillAmount(0.6f);
                continue;
            }
            auto& label = engine.createObject("label" + std::to_string(i));
            label.transform().setParent(&panel.transform(), false);
            auto& lr = label.addComponent<kv::RectTransform>();
            lr.setSizeDelta({160, 54});
            auto& text = label.addComponent<kv::Text>();
            text.setText("Level " + std::to_string(i));
            text.setFontSize(28);
            text.setAlignment(kv::TextAnchor::MiddleCenter);
        }
    }
    engine.tick(1.0 / 60);
    auto& g = session.graphics();
    for (auto _ : state) {
        g.device().setTarget(nullptr);
        g.drawFrame();
        g.device().present();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawThousandSprites)->Arg(0)->Arg(1)->ArgName("ui")->Unit(benchmark::kMillisecond);

}  // namespace
