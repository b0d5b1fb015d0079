/*
 * Turns float colours into bytes, places local points in pixel space and reads or writes single
 * pixels of a buffer.
 */
#include "platform/render/RenderTypes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kv {

namespace {
std::uint8_t channel(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

Color8 toColor8(const Color& c) { return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)}; }

Vec2 Transform2D::apply(Vec2 local) const {
    const float sx = local.x * scale.x;
    const float sy = local.y * scale.y;
    if (rotation == 0) return {position.x + sx, position.y + sy};
    // Counter-clockwise on screen with y down is clockwise in the maths sense.
    const float rad = rotation * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(rad);
    const float s = std::sin(rad);
    // The sine signs are set for y down: at 90 degrees a local (1, 0) ends at position + (0, -1),
    // which is up on the screen.
    return {position.x + sx * c + sy * s, position.y - sx * s + sy * c};
}

Color8 PixelImage::at(int x, int y) const {
    // Widening y before the multiplication keeps large images from overflowing int.
    const auto* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void PixelImage::set(int x, int y, Color8 c) {
    auto* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

}  // namespace kv
