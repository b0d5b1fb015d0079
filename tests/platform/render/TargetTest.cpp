/*
 * Checks image effects, the pool that lends render targets, scaling blits and the window back end,
 * by reading pixels back. The effect tests hand drawWithEffects a callback that draws the picture;
 * the effects then run in array order and the result lands in the target that was current at the
 * call. Borrowed targets must be back in the pool afterwards, which lentCount shows. Tests that
 * expect a log message keep a LogCapture alive and silence stderr around the calls that cause it.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <set>

#include "RenderTestUtil.h"
#include "platform/core/Log.h"
#include "platform/render/ImageEffect.h"
#include "platform/render/RenderTargetPool.h"

namespace kv {
namespace {

// Thin stripes and circles of many colours, so that no 8 x 8 block is plain by accident.
void drawBusyPicture(RenderDevice& device) {
    // The picture depends on nothing but the target's size, so a second call on a target of equal
    // size repeats it exactly. The effect tests need this to compare their output with a reference
    // drawn without effects.
    const PixelSize s = device.targetSize();
    device.clear({0.1f, 0.1f, 0.1f, 1});
    // Stripes are 2 wide and start every 3 pixels, which leaves one column of background between
    // them. The products wrap at 256 to stay valid channel values: at x = 39 red is 273 % 256 =
    // 17.
    for (int x = 0; x < s.w; x += 3)
        device.fillShape(Shape::Rectangle, {float(x), 0, 2, float(s.h)}, {},
                         Color::rgb8((x * 7) % 256, (x * 13) % 256, 200, 255));
    // Only the product wraps, not the sum: in a target 160 wide, i = 8 gives 20 + 184 % 160 = 44.
    // Alpha 200 lets the stripes show through, which adds further colours.
    for (int i = 0; i < 12; ++i)
        device.fillShape(Shape::Circle, Rect::centred(30, 30), {{float(20 + i * 23 % s.w), float(15 + i * 37 % s.h)}},
                         Color::rgb8(255, 40 * i % 256, 0, 200));
}

TEST(RenderEffects, PixelateMakesEightByEightBlocksOfOneSourcePixel) {
    auto device = offscreen(160, 120);
    RenderTargetPool pool(*device);
    drawBusyPicture(*device);
    const PixelImage original = device->readPixels();

    PixelateEffect pixelate;  // block size 8
    ImageEffect* effects[] = {&pixelate};
    drawWithEffects(*device, pool, effects, [&] { drawBusyPicture(*device); });
    const PixelImage out = device->readPixels();

    std::set<std::uint32_t> blockColours;
    for (int by = 0; by < 120; by += 8)
        for (int bx = 0; bx < 160; bx += 8) {
            // The block's first pixel stands for the block. The other pixels must equal it, and at
            // least one pixel of the same block in the original must have had this very colour, so
            // an effect that averages the block would be caught.
            const Color8 c = out.at(bx, by);
            bool uniform = true, fromSource = false;
            for (int y = by; y < by + 8; ++y)
                for (int x = bx; x < bx + 8; ++x) {
                    uniform = uniform && out.at(x, y) == c;
                    fromSource = fromSource || original.at(x, y) == c;
                }
            EXPECT_TRUE(uniform) << "block at " << bx << "," << by;
            EXPECT_TRUE(fromSource) << "block at " << bx << "," << by << " has a colour its pixels lack: " << c;
            blockColours.insert(c.r << 24 | c.g << 16 | c.b << 8 | c.a);
        }
    // There are 20 x 15 = 300 blocks. An output of one flat colour would also be uniform in each
    // block, so the number of different colours is checked as well.
    EXPECT_GT(blockColours.size(), 20u) << "the picture survives, in blocks";
    EXPECT_EQ(pool.lentCount(), 0);
}

TEST(RenderEffects, PixelateReducedSizes) {
    PixelateEffect p;
    // Both sides are divided by the block size of 8, rounding down: 1080 / 8 = 135, 100 / 8 = 12
    // and 30 / 8 = 3. For 5 x 5 the division gives 0, which is raised to 1 because a target needs
    // a positive size.
    EXPECT_EQ(p.reducedSize({1080, 1920}), (PixelSize{135, 240}));
    EXPECT_EQ(p.reducedSize({100, 30}), (PixelSize{12, 3}));
    EXPECT_EQ(p.reducedSize({5, 5}), (PixelSize{1, 1}));
    // A block size of 0 must not reach the division; it acts like 1 and keeps the source size.
    p.blockSize = 0;
    EXPECT_EQ(p.reducedSize({100, 30}), (PixelSize{100, 30}));
    // The fixed resolution wins over the block size, which is still 0 here, and ignores the shape
    // of the source.
    p.useFixedResolution = true;
    EXPECT_EQ(p.reducedSize({1080, 1920}), (PixelSize{480, 640}));
}

TEST(RenderEffects, BlockSizeOneKeepsThePicture) {
    auto device = offscreen(64, 48);
    RenderTargetPool pool(*device);
    drawBusyPicture(*device);
    const PixelImage original = device->readPixels();
    PixelateEffect pixelate;
    // The reduced size now equals the source size, so the picture must come back byte for byte.
    // Filtering or a shift of half a pixel on the way would show up.
    pixelate.blockSize = 1;
    ImageEffect* effects[] = {&pixelate};
    drawWithEffects(*device, pool, effects, [&] { drawBusyPicture(*device); });
    EXPECT_TRUE(device->readPixels().rgba == original.rgba);
}

// Counts its calls and inverts red, to check the chain order and the final destination.
struct InvertRed final : ImageEffect {
    int calls = 0;
    // Copies the source, then covers the destination with opaque red by scaling a unit square to
    // the source's size. The result is therefore red whatever came in.
    void render(RenderDevice& device, RenderTargetPool&, Texture& source, Texture* destination) override {
        ++calls;
        // blit is told its destination, but fillShape draws into the current target. That target
        // has to be switched for the fill and put back afterwards, so that the caller finds it
        // unchanged.
        Texture* keep = device.target();
        device.blit(source, destination);
        device.setTarget(destination);
        device.fillShape(Shape::Rectangle, {0, 0, 1, 1}, {{0, 0}, {float(source.width()), float(source.height())}},
                         {1, 0, 0, 1});
        device.setTarget(keep);
    }
};

TEST(RenderEffects, EffectsChainIntoTheTargetThatWasCurrent) {
    auto device = offscreen(32, 32);
    RenderTargetPool pool(*device);
    auto into = device->createTarget(32, 32, ScaleMode::Nearest);
    device->setTarget(into.get());
    InvertRed first;
    PixelateEffect pixelate;
    ImageEffect* effects[] = {&first, &pixelate};
    // The callback paints blue, the first effect turns that into red, and pixelating plain red
    // leaves it red. Red in the end thus shows that the first effect ran after the drawing and
    // that its output was passed on.
    drawWithEffects(*device, pool, effects, [&] { device->clear({0, 0, 1, 1}); });
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(device->target(), into.get());
    EXPECT_EQ(device->readPixels().at(10, 10), (Color8{255, 0, 0, 255}));
    // A null target selects the device's own output. Nothing has drawn there, so its pixels still
    // have alpha 0.
    device->setTarget(nullptr);
    EXPECT_EQ(device->readPixels().at(10, 10), (Color8{0, 0, 0, 0})) << "the screen was left alone";
    EXPECT_EQ(pool.lentCount(), 0);
}

TEST(RenderTargets, BlitScalesNearestOrLinear) {
    auto device = offscreen(64, 16);
    auto small = device->createTarget(2, 1, ScaleMode::Nearest);
    device->setTarget(small.get());
    device->clear({0, 0, 0, 1});
    // Leaves one black texel and one white one. Spread over 64 columns they get 32 each, so with
    // nearest sampling the step falls between columns 31 and 32.
    device->fillShape(Shape::Rectangle, {1, 0, 1, 1}, {}, {1, 1, 1, 1});
    device->setTarget(nullptr);

    device->blit(*small, nullptr, ScaleMode::Nearest);
    PixelImage img = device->readPixels();
    std::set<int> levels;
    for (int x = 0; x < 64; ++x) levels.insert(img.at(x, 8).r);
    EXPECT_EQ(levels, (std::set<int>{0, 255}));
    EXPECT_EQ(img.at(31, 8).r, 0);
    EXPECT_EQ(img.at(32, 8).r, 255);

    // The mode given to blit decides, not the Nearest the texture was created with. The texel
    // centres land at x = 16 and x = 48, and the columns between them form the ramp.
    device->blit(*small, nullptr, ScaleMode::Linear);
    img = device->readPixels();
    levels.clear();
    for (int x = 0; x < 64; ++x) levels.insert(img.at(x, 8).r);
    EXPECT_GT(levels.size(), 10u) << "a ramp between the two texels";
}

TEST(RenderTargets, PoolReusesReleasedTargetsAndFreesIdleOnes) {
    auto device = offscreen(16, 16);
    // With a limit of 2 a released target outlives two endFrame calls and is freed by the third.
    RenderTargetPool pool(*device, 2);
    Texture* a = pool.get(40, 30, ScaleMode::Linear);
    ASSERT_TRUE(a);
    Texture* b = pool.get(40, 30, ScaleMode::Nearest);
    EXPECT_NE(a, b) << "a lent target is not lent twice";
    pool.release(a);
    // b is still lent, so the pool returns a, which has the right size. It was created as Linear
    // and is switched to Nearest: the scale mode plays no part in the match.
    Texture* c = pool.get(40, 30, ScaleMode::Nearest);
    EXPECT_EQ(c, a);
    EXPECT_EQ(c->scaleMode(), ScaleMode::Nearest);
    // This target is not released in the test. It makes the third lent one here and is the one
    // still counted at the end.
    EXPECT_NE(pool.get(41, 30, ScaleMode::Linear), a) << "sizes match exactly";
    EXPECT_EQ(pool.lentCount(), 3);

    pool.release(b);
    pool.release(c);
    for (int frame = 0; frame < 2; ++frame) pool.endFrame();
    EXPECT_EQ(pool.idleCount(), 2);
    pool.endFrame();
    EXPECT_EQ(pool.idleCount(), 0);
    EXPECT_EQ(pool.lentCount(), 1) << "lent targets are never freed";

    LogCapture log;
    Log::setStderr(false);
    // c was given back and has since been freed, so the pointer is no more than an address.
    // release may compare it with its records but must not read through it.
    pool.release(c);
    EXPECT_EQ(pool.get(0, 10, ScaleMode::Linear), nullptr);
    Log::setStderr(true);
    EXPECT_TRUE(log.contains("had not lent"));
    EXPECT_TRUE(log.contains("positive size"));
}

TEST(RenderTargets, ImagesAreNotTargetsAndTexturesMayOutliveTheDevice) {
    auto device = offscreen(16, 16);
    PixelImage one(1, 1);
    auto image = device->createTexture(one);
    LogCapture log;
    Log::setStderr(false);
    device->setTarget(image.get());
    Log::setStderr(true);
    EXPECT_EQ(device->target(), nullptr);
    EXPECT_TRUE(log.contains("cannot be a render target"));
    // The device goes first while the texture is still held, so the texture's own clean-up has to
    // cope with a device that no longer exists.
    device.reset();
    image.reset();  // frees nothing twice (the sanitizer build would say)
}

TEST(RenderWindow, WindowBackEndDrawsAtTheOutputSize) {
    // SDL chooses its video driver during initialisation, so the hint has to come before it.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no dummy video driver: " << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("test", 0, 0, 48, 32, SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
    ASSERT_TRUE(window) << SDL_GetError();
    {
        // The enclosing block ends the device's life before SDL_DestroyWindow below takes away the
        // window it draws to.
        Log::setStderr(false);
        auto device = WindowRenderDevice::create(window);
        Log::setStderr(true);
        ASSERT_TRUE(device);
        EXPECT_FALSE(device->offscreen());
        EXPECT_EQ(device->outputSize(), (PixelSize{48, 32}));
        device->clear({0, 0, 0, 1});
        device->fillShape(Shape::Circle, Rect::centred(20, 20), {{24, 16}}, {0, 1, 0, 1});
        // Read before present, since SDL does not promise what the back buffer holds afterwards.
        const PixelImage img = device->readPixels();
        EXPECT_EQ(img.at(24, 16), (Color8{0, 255, 0, 255}));
        EXPECT_EQ(img.at(2, 2), kBlack);
        device->present();
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace kv
