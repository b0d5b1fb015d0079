/*
 * Checks the conversion between world units, where y points up, and pixels, where y points down.
 * The first test compares numbers in both directions; the second draws a shape through the view
 * and measures where it lands.
 */
#include <gtest/gtest.h>

#include "RenderTestUtil.h"
#include "platform/render/OrthoView.h"

namespace kv {
namespace {

TEST(RenderOrtho, MapsWorldPointsToPixels) {
    // 1080 x 1920 portrait, size 5: 192 pixels per unit, 2.8125 units either side.
    const OrthoView view{{1, 2}, 5, {1080, 1920}};
    EXPECT_FLOAT_EQ(view.pixelsPerUnit(), 192);
    EXPECT_FLOAT_EQ(view.aspect(), 0.5625f);
    EXPECT_FLOAT_EQ(view.halfWidth(), 2.8125f);
    // World (0.5, 2.25) is 0.5 left of and 0.25 above the view's centre: 540 - 96 = 444 and 960 -
    // 48 = 912.
    struct Case {
        Vec2 world, pixel;
    } cases[] = {
        {{1, 2}, {540, 960}},      {{1, 7}, {540, 0}},     {{1, -3}, {540, 1920}},
        {{2, 2}, {732, 960}},      {{-1.8125f, 2}, {0, 960}}, {{3.8125f, -3}, {1080, 1920}},
        {{0.5f, 2.25f}, {444, 912}},
    };
    for (const auto& c : cases) {
        const Vec2 p = view.worldToPixel(c.world);
        EXPECT_NEAR(p.x, c.pixel.x, 1e-3) << c.world.x << "," << c.world.y;
        EXPECT_NEAR(p.y, c.pixel.y, 1e-3) << c.world.x << "," << c.world.y;
        const Vec2 w = view.pixelToWorld(c.pixel);
        EXPECT_NEAR(w.x, c.world.x, 1e-4);
        EXPECT_NEAR(w.y, c.world.y, 1e-4);
    }
    const Rect seen = view.visibleWorld();
    EXPECT_FLOAT_EQ(seen.x, -1.8125f);
    // y is the bottom edge, 2 - 5 = -3, and the height is twice the size.
    EXPECT_FLOAT_EQ(seen.y, -3);
    EXPECT_FLOAT_EQ(seen.h, 10);
}

TEST(RenderOrtho, WorldSpriteDrawnThroughTheViewLandsOnItsPixels) {
    // A 1 x 2 unit rectangle at world (1, 1), turned 90 degrees: 2 units wide, 1 tall on screen.
    auto device = offscreen(200, 100);  // size 2.5: 20 pixels per unit, world x -5..5, y -2.5..2.5
    const OrthoView view{{0, 0}, 2.5f, device->outputSize()};
    device->clear({0, 0, 0, 1});
    // The centre maps to (100 + 20, 50 - 20) = (120, 30). Turned, the shape is 40 x 20 pixels:
    // columns 100 to 139, rows 20 to 39.
    device->fillShape(Shape::Rectangle, Rect::centred(1, 2), view.toPixels({{1, 1}, {1, 1}, 90}), {1, 1, 1, 1});
    const Lit lit = litPixels(device->readPixels(), kBlack);
    EXPECT_EQ(lit.minX, 100);
    EXPECT_EQ(lit.maxX, 139);
    EXPECT_EQ(lit.minY, 20);
    EXPECT_EQ(lit.maxY, 39);
}

}  // namespace
}  // namespace kv
