/*
 * Draws small pictures on an offscreen device, reads the pixels back and compares chosen points
 * with the colours they should have. The source images come from checker() and solid(), or go
 * through PNG and BMP files in tempDir() to cover loading. Where a call is expected to fail, the
 * test captures the log and turns standard error off just around it, then checks the wording of
 * the message.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "RenderTestUtil.h"
#include "platform/core/Log.h"
#include "platform/render/ImageFile.h"
#include "platform/render/TextRenderer.h"

namespace kv {
namespace {

const Color8 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};

// 2 x 2 texels: red, green on top; blue, white below.
PixelImage checker() {
    PixelImage img(2, 2);
    img.set(0, 0, kRed);
    img.set(1, 0, kGreen);
    img.set(0, 1, kBlue);
    img.set(1, 1, kWhite);
    return img;
}

PixelImage solid(int w, int h, Color8 c) {
    PixelImage img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.set(x, y, c);
    return img;
}

std::filesystem::path tempDir() {
    // One folder per process: ctest runs the cases of this file side by side.
    auto dir = std::filesystem::path(::testing::TempDir()) / ("kelvane_render_" + std::to_string(::getpid()));
    // An existing folder is not an error here, so tests that run one after another in the same
    // process can each call this.
    std::filesystem::create_directories(dir);
    return dir;
}

TEST(RenderImage, TexturedQuadShowsTheImageUprightAndTinted) {
    auto device = offscreen(200, 200);
    // Nearest keeps each texel a flat block of colour, so a sample inside it matches exactly.
    auto tex = device->createTexture(checker(), ScaleMode::Nearest);
    ASSERT_TRUE(tex);
    device->clear({0, 0, 0, 1});
    // Covers pixels 50 to 149 both ways, 50 pixels per texel: (70, 70) falls in the red one and
    // (130, 70) in the green one.
    device->drawImage(*tex, {0, 0, 100, 100}, {{50, 50}});
    device->drawImage(*tex, {0, 0, 50, 50}, {{150, 150}}, {1, 1, 1, 1} /*white*/, {0.5f, 0.5f, 0.5f, 0.5f});
    // Covers x 150 to 189 and y 10 to 49, 20 pixels per texel. The tint multiplies the channels:
    // red (1, 0, 0) by cyan (0, 1, 1) gives black, white by cyan gives cyan.
    device->drawImage(*tex, {0, 0, 40, 40}, {{150, 10}}, {0, 1, 1, 1});
    const PixelImage img = device->readPixels();
    EXPECT_EQ(img.at(70, 70), kRed);
    EXPECT_EQ(img.at(130, 70), kGreen);
    EXPECT_EQ(img.at(70, 130), kBlue);
    EXPECT_EQ(img.at(130, 130), kWhite);
    EXPECT_EQ(img.at(25, 25), kBlack);
    EXPECT_EQ(img.at(175, 175), kWhite) << "the uv rectangle picks the bottom-right texel";
    EXPECT_EQ(img.at(155, 15), kBlack) << "a cyan tint takes the red out of red";
    EXPECT_EQ(img.at(185, 45), (Color8{0, 255, 255, 255})) << "and leaves white cyan";
}

