/*
 * Turns the screen size into a canvas scale and a root frame. The size is read from the engine's
 * input at each query and nothing is cached, so a resize takes effect at the next call. The
 * arithmetic sits in static functions that take the size as an argument, and RectTransform.cpp
 * uses one of them at scale 1 for objects under no canvas.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/core/Engine.h"

namespace kv {

void Canvas::reflect(TypeBuilder<Canvas>& t) {
    t.field("referenceResolution", &Canvas::referenceResolution_)
        .field("matchWidthOrHeight", &Canvas::match_)
        .field("screenMatchMode", &Canvas::mode_)
        .field("sortingOrder", &Canvas::sortingOrder_)
        .field("steeringKeys", &Canvas::steeringKeys_);
}

void Canvas::setReferenceResolution(Vec2 r) { referenceResolution_.value = {std::max(r.x, 1.0f), std::max(r.y, 1.0f)}; }

float Canvas::scaleFor(Vec2 screen, Vec2 reference, float match, ScreenMatchMode mode) {
    if (!(screen.x > 0 && screen.y > 0)) return 1;  // no screen yet: nothing is shown anyway
    float w = screen.x / reference.x, h = screen.y / reference.y;
    // With a 720x1280 reference on a 1440x1280 screen, w is 2 and h is 1: Expand gives 1, Shrink
    // 2, and a match of 0.5 gives 2^0.5, about 1.41.
    float scale = mode == ScreenMatchMode::Expand   ? std::min(w, h)
                  : mode == ScreenMatchMode::Shrink ? std::max(w, h)
                                                    : std::exp2(lerp(std::log2(w), std::log2(h), match));
    return std::max(0.01f, scale);
}

UiFrame Canvas::screenFrame(Vec2 screen, float scale) {
    UiFrame f;
    f.origin = {screen.x * 0.5f, screen.y * 0.5f};
    f.scale = {scale, scale};
    Vec2 size{screen.x / scale, screen.y / scale};
    f.rect = {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
    return f;
}

float Canvas::scaleFactor() const {
    Input& in = engine().input();
    return scaleFor({static_cast<float>(in.screenWidth()), static_cast<float>(in.screenHeight())},
                    referenceResolution_.value, match_.value, mode_);
}

UiFrame Canvas::frame() const {
    Input& in = engine().input();
    return screenFrame({static_cast<float>(in.screenWidth()), static_cast<float>(in.screenHeight())}, scaleFactor());
}

}  // namespace kv
