#pragma once
// An orthographic view from the world to a target's pixels. The world has y up, pixels have y down;
// the view's centre lands on the middle of the target, and `orthographicSize` world units span half
// the target's height, so the aspect (and the visible width) follows the target.
#include "platform/render/RenderTypes.h"

namespace kv {

struct OrthoView {
    Vec2 centre{};
    float orthographicSize = 5;  // half the visible height, world units; must be > 0
    PixelSize target{};

    float aspect() const;         // width / height of the target
    float pixelsPerUnit() const;  // target height / (2 * orthographicSize)
    float halfWidth() const;      // half the visible width, world units
    Rect visibleWorld() const;    // x, y of the bottom-left corner, w, h in world units

    Vec2 worldToPixel(Vec2 world) const;
    Vec2 pixelToWorld(Vec2 pixel) const;
    // A world placement (position in units, scale, rotation counter-clockwise) as a pixel transform.
    // The local geometry it places is in world units with y pointing down, so a shape centred on
    // its origin looks the same; flip the sign of a local y offset taken from the world.
    Transform2D toPixels(const Transform2D& world) const;
};

}  // namespace kv
