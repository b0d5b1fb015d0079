/*
 * Fills shapes on an offscreen device and checks the pixels read back, then calls the geometry
 * helpers directly: the transform, the fill outlines and the arc segment count. The drawing tests
 * follow one path: make a device, clear it so that untouched pixels have a known colour, fill,
 * then read points worked out by hand from the shape's geometry. Screen y grows downwards, so a
 * counter-clockwise turn carries a point on the right upwards. No state passes from one test to
 * the next.
 */
#include <gtest/gtest.h>

#include "RenderTestUtil.h"
#include "platform/render/Shapes.h"

namespace kv {
namespace {

// One sample of one shape, in target pixels: inside says whether the pixel takes the fill colour
// or keeps the clear colour. Circle means the ellipse inscribed in the rectangle. For "circle box
// corner" the point (156, 126) is 44 and 24 from the centre, and (44/50)^2 + (24/30)^2 is about
// 1.41; above 1 means outside.
struct ShapeCase {
    const char* name;
    Shape shape;
    float x, y;  // a pixel centre is sampled here
    bool inside;
};

// The shape fills the local rectangle 100 x 60 centred on (200, 150): x 150..250, y 120..180.
const ShapeCase kShapeCases[] = {
    {"rect centre", Shape::Rectangle, 200, 150, true},
    {"rect near corner", Shape::Rectangle, 152, 122, true},
    {"rect left of it", Shape::Rectangle, 146, 150, false},
    {"rect below it", Shape::Rectangle, 200, 184, false},
    {"rounded centre", Shape::RoundedRectangle, 200, 150, true},
    {"rounded cut corner", Shape::RoundedRectangle, 152, 122, false},
    {"rounded edge middle", Shape::RoundedRectangle, 152, 150, true},
    {"rounded along top edge", Shape::RoundedRectangle, 200, 122, true},
    {"circle centre", Shape::Circle, 200, 150, true},
    {"circle box corner", Shape::Circle, 156, 126, false},
    {"circle near top", Shape::Circle, 200, 123, true},
    {"circle near right", Shape::Circle, 247, 150, true},
    {"triangle near apex", Shape::Triangle, 200, 124, true},
    {"triangle top-left corner", Shape::Triangle, 160, 128, false},
    {"triangle base corner", Shape::Triangle, 154, 177, true},
    {"triangle top-right corner", Shape::Triangle, 240, 128, false},
    {"diamond centre", Shape::Diamond, 200, 150, true},
    {"diamond box corner", Shape::Diamond, 156, 125, false},
    {"diamond near top", Shape::Diamond, 200, 123, true},
    {"diamond near right", Shape::Diamond, 246, 150, true},
    {"diamond off a side", Shape::Diamond, 235, 170, false},
};

// Walks the table on one device. The clear before each case matters: red left by the previous
// shape would otherwise pass for a hit or spoil an expected miss.
TEST(RenderShapes, EachShapeColoursItsInsideOnly) {
    auto device = offscreen(400, 300);
    const Color8 red{230, 20, 40, 255};
    for (const auto& c : kShapeCases) {
        device->clear({0, 0, 0, 1});
        // The rectangle is centred on its own origin, so the position alone puts its middle at
        // (200, 150). The colour is opaque, which lets the check below ask for the exact fill
        // colour.
        device->fillShape(c.shape, Rect::centred(100, 60), {{200, 150}}, Color::rgb8(230, 20, 40), 20);
        const PixelImage img = device->readPixels();
        const Color8 got = img.at(static_cast<int>(c.x), static_cast<int>(c.y));
        EXPECT_EQ(got, c.inside ? red : kBlack) << c.name;
    }
}

// With alpha 0.5 the blue gives half of its strength and the red beneath keeps half: 0.5 x 255 =
// 127.5 in both channels, hence 128. The tolerance of 2 leaves room for rounding in the conversion
// and the blend. Alpha stays 255 because the ground is opaque.
TEST(RenderShapes, TranslucentColourBlendsOverWhatIsThere) {
    auto device = offscreen(64, 64);
    device->clear({1, 0, 0, 1});
    device->fillShape(Shape::Rectangle, {0, 0, 64, 64}, {}, {0, 0, 1, 0.5f});
    EXPECT_TRUE(near(device->readPixels().at(32, 32), {128, 0, 128, 255}, 2)) << device->readPixels().at(32, 32);
}

TEST(RenderShapes, RotatedScaledRectangleLandsWhereExpected) {
    // A 40 x 10 bar, scaled to 80 x 10, turned 30 degrees counter-clockwise about (100, 100):
    // its ends sit at (100 +- 34.6, 100 -+ 20).
    auto device = offscreen(200, 200);
    device->clear({0, 0, 0, 1});
    // The scale acts along the bar's own axes before the turn, so the length doubles and the
    // thickness stays 10. Scaling after the turn would shear the bar and move its ends.
    device->fillShape(Shape::Rectangle, Rect::centred(40, 10), {{100, 100}, {2, 1}, 30}, {1, 1, 1, 1});
    const PixelImage img = device->readPixels();
    const Color8 white{255, 255, 255, 255};
    // This pixel's centre is 32.5 right of the middle and 18.5 above it. Along the turned bar that
    // is 32.5 x 0.866 + 18.5 x 0.5 = 37.4, short of the end at 40, and across it only about 0.2.
    EXPECT_EQ(img.at(132, 81), white) << "upper right end";
    EXPECT_EQ(img.at(67, 118), white) << "lower left end";
    EXPECT_EQ(img.at(132, 118), kBlack) << "where a clockwise turn would put it";
    // The unturned bar would reach x = 140. After the turn this pixel is 39.5 x 0.5, nearly 20,
    // away from the bar's axis, far beyond the half thickness of 5.
    EXPECT_EQ(img.at(139, 100), kBlack) << "where the unturned bar would end";
    EXPECT_EQ(img.at(100, 100), white);
    const Lit lit = litPixels(img, kBlack);
    // A turn keeps the area, but slanted edges cut through pixels, so the count may differ from
    // 800 by up to 5 percent.
    EXPECT_NEAR(lit.count, 80 * 10, 40) << "scaled area";
}

// Shapes wholly outside the target are skipped; one that reaches in by a pixel, however it is
// placed, must still draw that pixel.
TEST(RenderShapes, WhatReachesIntoTheTargetIsDrawnEvenFromFarOutside) {
    auto device = offscreen(100, 100);
    const Color8 white{255, 255, 255, 255};
    // In these cases a skip test that looks at the position alone, or at the rectangle before its
    // transform, can go wrong. The long bar is centred at (-100, 150); the pixel (30, 20) is 130
    // right and 130 up from there, about 184 along the 45 degree line and within the half length
    // of 200. The flipped quad runs left from x = 20 to -10, so it covers column 0.
    struct Case {
        const char* name;
        Shape shape;
        Rect local;
        Transform2D transform;
        int x, y;  // a pixel it must colour
    } cases[] = {
        {"circle over the left edge", Shape::Circle, Rect::centred(40, 40), {{-18, 50}}, 0, 50},
        {"rectangle over the bottom edge", Shape::Rectangle, {0, 0, 10, 10}, {{50, 99}}, 52, 99},
        {"long bar turned in from far off", Shape::Rectangle, Rect::centred(400, 4), {{-100, 150}, {1, 1}, 45}, 30, 20},
        {"scaled up from a point outside", Shape::Rectangle, Rect::centred(1, 1), {{120, 50}, {50, 50}}, 99, 50},
        {"flipped image-sized quad", Shape::Rectangle, {0, 0, 30, 30}, {{20, 50}, {-1, 1}}, 0, 60},
    };
    for (const Case& c : cases) {
        device->clear({0, 0, 0, 1});
        device->fillShape(c.shape, c.local, c.transform, {1, 1, 1, 1});
        EXPECT_EQ(device->readPixels().at(c.x, c.y), white) << c.name;
    }
    device->clear({0, 0, 0, 1});
    // Ends at x = -7 + 5 = -2, just left of the target. The circle after it has radius 5 x 2 = 10
    // about y = 120, so it starts at 110, below the last row. One clear serves both, as neither
    // may leave a pixel.
    device->fillShape(Shape::Rectangle, Rect::centred(10, 10), {{-7, 50}}, {1, 1, 1, 1});
    device->fillShape(Shape::Circle, Rect::centred(10, 10), {{50, 120}, {2, 2}}, {1, 1, 1, 1});
    EXPECT_EQ(litPixels(device->readPixels(), kBlack).count, 0);
}

TEST(RenderShapes, TransformAppliesScaleThenRotationThenPosition) {
    // Traced for (1, 0): the scale gives (2, 0), the turn (0, -2), the position (10, 18). Turning
    // before scaling would use the y factor 3 instead and end at (10, 17).
    const Transform2D t{{10, 20}, {2, 3}, 90};
    const Vec2 right = t.apply({1, 0});  // turned a quarter counter-clockwise: up on screen
    EXPECT_NEAR(right.x, 10, 1e-4);
    EXPECT_NEAR(right.y, 18, 1e-4);
    // (0, 1) is scaled to (0, 3), and the turn takes down to right, (3, 0), so the result is (13,
    // 20).
    const Vec2 down = t.apply({0, 1});
    EXPECT_NEAR(down.x, 13, 1e-4);
    EXPECT_NEAR(down.y, 20, 1e-4);
}

// The outline expected for one fill, in a unit square with y down; the order of the points counts.
// In the partial radial cases closed is false and rim holds only border points, without the
// square's centre.
struct FillCase {
    const char* name;
    Fill fill;
    std::vector<Vec2> rim;
    bool closed;
};

TEST(RenderShapes, FillOutlinesCoverTheRightPartOfTheSquare) {
    // A radial sweep starts at the middle of its origin side and adds the corners it passes: a
    // clockwise quarter from the top goes (0.5, 0), (1, 0), (1, 0.5). An eighth from the bottom
    // ends exactly on the corner (0, 1), which must appear once, not as both corner and end point.
    // An amount of 1.5 gives the whole square.
    const FillCase cases[] = {
        {"horizontal from left", {FillMethod::Horizontal, FillOrigin::Left, 0.25f}, {{0, 0}, {0.25f, 0}, {0.25f, 1}, {0, 1}}, true},
        {"horizontal from right", {FillMethod::Horizontal, FillOrigin::Right, 0.25f}, {{0.75f, 0}, {1, 0}, {1, 1}, {0.75f, 1}}, true},
        {"vertical from bottom", {FillMethod::Vertical, FillOrigin::Bottom, 0.25f}, {{0, 0.75f}, {1, 0.75f}, {1, 1}, {0, 1}}, true},
        {"vertical from top", {FillMethod::Vertical, FillOrigin::Top, 0.25f}, {{0, 0}, {1, 0}, {1, 0.25f}, {0, 0.25f}}, true},
        {"radial quarter from top clockwise", {FillMethod::Radial360, FillOrigin::Top, 0.25f, true}, {{0.5f, 0}, {1, 0}, {1, 0.5f}}, false},
        {"radial quarter from top anticlockwise", {FillMethod::Radial360, FillOrigin::Top, 0.25f, false}, {{0.5f, 0}, {0, 0}, {0, 0.5f}}, false},
        {"radial eighth from bottom", {FillMethod::Radial360, FillOrigin::Bottom, 0.125f, true}, {{0.5f, 1}, {0, 1}}, false},
        {"radial full", {FillMethod::Radial360, FillOrigin::Left, 1.5f, true}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true},
        {"nothing", {FillMethod::Horizontal, FillOrigin::Left, 0}, {}, true},
    };
    // One Fan serves all the cases, so fillOutline has to replace the old rim rather than append
    // to it. The last case expects an empty rim right after one of four points.
    Fan fan;
    for (const auto& c : cases) {
        fillOutline(c.fill, fan);
        // Must stop the test on a mismatch, because the loop below indexes fan.rim up to the
        // expected size.
        ASSERT_EQ(fan.rim.size(), c.rim.size()) << c.name;
        EXPECT_EQ(fan.closed, c.closed) << c.name;
        for (std::size_t i = 0; i < c.rim.size(); ++i) {
            EXPECT_NEAR(fan.rim[i].x, c.rim[i].x, 1e-5) << c.name << " point " << i;
            EXPECT_NEAR(fan.rim[i].y, c.rim[i].y, 1e-5) << c.name << " point " << i;
        }
    }
}

// The strict comparisons show that the count still grows between 100 and 1000, so the upper limit
// of 64 cannot already apply at 100.
TEST(RenderShapes, BigCirclesGetMoreSegments) {
    EXPECT_LT(arcSegments(4), arcSegments(100));
    EXPECT_LT(arcSegments(100), arcSegments(1000));
    EXPECT_LE(arcSegments(1e6f), 64);
}

}  // namespace
}  // namespace kv
