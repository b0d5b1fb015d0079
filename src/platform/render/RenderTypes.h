#pragma once
// Plain value types of the drawing layer: points, rectangles, colours, the 2D transform that places
// local geometry in pixel space, and an RGBA pixel buffer. No SDL here, so game code may use them.
//
// Pixel space: x to the right, y down, (0, 0) the top-left corner of the top-left pixel, so the
// centre of pixel (i, j) is (i + 0.5, j + 0.5). Rotations are in degrees, counter-clockwise as seen
// on the screen (the same sense as in a y-up world).
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace kv {

// Top-left corner and size.
struct Rect {
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;

    // A rectangle of the given size centred on the origin (the usual local frame of a sprite).
    static constexpr Rect centred(float w, float h) { return {-w / 2, -h / 2, w, h}; }
    constexpr Vec2 centre() const { return {x + w / 2, y + h / 2}; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// One pixel as stored: 8 bits per channel, RGBA order.
struct Color8 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;
    friend bool operator==(const Color8&, const Color8&) = default;
};

Color8 toColor8(const Color& c);  // clamped, rounded

// Places local geometry: scale, then rotate about the local origin, then move to `position`.
struct Transform2D {
    Vec2 position{};
    Vec2 scale{1, 1};
    float rotation = 0;  // degrees, counter-clockwise on screen

    Vec2 apply(Vec2 local) const;
};

enum class ScaleMode { Nearest, Linear };

struct PixelSize {
    int w = 0;
    int h = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// Row-major RGBA pixels, top row first, not premultiplied.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes

    PixelImage() = default;
    // A size below 1 on either side gives an empty image.
    PixelImage(int w, int h)
        : width(w > 0 && h > 0 ? w : 0), height(w > 0 && h > 0 ? h : 0),
          rgba(static_cast<std::size_t>(width) * height * 4, 0) {}

    bool empty() const { return width <= 0 || height <= 0; }
    Color8 at(int x, int y) const;  // x, y must lie inside
    void set(int x, int y, Color8 c);
};

}  // namespace kv