TEST(RenderImage, UpdatingATexturePutsTheImageInPlaceAndRefusesWhatDoesNotFit) {
    auto device = offscreen(40, 40);
    auto tex = device->createTexture(solid(4, 4, kBlue), ScaleMode::Nearest);
    ASSERT_TRUE(tex);
    // Replaces columns 2 and 3 of rows 1 and 2; the other twelve texels must stay blue.
    EXPECT_TRUE(device->updateTexture(*tex, 2, 1, solid(2, 2, kRed)));
    LogCapture log;
    Log::setStderr(false);
    // 3 + 2 = 5 columns do not fit into a width of 4. This and the two calls after it must be
    // refused as a whole, which the pixel check at the end confirms for tex: no green may appear.
    EXPECT_FALSE(device->updateTexture(*tex, 3, 0, solid(2, 2, kGreen)));
    EXPECT_FALSE(device->updateTexture(*tex, -1, 0, solid(1, 1, kGreen)));
    auto target = device->createTarget(4, 4, ScaleMode::Nearest);
    EXPECT_FALSE(device->updateTexture(*target, 0, 0, solid(1, 1, kGreen)));
    Log::setStderr(true);
    // Exactly one, because the refused image at -1 is 1 x 1 and so cannot produce this text.
    EXPECT_EQ(log.count("cannot put a 2 x 2 image at 3, 0 into a 4 x 4 texture"), 1);
    EXPECT_EQ(log.count("render target"), 1);
    device->clear({0, 0, 0, 1});
    device->drawImage(*tex, {0, 0, 40, 40}, {});
    const PixelImage img = device->readPixels();
    // Each texel is drawn 10 x 10 pixels, and + 5 samples its middle: texel (2, 1) is read at
    // pixel (25, 15).
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(img.at(x * 10 + 5, y * 10 + 5), x >= 2 && y >= 1 && y <= 2 ? kRed : kBlue) << x << ", " << y;
}

struct FillPixelsCase {
    const char* name;
    Fill fill;
    Vec2 filledPoint, emptyPoint;  // in the 100 x 100 image at (50, 50)
};

TEST(RenderImage, FillAmountColoursTheFilledPartOnly) {
    // The image covers pixels 50 to 149, so its centre is near (100, 100). Clockwise from the
    // bottom sweeps up the left side first, which is why (60, 100) is filled there and (140, 100)
    // is filled for the other direction.
    const FillPixelsCase cases[] = {
        {"horizontal half from left", {FillMethod::Horizontal, FillOrigin::Left, 0.5f}, {60, 100}, {140, 100}},
        {"horizontal half from right", {FillMethod::Horizontal, FillOrigin::Right, 0.5f}, {140, 100}, {60, 100}},
        {"vertical half from bottom", {FillMethod::Vertical, FillOrigin::Bottom, 0.5f}, {100, 140}, {100, 60}},
        {"vertical half from top", {FillMethod::Vertical, FillOrigin::Top, 0.5f}, {100, 60}, {100, 140}},
        {"radial half from bottom clockwise", {FillMethod::Radial360, FillOrigin::Bottom, 0.5f, true}, {60, 100}, {140, 100}},
        {"radial half from bottom anticlockwise", {FillMethod::Radial360, FillOrigin::Bottom, 0.5f, false}, {140, 100}, {60, 100}},
        {"radial quarter from top", {FillMethod::Radial360, FillOrigin::Top, 0.25f, true}, {130, 70}, {70, 70}},
        {"radial three quarters from top", {FillMethod::Radial360, FillOrigin::Top, 0.75f, true}, {70, 130}, {70, 70}},
    };
    auto device = offscreen(200, 200);
    auto white = device->createTexture(solid(4, 4, kWhite));
    for (const auto& c : cases) {
        // The device is shared by the cases; without clearing, green from the previous case would
        // be counted as lit.
        device->clear({0, 0, 0, 1});
        device->drawFilledImage(white.get(), {0, 0, 100, 100}, {{50, 50}}, {0, 1, 0, 1}, c.fill);
        const PixelImage img = device->readPixels();
        const Lit lit = litPixels(img, kBlack);
        const float filled = c.fill.amount;
        // A quarter fill should light about 2500 of the 10000 pixels. The slack of 200 leaves room
        // for pixels along a slanted edge to fall on either side.
        EXPECT_NEAR(lit.count, 10000 * filled, 10000 * 0.02) << c.name;
        EXPECT_EQ(img.at(int(c.filledPoint.x), int(c.filledPoint.y)), kGreen) << c.name;
        EXPECT_EQ(img.at(int(c.emptyPoint.x), int(c.emptyPoint.y)), kBlack) << c.name;
        EXPECT_GE(lit.minX, 50) << c.name;
        EXPECT_LE(lit.maxX, 149) << c.name;
    }
}

