/*
 * Computes where UI objects lie by working down from a root frame, one parent-to-child step at a
 * time. Each step finds the size and pivot inside the parent's rectangle, lays the object's own
 * rectangle around that pivot and multiplies the scales. A query for a single object first
 * collects its parents, then applies the same step that drawing and hit tests use. Nothing is
 * cached, so changes show at the next query.
 */
#include "platform/ui/RectTransform.h"

#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"

namespace kv {

Vec2 UiFrame::toLocal(Vec2 screen) const {
    // A zero scale has no inverse; giving 0 maps the whole axis to the pivot instead of dividing
    // by zero.
    auto inv = [](float s) { return s != 0 ? 1.0f / s : 0.0f; };
    return {(screen.x - origin.x) * inv(scale.x), (screen.y - origin.y) * inv(scale.y)};
}

UiRect UiFrame::screenRect() const {
    Vec2 a = toScreen(rect.min()), b = toScreen(rect.max());
    float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x, b.x) - x0, std::max(a.y, b.y) - y0};
}

void RectTransform::reflect(TypeBuilder<RectTransform>& t) {
    t.field("anchorMin", &RectTransform::anchorMin_)
        .field("anchorMax", &RectTransform::anchorMax_)
        .field("pivot", &RectTransform::pivot_)
        .field("anchoredPosition", &RectTransform::anchoredPosition_)
        .field("sizeDelta", &RectTransform::sizeDelta_);
}

namespace {
struct Placement {
    Vec2 size;
    Vec2 pivotAt;  // in the parent's local space
};

Placement place(const RectTransform& r, const UiRect& parent) {
    Vec2 aMin{parent.x + r.anchorMin().x * parent.w, parent.y + r.anchorMin().y * parent.h};
    Vec2 aMax{parent.x + r.anchorMax().x * parent.w, parent.y + r.anchorMax().y * parent.h};
    // In a parent 720 wide from x -360, anchors 0 and 1 with a sizeDelta of -40 give a width of
    // 680. With equal anchors the span is 0 and sizeDelta is the size itself.
    Vec2 size = aMax - aMin + r.sizeDelta();
    Vec2 ref{lerpUnclamped(aMin.x, aMax.x, r.pivot().x), lerpUnclamped(aMin.y, aMax.y, r.pivot().y)};
    return {size, ref + r.anchoredPosition()};
}

UiRect ownRect(const RectTransform& r, Vec2 size) {
    return {-r.pivot().x * size.x, -r.pivot().y * size.y, size.x, size.y};
}

// The object's parent frame; the screen when it has no parent.
UiFrame parentFrame(const GameObject& o) {
    Transform* p = o.transform().parent();
    if (p) return uiFrameOf(p->gameObject());
    Input& in = o.engine().input();
    return Canvas::screenFrame({static_cast<float>(in.screenWidth()), static_cast<float>(in.screenHeight())}, 1);
}
}  // namespace

UiFrame RectTransform::childFrame(const UiFrame& parent, const GameObject& child) {
    auto* r = child.getComponent<RectTransform>();
    if (!r) return parent;
    Placement pl = place(*r, parent.rect);
    Vec3 s = child.transform().localScale();
    UiFrame f;
    // The parent's scale places the pivot and the object's own scale is left out, so scaling an
    // object never moves its pivot.
    f.origin = parent.toScreen(pl.pivotAt);
    f.scale = {parent.scale.x * s.x, parent.scale.y * s.y};
    f.rect = ownRect(*r, pl.size);
    return f;
}

UiFrame uiFrameOf(const GameObject& object) {
    std::vector<const GameObject*> chain;
    int canvasAt = -1;
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        // Overwritten on the way up, so the outermost canvas wins.
        if (t->gameObject().getComponent<Canvas>()) canvasAt = static_cast<int>(chain.size());
        chain.push_back(&t->gameObject());
    }
    UiFrame f;
    int from;
    if (canvasAt >= 0) {
        f = chain[static_cast<size_t>(canvasAt)]->getComponent<Canvas>()->frame();
        // The chain starts at the object, so going down means counting towards 0. The canvas
        // already supplied its own frame; if it is the object itself, this is -1 and the loop does
        // nothing.
        from = canvasAt - 1;
    } else {
        Input& in = object.engine().input();
        f = Canvas::screenFrame({static_cast<float>(in.screenWidth()), static_cast<float>(in.screenHeight())}, 1);
        from = static_cast<int>(chain.size()) - 1;
    }
    for (int i = from; i >= 0; --i) f = RectTransform::childFrame(f, *chain[static_cast<size_t>(i)]);
    return f;
}

UiRect RectTransform::rect() const { return frame().rect; }

UiFrame RectTransform::frame() const { return uiFrameOf(gameObject()); }

Vec2 RectTransform::localPosition() const {
    if (gameObject().getComponent<Canvas>()) return {};
    return place(*this, parentFrame(gameObject()).rect).pivotAt;
}

// Adding the difference works because the local position is the anchored position plus an offset
// that does not depend on it.
void RectTransform::setLocalPosition(Vec2 p) { anchoredPosition_ = anchoredPosition_ + (p - localPosition()); }

Canvas* RectTransform::canvas() const {
    Canvas* found = nullptr;
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* c = t->gameObject().getComponent<Canvas>()) found = c;
    return found;
}

}  // namespace kv
