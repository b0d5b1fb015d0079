/*
 * Draws text on an offscreen device and judges it by the number and bounding box of the pixels
 * that are not black, by measured sizes and by the count of cached glyphs. No stored picture is
 * compared, so the position checks allow a few pixels for the letter shapes of the font. The
 * fixture gives each of its tests a new device and renderer, so a test starts with no glyph
 * cached. The UTF-8 test at the end needs neither.
 */
#include <gtest/gtest.h>

#include "RenderTestUtil.h"
#include "platform/core/Log.h"
#include "platform/render/TextRenderer.h"

namespace kv {
namespace {

class RenderText : public ::testing::Test {
protected:
    // Must be declared before text: members are built in this order, and text takes *device in its
    // initialiser. They are destroyed in reverse, so the renderer also goes first.
    std::unique_ptr<OffscreenRenderDevice> device = offscreen(400, 200);
    TextRenderer text{*device};

    // Clears before drawing, so the box returned belongs to this text alone. An earlier draw would
    // widen it.
    Lit drawn(std::string_view s, const Rect& r, const TextStyle& style) {
        device->clear({0, 0, 0, 1});
        text.draw(s, r, style);
        return litPixels(device->readPixels(), kBlack);
    }
};

TEST_F(RenderText, DrawsInsideItsRectInItsColour) {
    const Rect r{50, 40, 300, 120};
    device->clear({0, 0, 0, 1});
    // The green of 0.5 becomes 127.5 and is rounded to 128, the value looked for below. The
    // rectangle ends at x = 50 + 300 = 350 and y = 40 + 120 = 160, both exclusive.
    text.draw("Hello, world", r, {32, {1, 0.5f, 0, 1}});
    const PixelImage img = device->readPixels();
    const Lit lit = litPixels(img, kBlack);
    ASSERT_GT(lit.count, 300);
    EXPECT_GE(lit.minX, 50);
    EXPECT_GE(lit.minY, 40);
    EXPECT_LT(lit.maxX, 350);
    EXPECT_LT(lit.maxY, 160);
    // The solid middle of a stroke has the text colour exactly.
    int solid = 0;
    // The box limits are lit pixels themselves, hence <= in both loops. They mean something only
    // if a pixel was lit, which the ASSERT above makes sure of.
    for (int y = lit.minY; y <= lit.maxY; ++y)
        for (int x = lit.minX; x <= lit.maxX; ++x) solid += img.at(x, y) == Color8{255, 128, 0, 255};
    EXPECT_GT(solid, 100);
}

TEST_F(RenderText, HonoursHorizontalAndVerticalAlignment) {
    const Rect r{20, 20, 360, 160};
    const TextStyle base{30, {1, 1, 1, 1}};
    struct Case {
        HAlign h;
        VAlign v;
    };
    // Four pairs are enough to use each horizontal and each vertical value at least once.
    for (auto c : {Case{HAlign::Left, VAlign::Top}, Case{HAlign::Centre, VAlign::Middle},
                   Case{HAlign::Right, VAlign::Bottom}, Case{HAlign::Centre, VAlign::Top}}) {
        TextStyle style = base;
        style.horizontal = c.h;
        style.vertical = c.v;
        const Lit lit = drawn("Aligning", r, style);
        const std::string name = "h" + std::to_string(int(c.h)) + " v" + std::to_string(int(c.v));
        // The middle of the lit box is compared with the middle of the rectangle: 20 + 360 / 2 =
        // 200 across and 20 + 160 / 2 = 100 down.
        const float midX = (lit.minX + lit.maxX) / 2.0f, midY = (lit.minY + lit.maxY) / 2.0f;
        if (c.h == HAlign::Left) {
            EXPECT_NEAR(lit.minX, 20, 4) << name;
        }
        if (c.h == HAlign::Centre) {
            EXPECT_NEAR(midX, 200, 4) << name;
        }
        if (c.h == HAlign::Right) {
            EXPECT_NEAR(lit.maxX, 380, 4) << name;
        }
        // The line box is taller than the letters: room for accents above; "g" reaches the descent.
        if (c.v == VAlign::Top) {
            EXPECT_NEAR(lit.minY, 20, 8) << name;
        }
        if (c.v == VAlign::Middle) {
            EXPECT_NEAR(midY, 100, 6) << name;
        }
        if (c.v == VAlign::Bottom) {
            EXPECT_NEAR(lit.maxY, 180, 6) << name;
        }
        // Holds for every alignment: the tolerances above would accept a few pixels outside the
        // rectangle, these two checks do not.
        EXPECT_GE(lit.minY, 20) << name;
        EXPECT_LT(lit.maxY, 180) << name;
    }
}

TEST_F(RenderText, GlyphsAreRasterisedOncePerSize) {
    // Six letters but three different ones, so three glyphs are cached. The second call has the
    // same letters in another order and must add none.
    text.draw("abcabc", {0, 0, 400, 100}, {20});
    EXPECT_EQ(text.cachedGlyphs(), 3u);
    text.draw("cab", {0, 0, 400, 100}, {20});
    EXPECT_EQ(text.cachedGlyphs(), 3u);
    // The size is part of what identifies a glyph: "a" at 24 does not reuse "a" at 20.
    text.draw("a", {0, 0, 400, 100}, {24});
    EXPECT_EQ(text.cachedGlyphs(), 4u);
}

// Glyphs share atlas textures; packing them must not move or clip a glyph, however full the atlas.
TEST_F(RenderText, AGlyphLooksTheSameAfterTheAtlasFillsUp) {
    const TextStyle style{40, {1, 1, 1, 1}};
    const Rect r{10, 10, 380, 180};
    device->clear({0, 0, 0, 1});
    text.draw("Qg", r, style);
    const PixelImage alone = device->readPixels();

    // A second renderer has a cache of its own, so the reference above comes from a nearly empty
    // atlas and the later picture from a crowded one.
    TextRenderer busy{*device};
    // Big glyphs of many letters fill several atlas pages and a glyph too big for one.
    std::string letters;
    for (char c = 'A'; c <= 'Z'; ++c) letters += c;
    // What these calls paint is wiped by the clear below; they serve to fill the cache with up to
    // 5 x 26 = 130 glyphs. None has size 40, so "Q" and "g" are packed only after them.
    for (int size : {90, 150, 200, 300, 511}) busy.draw(letters, r, {size});
    busy.draw("W", r, {512});
    device->clear({0, 0, 0, 1});
    busy.draw("Qg", r, style);
    const PixelImage later = device->readPixels();
    EXPECT_EQ(alone.rgba, later.rgba);
    // Two blank pictures would be equal too, so this makes sure that there is text in them.
    EXPECT_GT(litPixels(later, kBlack).count, 200);
}

TEST_F(RenderText, WrapsBetweenWordsAndBreaksAtNewlines) {
    const Vec2 one = text.measure("one two three four", 20);
    // At 60 percent of the one-line width the text cannot stay on one line. A height above 1.8
    // lines then shows that a break was made, and the width shows that no line sticks out.
    const Vec2 wrapped = text.measure("one two three four", 20, one.x * 0.6f);
    EXPECT_LT(wrapped.x, one.x * 0.6f);
    EXPECT_GT(wrapped.y, one.y * 1.8f);
    const Vec2 lines = text.measure("one\ntwo\nthree", 20);
    EXPECT_NEAR(lines.y, 3 * one.y, one.y * 0.4f);

    const Rect narrow{100, 10, 120, 180};
    // Here the drawing must break lines too: the rectangle ends at x = 100 + 120 = 220. A lit
    // height above two lines means at least three were drawn.
    const Lit lit = drawn("one two three four five", narrow, {20, {1, 1, 1, 1}, HAlign::Left, VAlign::Top, true});
    EXPECT_GE(lit.minX, 100);
    EXPECT_LT(lit.maxX, 220);
    EXPECT_GT(lit.maxY - lit.minY, 2 * one.y);
}

TEST_F(RenderText, MissingFontIsLoggedOnceAndDrawsNothing) {
    LogCapture log;
    Log::setStderr(false);
    // The capture starts before the constructor, so the single message may come from there or from
    // the first draw.
    TextRenderer missing(*device, "/nonexistent/font.ttf");
    device->clear({0, 0, 0, 1});
    missing.draw("x", {0, 0, 100, 100}, {20});
    // A different letter, so that the silence cannot come from remembering that "x" had failed.
    missing.draw("y", {0, 0, 100, 100}, {20});
    Log::setStderr(true);
    EXPECT_EQ(log.count("/nonexistent/font.ttf"), 1);
    EXPECT_EQ(litPixels(device->readPixels(), kBlack).count, 0);
}

TEST(RenderTextUtf8, DecodesAndReplacesBadBytes) {
    // A malformed sequence becomes one U+FFFD, and decoding goes on behind it. The two overlong
    // bytes, a long form of "/", give one replacement and the "!" survives; the three bytes of a
    // surrogate give one, not three. A sequence cut off by the end of the input must not be read
    // past that end.
    struct Case {
        const char* name;
        std::string in;
        std::u32string out;
    } cases[] = {
        {"ascii", "Ab1", U"Ab1"},
        {"two three four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", U"\u00E9\u20AC\U0001F600"},
        {"stray continuation", "a\x80z", U"a\uFFFDz"},
        {"cut sequence", "a\xE2\x82", U"a\uFFFD"},
        {"overlong", "\xC0\xAF!", U"\uFFFD!"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD"},
    };
    // Reused for all cases, so decodeUtf8 has to replace what the vector held before.
    std::vector<char32_t> got;
    for (const auto& c : cases) {
        decodeUtf8(c.in, got);
        EXPECT_EQ(std::u32string(got.begin(), got.end()), c.out) << c.name;
    }
}

}  // namespace
}  // namespace kv