TEST(RenderImage, RadialFillKeepsEachTexelInPlace) {
    auto device = offscreen(100, 100);
    auto tex = device->createTexture(checker(), ScaleMode::Nearest);
    device->clear({0, 0, 0, 1});
    // Three quarters clockwise from the top cover the upper right, lower right and lower left, one
    // texel each. The colours must be cut off by the fill, not squeezed or turned along with it.
    device->drawFilledImage(tex.get(), {0, 0, 100, 100}, {}, {}, {FillMethod::Radial360, FillOrigin::Top, 0.75f, true});
    const PixelImage img = device->readPixels();
    EXPECT_EQ(img.at(75, 25), kGreen);
    EXPECT_EQ(img.at(75, 75), kWhite);
    EXPECT_EQ(img.at(25, 75), kBlue);
    EXPECT_EQ(img.at(25, 25), kBlack) << "the last quarter stays empty";
}

TEST(RenderImage, FilledImageWithoutSpriteIsPlainColour) {
    auto device = offscreen(100, 100);
    device->clear({0, 0, 0, 1});
    // With no texture the colour is used as it is. 0.3 of 100 pixels fills columns 0 to 29, so 20
    // is blue and 40 still black.
    device->drawFilledImage(nullptr, {0, 0, 100, 100}, {}, {0, 0, 1, 1}, {FillMethod::Horizontal, FillOrigin::Left, 0.3f});
    const PixelImage img = device->readPixels();
    EXPECT_EQ(img.at(20, 50), kBlue);
    EXPECT_EQ(img.at(40, 50), kBlack);
}

TEST(RenderImage, PngWrittenAndReadBackEqualsThePixels) {
    // A test screen: every shape, a translucent one, a filled image and a text.
    auto device = offscreen(320, 240);
    device->clear(Color::rgb8(24, 28, 40));
    device->fillShape(Shape::Rectangle, Rect::centred(60, 40), {{50, 40}}, Color::rgb8(230, 60, 60));
    device->fillShape(Shape::RoundedRectangle, Rect::centred(70, 40), {{140, 40}}, Color::rgb8(60, 200, 90), 12);
    device->fillShape(Shape::Circle, Rect::centred(50, 50), {{230, 40}}, Color::rgb8(70, 120, 240));
    device->fillShape(Shape::Triangle, Rect::centred(60, 50), {{50, 120}}, Color::rgb8(240, 200, 40));
    device->fillShape(Shape::Diamond, Rect::centred(50, 60), {{140, 120}}, Color::rgb8(200, 80, 220));
    // Half-transparent white, turned 45 degrees and laid over the diamond, so that blended pixels
    // are part of the comparison too.
    device->fillShape(Shape::Rectangle, Rect::centred(80, 20), {{140, 120}, {1, 1}, 45}, {1, 1, 1, 0.5f});
    device->drawFilledImage(nullptr, Rect::centred(60, 60), {{230, 120}}, Color::rgb8(250, 140, 30),
                            {FillMethod::Radial360, FillOrigin::Top, 0.7f, true});
    TextRenderer text(*device);
    text.draw("Kelvane 123", {10, 170, 300, 60}, {28, {1, 1, 1, 1}, HAlign::Centre, VAlign::Middle});
    // Read before saving and with no drawing in between, so the file has to hold these same
    // pixels.
    const PixelImage shown = device->readPixels();

    const std::string path = "test_render_screen.png";  // kept in the build folder to look at
    ASSERT_TRUE(device->saveScreenshot(path));
    std::string error;
    const auto back = readImageFile(path, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->width, 320);
    EXPECT_EQ(back->height, 240);
    // EXPECT_TRUE on the comparison keeps a failure short; EXPECT_EQ would try to print the pixel
    // bytes.
    EXPECT_TRUE(back->rgba == shown.rgba);
}

