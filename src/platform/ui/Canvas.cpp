#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/core/Engine.h"

namespace kv {

void Canvas::reflect(TypeBuilder<Canvas>& t) {
    t.field("referenceResolution", &Canvas::referenceResolution_)
        .field("matchWidthOrHeight", &Canvas::match_)
        .field("sortingOrder", &Canvas::sortingOrder_);
}

void Canvas::setReferenceResolution(Vec2 r) { referenceResolution_.value = {std::max(r.x, 1.0f), std::max(r.y, 1.0f)}; }

float Canvas::scaleFor(Vec2 screen, Vec2 reference, float match) {
    if (!(screen.x > 0 && screen.y > 0)) return 1;  // no screen yet: nothing is shown anyway
    float logW = std::log2(screen.x / reference.x);
    float logH = std::log2(screen.y / reference.y);
    return std::max(0.01f, std::exp2(lerp(logW, logH, match)));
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
                    referenceResolution_.value, match_.value);
}

UiFrame Canvas::frame() const {
    Input& in = engine().input();
    return screenFrame({static_cast<float>(in.screenWidth()), static_cast<float>(in.screenHeight())}, scaleFactor());
}

}  // namespace kv
