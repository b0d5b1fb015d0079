/*
 * Reduces a drawn picture to a box and a count that a test can state as plain numbers, and makes
 * colours readable in failure messages.
 */
#pragma once
// Helpers shared by the render tests: an offscreen device and pixel checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <ostream>

#include "platform/render/RenderDevice.h"

namespace kv {

inline std::ostream& operator<<(std::ostream& os, const Color8& c) {
    // Without int() the channels would be printed as characters.
    return os << "rgba(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}

inline bool near(Color8 a, Color8 b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
           std::abs(a.a - b.a) <= tolerance;
}

// The box around every pixel that differs from `background`; count 0 when none does.
struct Lit {
    // The minimums start huge and the maximums at -1, so the first lit pixel sets all four. With a
    // count of 0 the box is meaningless.
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1, count = 0;
};

inline Lit litPixels(const PixelImage& image, Color8 background, const Rect* within = nullptr) {
    Lit lit;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            if (image.at(x, y) == background) continue;
            // The right and bottom edges are excluded: x 50 with width 100 takes columns 50 to
            // 149.
            if (within && (x < within->x || y < within->y || x >= within->x + within->w || y >= within->y + within->h))
                continue;
            lit.minX = std::min(lit.minX, x), lit.maxX = std::max(lit.maxX, x);
            lit.minY = std::min(lit.minY, y), lit.maxY = std::max(lit.maxY, y);
            ++lit.count;
        }
    return lit;
}

inline std::unique_ptr<OffscreenRenderDevice> offscreen(int w, int h) {
    auto device = OffscreenRenderDevice::create(w, h);
    // ASSERT_TRUE needs a function returning void, so on failure the caller still receives the
    // null pointer.
    EXPECT_TRUE(device) << "no offscreen device";
    return device;
}

inline const Color8 kBlack{0, 0, 0, 255};

}  // namespace kv
