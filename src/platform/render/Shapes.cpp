/*
 * Computes the rim points of shapes and partial fills, and how finely to cut curves. shapeOutline
 * works in the coordinates of the given rectangle and builds its curves with arc; fillOutline
 * works in the unit square and finds its radial points with squareEdge. Both clear the caller's
 * Fan first, so one can be reused between calls.
 */
#include "platform/render/Shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace kv {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Angles in degrees, y down: 0 is +x, 90 is +y (down on screen).
void arc(Vec2 centre, float rx, float ry, float fromDeg, float toDeg, int segments, std::vector<Vec2>& out) {
    for (int i = 0; i <= segments; ++i) {
        const float a = (fromDeg + (toDeg - fromDeg) * i / segments) * kPi / 180.0f;
        out.push_back({centre.x + rx * std::cos(a), centre.y + ry * std::sin(a)});
    }
}

// Where the ray from the square's centre, `deg` clockwise from straight up, leaves the unit square.
Vec2 squareEdge(float deg) {
    const float a = deg * kPi / 180.0f;
    const float dx = std::sin(a);
    const float dy = -std::cos(a);
    // Stretches the direction until its longer component is 0.5, which puts the point on an edge:
    // 45 degrees gives the corner (1, 0).
    const float t = 0.5f / std::max(std::abs(dx), std::abs(dy));
    return {0.5f + dx * t, 0.5f + dy * t};
}

}  // namespace

int arcSegments(float radiusPixels) {
    if (radiusPixels <= 0.5f) return 1;
    // A chord over the angle step strays radius * (1 - cos(step / 2)) from its arc; setting that
    // to 0.25 and solving gives this. Radius 10 gives about 0.45 radians, so 4 segments.
    const float step = 2.0f * std::acos(std::max(0.0f, 1.0f - 0.25f / radiusPixels));
    return std::clamp(static_cast<int>(std::ceil((kPi / 2) / step)), 2, 64);
}

void shapeOutline(Shape shape, const Rect& r, float cornerRadius, int segmentsPerQuarter, Fan& out) {
    out.clear();
    out.closed = true;
    const Vec2 centre = r.centre();
    const float x0 = r.x, y0 = r.y, x1 = r.x + r.w, y1 = r.y + r.h;
    const int seg = std::max(1, segmentsPerQuarter);
    switch (shape) {
    case Shape::Rectangle:
        out.rim = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        break;
    case Shape::Triangle:
        out.rim = {{(x0 + x1) / 2, y0}, {x1, y1}, {x0, y1}};
        break;
    case Shape::Diamond:
        out.rim = {{(x0 + x1) / 2, y0}, {x1, (y0 + y1) / 2}, {(x0 + x1) / 2, y1}, {x0, (y0 + y1) / 2}};
        break;
    case Shape::Circle:
        arc(centre, r.w / 2, r.h / 2, 0, 360, 4 * seg, out.rim);
        out.rim.pop_back();  // the last point repeats the first
        break;
    case Shape::RoundedRectangle: {
        const float rad = std::clamp(cornerRadius, 0.0f, std::min(std::abs(r.w), std::abs(r.h)) / 2);
        if (rad <= 0) {
            out.rim = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
            break;
        }
        // Each arc starts where the straight side from the last one ends, so the joins between
        // arcs form the sides without extra points.
        arc({x0 + rad, y0 + rad}, rad, rad, 180, 270, seg, out.rim);
        arc({x1 - rad, y0 + rad}, rad, rad, 270, 360, seg, out.rim);
        arc({x1 - rad, y1 - rad}, rad, rad, 0, 90, seg, out.rim);
        arc({x0 + rad, y1 - rad}, rad, rad, 90, 180, seg, out.rim);
        break;
    }
    }
}

void fillOutline(const Fill& fill, Fan& out) {
    out.clear();
    out.closed = true;
    out.hub = {0.5f, 0.5f};
    const float amount = std::clamp(fill.amount, 0.0f, 1.0f);
    if (amount <= 0) return;
    switch (fill.method) {
    case FillMethod::Horizontal: {
        const bool right = fill.origin == FillOrigin::Right;
        // Any origin but Right fills from the left; 0.25 from the right covers 0.75 to 1.
        const float a = right ? 1 - amount : 0, b = right ? 1 : amount;
        out.rim = {{a, 0}, {b, 0}, {b, 1}, {a, 1}};
        return;
    }
    case FillMethod::Vertical: {
        const bool top = fill.origin == FillOrigin::Top;
        const float a = top ? 0 : 1 - amount, b = top ? amount : 1;
        out.rim = {{0, a}, {1, a}, {1, b}, {0, b}};
        return;
    }
    case FillMethod::Radial360: {
        if (amount >= 1) {
            out.rim = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            return;
        }
        float start = 180;
        if (fill.origin == FillOrigin::Top) start = 0;
        if (fill.origin == FillOrigin::Right) start = 90;
        if (fill.origin == FillOrigin::Left) start = 270;
        const float sign = fill.clockwise ? 1.0f : -1.0f;
        const float sweep = 360 * amount;
        // A part over half is not convex, so its triangles start at the hub in the centre.
        out.closed = false;
        // Half, from the bottom, clockwise: the rim starts at (0.5, 1), takes the corners (0, 1)
        // and (0, 0), and ends at (0.5, 0).
        out.rim.push_back(squareEdge(start));
        // The corners lie 45 degrees off the edge middles, so they come in this order along the sweep.
        for (float rel : {45.0f, 135.0f, 225.0f, 315.0f})
            if (rel < sweep) out.rim.push_back(squareEdge(start + sign * rel));
        // The strict comparison above leaves out a corner that the sweep ends on, as this line
        // adds it.
        out.rim.push_back(squareEdge(start + sign * sweep));
        return;
    }
    }
}

}  // namespace kv
