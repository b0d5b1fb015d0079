/*
 * Loads whole scenes into a headless game, draws a frame and compares pixels with the colours the
 * scene should show there. Most tests draw once and look at many points of one image; pixel()
 * draws anew for each point, for tests that change the camera in between. The frame is 720 x 1280
 * pixels.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/render/Camera.h"
#include "platform/render/CameraEffect.h"
#include "platform/render/ImageFile.h"
#include "support/Headless.h"

namespace {
constexpr int kDrawScene = 4;

// The casts are needed because braces do not allow narrowing an int.
kv::Color8 rgb(int r, int g, int b) { return {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), 255}; }

// Pixel rows count from the top; world y up maps to smaller rows.
kv::Color8 pixel(kvtest::Headless& game, int x, int yFromTop) {
    auto& g = game.session().graphics();
    g.device().setTarget(nullptr);
    // Drawn on each call, so a change made to the camera just before is visible in the result.
    g.drawFrame();
    return g.device().readPixels().at(x, yFromTop);
}
}  // namespace

TEST(SceneDraw, CamerasDrawRenderersInSortingOrderWithTheirColours) {
    kvtest::Headless game;
    game.load(kDrawScene);
    // The view starts 5 units high either side of the centre, so a unit is 1280 / 10 = 128 pixels.
    // The circle at (-2, 3) is at 360 - 256 = 104 and 640 - 384 = 256.
    struct Case {
        int x, y;
        kv::Color8 want;
        const char* what;
    } cases[] = {
        {360, 640, rgb(255, 0, 0), "red square at the centre"},
        {424, 576, rgb(255, 255, 0), "yellow square drawn over it (higher sorting order)"},
        {104, 256, rgb(0, 255, 0), "green circle at (-2, 3)"},
        {616, 1024, rgb(0, 0, 255), "diamond lit by its glow colour"},
        {616 + 60, 1024 + 60, rgb(0x10, 0x20, 0x40), "background beside the diamond's tip"},
        {20, 20, rgb(0x10, 0x20, 0x40), "background in the corner (the hidden object is not drawn)"},
    };
    auto& g = game.session().graphics();
    g.drawFrame();
    auto image = g.device().readPixels();
    for (auto& c : cases) EXPECT_EQ(image.at(c.x, c.y), c.want) << c.what;
}

TEST(SceneDraw, MovingTheCameraAndItsSizeMovesTheView) {
    kvtest::Headless game;
    game.load(kDrawScene);
    auto* cam = kv::Camera::main();
    ASSERT_NE(cam, nullptr);
    // The camera now stands over the green circle, which moves from (104, 256) to the middle of
    // the picture.
    cam->transform().setPosition({-2, 3, -10});
    EXPECT_EQ(pixel(game, 360, 640), rgb(0, 255, 0));
    cam->orthographicSize = 10;  // twice the view: the green circle shrinks to 64 px across
    // With a radius of 32 pixels, 28 is inside and 40 outside. At the former size the radius was
    // 64 and both would be green.
    EXPECT_EQ(pixel(game, 360 + 28, 640), rgb(0, 255, 0));
    EXPECT_EQ(pixel(game, 360 + 40, 640), rgb(0x10, 0x20, 0x40));
}

TEST(SceneDraw, PixelateEffectOnACameraMakesEightPixelBlocks) {
    kvtest::Headless game;
    game.load(kDrawScene);
    kv::Camera::main()->gameObject().addComponent<kv::PixelateImageEffect>().blockSize = 8;
    auto& g = game.session().graphics();
    g.drawFrame();
    auto image = g.device().readPixels();
    int mixed = 0;
    for (int by = 0; by < 1280 / 8; ++by)
        for (int bx = 0; bx < 720 / 8; ++bx) {
            auto first = image.at(bx * 8, by * 8);
            // i walks the 64 pixels of a block row by row: i = 13 is column 5, row 1. Any pixel
            // unlike the block's top left one adds 1.
            for (int i = 0; i < 64; ++i) mixed += !(image.at(bx * 8 + i % 8, by * 8 + i / 8) == first);
        }
    EXPECT_EQ(mixed, 0);
    // A blank picture would also have no mixed blocks, so this makes sure the scene is still
    // drawn.
    EXPECT_EQ(image.at(104, 256), rgb(0, 255, 0));
}

TEST(SceneDraw, HeadlessScreenshotIsWrittenForTheAskedFrame) {
    auto path = std::filesystem::temp_directory_path() / ("kelvane-shot-" + std::to_string(::getpid()) + ".png");
    {
        kvtest::Headless game;
        game.load(kDrawScene);
        game.session().graphics().requestScreenshot(path.string(), 2);
        // Two steps are not enough for frame 2; the file appears with the third, as when frames
        // count from 0.
        game.step(2);
        EXPECT_FALSE(std::filesystem::exists(path));
        game.step(1);
    }
    ASSERT_TRUE(std::filesystem::exists(path));
    std::string error;
    auto image = kv::readImageFile(path.string(), error);
    // Removed before the remaining checks, so a failure there leaves no file behind; the image is
    // already in memory.
    std::filesystem::remove(path);
    ASSERT_TRUE(image) << error;
    ASSERT_EQ(image->width, 720);
    EXPECT_EQ(image->at(360, 640), rgb(255, 0, 0));
}

TEST(SceneDraw, DemoSceneDrawsPixelatedWorldUnderTheUi) {
    kvtest::Headless game;
    game.load(5);
    game.step(61);  // the bar's fill animation is half way after one second
    auto& g = game.session().graphics();
    g.drawFrame();
    auto image = g.device().readPixels();
    struct Case {
        int x, y;
        kv::Color8 want;
        const char* what;
    } cases[] = {
        {168, 384, rgb(0x33, 0xcc, 0xff), "the block"},
        {168, 768, rgb(0x66, 0xff, 0x99), "the orb"},
        {552, 512, rgb(0xff, 0xdd, 0x33), "the gem"},
        {412, 960, rgb(0xff, 0x33, 0x66), "the marker"},
        {560, 800, rgb(0x80, 0x40, 0xff), "the spike lit by its glow"},
        {600, 250, rgb(0x1a, 0x10, 0x30), "the background"},
        {100, 1176, rgb(0xff, 0x99, 0x00), "the bar's filled half"},
        {600, 1176, rgb(0x1a, 0x10, 0x30), "the bar's empty half"},
        {250, 1080, rgb(0x22, 0xaa, 0x66), "the button"},
    };
    for (auto& c : cases) EXPECT_EQ(image.at(c.x, c.y), c.want) << c.what;
    int white = 0;  // the title's letters
    // Counts pure white along row 120 only. The low limit of 20 shows that text is there without
    // fixing the shape of the letters.
    for (int x = 200; x < 520; ++x) white += image.at(x, 120) == rgb(255, 255, 255);
    EXPECT_GT(white, 20);
    int mixed = 0;  // below the title and above the button only the pixelated camera shows
    // Block rows 25 to 124, which are pixel rows 200 to 999.
    for (int by = 200 / 8; by < 1000 / 8; ++by)
        for (int bx = 0; bx < 720 / 8; ++bx)
            for (int i = 0; i < 64; ++i) mixed += !(image.at(bx * 8 + i % 8, by * 8 + i / 8) == image.at(bx * 8, by * 8));
    EXPECT_EQ(mixed, 0);
}