TEST(RenderImage, BmpAndPngFilesLoadAsTextures) {
    const auto dir = tempDir();
    const PixelImage pic = checker();
    std::string error;
    ASSERT_TRUE(writePng((dir / "pic.png").string(), pic, error)) << error;
    // The surface borrows the pixels of pic and does not copy them, so pic must outlive it;
    // SDL_FreeSurface leaves them alone. The 8 is the row length in bytes: 2 pixels of 4 bytes.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(pic.rgba.data()), 2, 2, 32, 8,
                                                        SDL_PIXELFORMAT_RGBA32);
    ASSERT_EQ(SDL_SaveBMP(s, (dir / "pic.bmp").string().c_str()), 0) << SDL_GetError();
    SDL_FreeSurface(s);

    auto device = offscreen(40, 20);
    device->clear({0, 0, 0, 1});
    auto png = device->loadImage((dir / "pic.png").string());
    auto bmp = device->loadImage((dir / "pic.bmp").string());
    ASSERT_TRUE(png && bmp);
    // Set after loading, since loadImage is given no scale mode here. Smoothing would mix
    // neighbouring texels and break the exact comparisons.
    png->setScaleMode(ScaleMode::Nearest);
    bmp->setScaleMode(ScaleMode::Nearest);
    device->drawImage(*png, {0, 0, 20, 20}, {});
    device->drawImage(*bmp, {0, 0, 20, 20}, {{20, 0}});
    const PixelImage img = device->readPixels();
    for (int dx : {0, 20}) {
        EXPECT_EQ(img.at(dx + 5, 5), kRed) << dx;
        EXPECT_EQ(img.at(dx + 15, 5), kGreen) << dx;
        EXPECT_EQ(img.at(dx + 5, 15), kBlue) << dx;
        EXPECT_EQ(img.at(dx + 15, 15), kWhite) << dx;
    }
    // The files go first, because remove refuses a folder that still has something in it.
    std::filesystem::remove(dir / "pic.png");
    std::filesystem::remove(dir / "pic.bmp");
    std::filesystem::remove(dir);  // only when empty
}

TEST(RenderImage, BadImageFilesAreReportedWithTheirName) {
    const auto dir = tempDir();
    {
        std::ofstream(dir / "text.png") << "hello, not an image";
        std::ofstream cut(dir / "cut.png", std::ios::binary);
        // A valid PNG signature (8 bytes), then the length and name of the first chunk (8 bytes),
        // and nothing after. The length is passed explicitly because the text contains zero bytes.
        // The enclosing block closes the stream, so the bytes are in the file before it is loaded.
        cut.write("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
        std::ofstream(dir / "bad.bmp") << "BMxxxx";
    }
    // For the last two files only the name is required, which leaves the wording of the decoding
    // error open.
    struct Case {
        const char* file;
        const char* says;
    } cases[] = {{"missing.png", "cannot open"}, {"text.png", "neither a PNG nor a BMP"}, {"cut.png", "cut.png"},
                 {"bad.bmp", "bad.bmp"}};
    auto device = offscreen(8, 8);
    for (const auto& c : cases) {
        // A fresh capture per file, so that a message about an earlier one cannot satisfy the
        // checks.
        LogCapture log;
        Log::setStderr(false);
        EXPECT_FALSE(device->loadImage((dir / c.file).string())) << c.file;
        Log::setStderr(true);
        EXPECT_TRUE(log.contains(c.says)) << c.file << ": " << (log.lines().empty() ? "" : log.lines()[0]);
        EXPECT_TRUE(log.contains(c.file)) << c.file;
    }
    // missing.png is left out because it was never created.
    for (const char* f : {"text.png", "cut.png", "bad.bmp"}) std::filesystem::remove(dir / f);
    std::filesystem::remove(dir);
}

}  // namespace
}  // namespace kv
