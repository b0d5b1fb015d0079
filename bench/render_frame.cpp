// One frame at 1080 x 1920 on the offscreen (software) back end: 1,000 shapes, a screenful of UI
// images and texts, and the same frame through the pixelate effect. One shape in four is translucent.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/ImageEffect.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderTargetPool.h"
#include "platform/render/TextRenderer.h"

namespace {

using namespace kv;

// Times a software-drawn frame in four forms: shapes alone, UI alone, both, and both through the
// pixelate effect. The four benchmarks share one lazily built scene holding the device, the random
// shapes, the panel texture and the labels. Each iteration clears, draws and presents, so the cost
// of a whole frame is counted. The effect version hands its clear and draws to drawWithEffects as
// a callback and closes the pool's frame after presenting.
struct ShapeDraw {
    Shape shape;
    Rect local;
    Transform2D transform;
    Color color;
};

// Member order matters: pool and text are initialised from *device, so device must be declared
// above them, and it is destroyed after them.
struct Scene {
    std::unique_ptr<OffscreenRenderDevice> device = OffscreenRenderDevice::create(1080, 1920);
    RenderTargetPool pool{*device};
    TextRenderer text{*device};
    std::shared_ptr<Texture> panel;
    std::vector<ShapeDraw> shapes;
    std::vector<std::string> labels;

    Scene() {
        // A fixed seed repeats the same shapes from run to run, so timings stay comparable.
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> u(0, 1);
        const Shape kinds[] = {Shape::Rectangle, Shape::RoundedRectangle, Shape::Circle, Shape::Triangle, Shape::Diamond};
        // Shape kind cycles by 5 and alpha by 4, so the mix repeats every 20 shapes and each kind
        // gets 50 translucent ones out of 200, with alpha from 0.5 to 0.9.
        for (int i = 0; i < 1000; ++i)
            shapes.push_back({kinds[i % 5], Rect::centred(20 + 100 * u(rng), 20 + 100 * u(rng)),
                              {{1080 * u(rng), 1920 * u(rng)}, {1, 1}, 360 * u(rng)},
                              {u(rng), u(rng), u(rng), i % 4 ? 1.0f : 0.5f + 0.4f * u(rng)}});
        PixelImage img(128, 128);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x)
                img.set(x, y, {std::uint8_t(x * 2), std::uint8_t(y * 2), 180, std::uint8_t(x < 4 || y < 4 ? 255 : 220)});
        panel = device->createTexture(img);
        for (int i = 0; i < 60; ++i) labels.push_back("SCORE " + std::to_string(1000 + i * 37));
    }

    void drawShapes() {
        for (const auto& s : shapes) device->fillShape(s.shape, s.local, s.transform, s.color, 12);
    }

    // A grid of 6 x 10 panels with a label each, a radial and a bar fill in every row.
    void drawUi() {
        for (int row = 0; row < 10; ++row) {
            for (int col = 0; col < 6; ++col) {
                // The last panel starts at 900, 1712 and ends at 1060, 1882, inside the 1080 x
                // 1920 target.
                const Rect r{20.0f + col * 176, 20.0f + row * 188, 160, 170};
                device->drawImage(*panel, r, {}, {1, 1, 1, 0.9f});
                const TextStyle style{22 + col * 2, {1, 1, 1, 1}, HAlign::Centre, VAlign::Bottom};
                text.draw(labels[row * 6 + col], r, style);
            }
            device->drawFilledImage(panel.get(), {960, 40.0f + row * 188, 100, 100}, {}, {1, 0.8f, 0.2f, 1},
                                    {FillMethod::Radial360, FillOrigin::Top, 0.1f * row, true});
            // The bar starts where the panel ends, 20 + 170 = 190 in row 0, and its height of 12
            // fits the 18 left before the next row.
            device->drawFilledImage(nullptr, {20, 190.0f + row * 188, 1040, 12}, {}, {0.2f, 1, 0.4f, 1},
                                    {FillMethod::Horizontal, FillOrigin::Left, 0.1f * row});
        }
        text.draw("Kelvane", {0, 0, 1080, 1920}, {96, {1, 1, 1, 0.8f}, HAlign::Centre, VAlign::Middle});
    }
};

Scene& scene() {
    // Built on the first call, which each benchmark makes before its loop, so the set-up is not
    // timed.
    static Scene s;
    return s;
}

void BM_Shapes1000(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        s.device->clear({0.1f, 0.1f, 0.15f, 1});
        s.drawShapes();
        s.device->present();
    }
}
BENCHMARK(BM_Shapes1000)->Unit(benchmark::kMillisecond);

void BM_UiScreen(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        s.device->clear({0.1f, 0.1f, 0.15f, 1});
        s.drawUi();
        s.device->present();
    }
}
BENCHMARK(BM_UiScreen)->Unit(benchmark::kMillisecond);

void BM_FullFrame(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        s.device->clear({0.1f, 0.1f, 0.15f, 1});
        s.drawShapes();
        s.drawUi();
        s.device->present();
    }
}
BENCHMARK(BM_FullFrame)->Unit(benchmark::kMillisecond);

void BM_FullFramePixelated(benchmark::State& state) {
    Scene& s = scene();
    PixelateEffect pixelate;
    ImageEffect* effects[] = {&pixelate};
    for (auto _ : state) {
        drawWithEffects(*s.device, s.pool, effects, [&] {
            s.device->clear({0.1f, 0.1f, 0.15f, 1});
            s.drawShapes();
            s.drawUi();
        });
        s.device->present();
        // The pool outlives the loop, so its frame is ended on each pass.
        s.pool.endFrame();
    }
}
BENCHMARK(BM_FullFramePixelated)->Unit(benchmark::kMillisecond);

}  // namespace
