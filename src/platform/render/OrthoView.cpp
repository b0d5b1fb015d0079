/*
 * Converts between world units and target pixels through one factor, pixelsPerUnit, used for both
 * axes so shapes keep their proportions.
 */
#include "platform/render/OrthoView.h"

namespace kv {

float OrthoView::aspect() const { return target.h > 0 ? static_cast<float>(target.w) / target.h : 1.0f; }

float OrthoView::pixelsPerUnit() const { return target.h / (2 * orthographicSize); }

float OrthoView::halfWidth() const { return orthographicSize * aspect(); }

Rect OrthoView::visibleWorld() const {
    return {centre.x - halfWidth(), centre.y - orthographicSize, 2 * halfWidth(), 2 * orthographicSize};
}

// On a 1280 x 720 target with size 5 and centre (0, 0) a unit is 72 pixels, so (1, 2) lands on
// (712, 216).
Vec2 OrthoView::worldToPixel(Vec2 world) const {
    const float k = pixelsPerUnit();
    return {target.w / 2.0f + (world.x - centre.x) * k, target.h / 2.0f - (world.y - centre.y) * k};
}

// Exact inverse of worldToPixel apart from rounding; it needs a target height above zero.
Vec2 OrthoView::pixelToWorld(Vec2 pixel) const {
    const float k = pixelsPerUnit();
    return {centre.x + (pixel.x - target.w / 2.0f) / k, centre.y - (pixel.y - target.h / 2.0f) / k};
}

Transform2D OrthoView::toPixels(const Transform2D& world) const {
    const float k = pixelsPerUnit();
    return {worldToPixel(world.position), {world.scale.x * k, world.scale.y * k}, world.rotation};
}

}  // namespace kv
