#pragma once
// The outlines of the filled shapes and of partly filled images, as fans. A closed fan is a convex
// polygon, drawn as triangles from its first rim point; an open one (a partial radial fill) is drawn
// as triangles from its hub to each pair of neighbouring rim points. Outlines are in the local frame of the rectangle they fill;
// the render device transforms and draws them. Pure geometry, no SDL.
#include <vector>

#include "platform/render/RenderTypes.h"

namespace kv {

// Each shape fills its local rectangle: a circle is the inscribed ellipse, a triangle has its apex
// at the middle of the top edge and its base on the bottom edge, a diamond joins the edge middles.
enum class Shape { Rectangle, RoundedRectangle, Circle, Triangle, Diamond };

enum class FillMethod { Horizontal, Vertical, Radial360 };
// Horizontal uses Left or Right, Vertical uses Bottom or Top; Radial360 starts its sweep at the
// middle of the named edge.
enum class FillOrigin { Left, Right, Bottom, Top };

// The default is a full radial fill from the bottom, clockwise.
struct Fill {
    FillMethod method = FillMethod::Radial360;
    FillOrigin origin = FillOrigin::Bottom;
    float amount = 1;  // clamped to 0..1
    bool clockwise = true;
};

struct Fan {
    Vec2 hub;  // open fans only
    std::vector<Vec2> rim;
    bool closed = true;
    void clear() { rim.clear(); }
};

// Segments per quarter circle so that a chord strays at most a quarter pixel from an arc of this
// radius in pixels.
int arcSegments(float radiusPixels);

// `out` is replaced. The corner radius applies to RoundedRectangle only and is clamped to half the
// shorter side; `segmentsPerQuarter` to Circle and RoundedRectangle.
void shapeOutline(Shape shape, const Rect& local, float cornerRadius, int segmentsPerQuarter, Fan& out);

// The filled part of the unit square (0..1 on both axes, v down), the same coordinates as a texture.
// An amount of 0 leaves the rim empty.
void fillOutline(const Fill& fill, Fan& out);

}  // namespace kv
