/*
 * Moves the content rectangle by changing its anchored position, working in the viewport's local
 * units. updateBounds() refreshes view_ and contentBounds_, calculateOffset() derives from them
 * the correction that would close a gap at an edge, and drag(), step() and setNormalizedPosition()
 * turn that into a new position. The bounds are a cache, so they are refreshed before use and
 * after a move. step() also compares the result with the last reported state and informs
 * scrollbars and listeners, while the scrollbars' own changes come back through the callbacks set
 * in hookScrollbars().
 */
#include "platform/ui/ScrollRect.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/SmoothDamp.h"

namespace kv {
namespace {
// The result keeps the sign of overStretching and stays below viewSize in magnitude, so resistance
// grows with distance: 100 units over a 200-unit view give (1 - 1/1.275)·200, about 43.
float rubberDelta(float overStretching, float viewSize) {
    return (1 - 1 / (std::abs(overStretching) * 0.55f / viewSize + 1)) * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}

// The tolerance is relative for large values (0.0005 at 500) with a floor of 1e-5 near zero.
bool approximately(float a, float b) {
    return std::abs(a - b) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1e-5f);
}
}  // namespace

void ScrollRect::reflect(TypeBuilder<ScrollRect>& t) {
    t.field("content", &ScrollRect::content_)
        .field("viewport", &ScrollRect::viewport_)
        .field("horizontal", &ScrollRect::horizontal_)
        .field("vertical", &ScrollRect::vertical_)
        .field("movementType", &ScrollRect::movementType_)
        .field("elasticity", &ScrollRect::elasticity_)
        .field("inertia", &ScrollRect::inertia_)
        .field("decelerationRate", &ScrollRect::decelerationRate_)
        .field("horizontalScrollbar", &ScrollRect::horizontalScrollbar_)
        .field("verticalScrollbar", &ScrollRect::verticalScrollbar_)
        .op("StopMovement", &ScrollRect::stopMovement);
}

// May return null when neither rectangle exists, so callers check it before use.
RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport_.get()) return v;
    return gameObject().getComponent<RectTransform>();
}

void ScrollRect::setHorizontalScrollbar(Ref<Scrollbar> s) {
    horizontalScrollbar_ = std::move(s);
    // While inactive only the reference is stored; onEnable() attaches the listener later.
    if (isActiveAndEnabled()) hookScrollbars();
}

void ScrollRect::setVerticalScrollbar(Ref<Scrollbar> s) {
    verticalScrollbar_ = std::move(s);
    if (isActiveAndEnabled()) hookScrollbars();
}

void ScrollRect::hookScrollbars() {
    // Detaching first keeps a repeated call from leaving two listeners on one bar.
    unhookScrollbars();
    const Ref<Scrollbar>* bars[2] = {&horizontalScrollbar_, &verticalScrollbar_};
    for (int axis = 0; axis < 2; ++axis) {
        Scrollbar* s = bars[axis]->get();
        if (!s) continue;
        // Remembers which bar the id belongs to: the setters replace the linked reference before
        // unhooking, so the old bar can be reached only through hooked_.
        hooked_[axis] = *bars[axis];
        hookIds_[axis] = s->addListener(
            [this, axis](float v) {
                // Ignores values written by updateScrollbars(). Otherwise the bar's clamped value
                // would pull overstretched content to the edge and zero its velocity.
                if (!settingScrollbars_) setNormalizedPosition(v, axis);
            },
            this);
    }
}

void ScrollRect::unhookScrollbars() {
    for (int axis = 0; axis < 2; ++axis) {
        if (Scrollbar* s = hooked_[axis].get()) s->removeListener(hookIds_[axis]);
        hooked_[axis] = nullptr;
    }
}

void ScrollRect::onEnable() { hookScrollbars(); }

void ScrollRect::onDisable() {
    unhookScrollbars();
    dragging_ = false;
    velocity_ = {};
}

void ScrollRect::updateBounds() {
    RectTransform* view = viewRect();
    RectTransform* content = content_.get();
    if (!view || !content) return;
    UiFrame vf = view->frame();
    view_ = {vf.rect.min(), vf.rect.max()};
    UiFrame cf = content->frame();
    // The corners go through screen space into the view's local space; the min and max below
    // restore their order if the mapping flips them.
    Vec2 a = vf.toLocal(cf.toScreen(cf.rect.min())), b = vf.toLocal(cf.toScreen(cf.rect.max()));
    contentBounds_ = {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
    // Content smaller than the view is padded to the view's size around its pivot.
    for (int axis = 0; axis < 2; ++axis) {
        float size = axisOf(contentBounds_.size(), axis);
        float excess = axisOf(view_.size(), axis) - size;
        if (excess <= 0) continue;
        // The pivot's place stays fixed while the box grows. With a view of 200 and content at
        // 0..100, pivot 0 gives 0..200 and pivot 1 gives -100..100.
        float center = (axisOf(contentBounds_.min, axis) + axisOf(contentBounds_.max, axis)) * 0.5f -
                       excess * (axisOf(content->pivot(), axis) - 0.5f);
        axisOf(contentBounds_.min, axis) = center - axisOf(view_.size(), axis) * 0.5f;
        axisOf(contentBounds_.max, axis) = center + axisOf(view_.size(), axis) * 0.5f;
    }
}

// Returns what must be added after a move by delta to close a gap at an edge. With the view at
// 0..200 and content at 0..500, a delta of 30 gives -30 and a delta of -320 gives 20. Gaps within
// 0.001 are ignored as rounding noise, and axes that are switched off stay at zero.
Vec2 ScrollRect::calculateOffset(Vec2 delta) const {
    Vec2 offset;
    if (movementType_ == MovementType::Unrestricted) return offset;
    for (int axis = 0; axis < 2; ++axis) {
        if (!axisOn(axis)) continue;
        float min = axisOf(contentBounds_.min, axis) + axisOf(delta, axis);
        float max = axisOf(contentBounds_.max, axis) + axisOf(delta, axis);
        float maxOffset = axisOf(view_.max, axis) - max;
        float minOffset = axisOf(view_.min, axis) - min;
        if (minOffset < -0.001f) axisOf(offset, axis) = minOffset;
        else if (maxOffset > 0.001f) axisOf(offset, axis) = maxOffset;
    }
    return offset;
}

// Requires content_ to resolve, which the callers check. Switched-off axes keep their present
// coordinate.
void ScrollRect::setContentAnchoredPosition(Vec2 p) {
    RectTransform* content = content_.get();
    Vec2 now = content->anchoredPosition();
    if (!horizontal_) p.x = now.x;
    if (!vertical_) p.y = now.y;
    if (p == now) return;
    content->setAnchoredPosition(p);
    updateBounds();
}

void ScrollRect::beginDrag(Vec2 screen) {
    RectTransform* view = viewRect();
    if (!content_ || !view) return;
    updateBounds();
    // drag() measures from this fixed pair of start points, so per-event rounding and rubber-band
    // resistance don't accumulate.
    pointerStart_ = view->frame().toLocal(screen);
    contentStart_ = content_->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::drag(Vec2 screen) {
    RectTransform* view = viewRect();
    if (!dragging_ || !content_ || !view) return;
    updateBounds();
    Vec2 position = contentStart_ + (view->frame().toLocal(screen) - pointerStart_);
    // The bounds describe the content where it is now, so the offset is asked for the difference
    // between wanted and current position.
    Vec2 offset = calculateOffset(position - content_->anchoredPosition());
    // This puts the content on the edge. In elastic mode the loop then lets part of the overshoot
    // back: 100 units too far in a 200-unit view ends about 43 past the edge.
    position = position + offset;
    if (movementType_ == MovementType::Elastic)
        for (int axis = 0; axis < 2; ++axis)
            if (axisOf(offset, axis) != 0)
                axisOf(position, axis) -= rubberDelta(axisOf(offset, axis), axisOf(view_.size(), axis));
    setContentAnchoredPosition(position);
}

void ScrollRect::step(float dt) {
    RectTransform* content = content_.get();
    if (!content || !viewRect()) return;
    updateBounds();
    Vec2 offset = calculateOffset({});
    // A zero frame time skips all motion, which also keeps 1 / dt below finite; changes are still
    // reported.
    if (dt > 0) {
        if (!dragging_ && (offset != Vec2{} || velocity_ != Vec2{})) {
            Vec2 position = content->anchoredPosition();
            for (int axis = 0; axis < 2; ++axis) {
                // A reference, so smoothDamp() and the decay below write straight into velocity_.
                float& v = axisOf(velocity_, axis);
                if (movementType_ == MovementType::Elastic && axisOf(offset, axis) != 0) {
                    float at = axisOf(position, axis);
                    axisOf(position, axis) = smoothDamp(at, at + axisOf(offset, axis), v, elasticity_,
                                                        std::numeric_limits<float>::infinity(), dt);
                    if (std::abs(v) < 1) v = 0;
                } else if (inertia_) {
                    // The power makes the decay independent of frame rate: at rate 0.135, half a
                    // second leaves about 0.37 of the speed, in one frame or in many.
                    v *= std::pow(decelerationRate_.value, dt);
                    if (std::abs(v) < 1) v = 0;
                    axisOf(position, axis) += v * dt;
                } else {
                    v = 0;
                }
            }
            if (movementType_ == MovementType::Clamped)
                position = position + calculateOffset(position - content->anchoredPosition());
            setContentAnchoredPosition(position);
        }
        if (dragging_ && inertia_) {
            // prevPosition_ still holds the position from the last report, so this must run before
            // it is updated below. Moving 10 units in 0.02 s is 500 units/s; with t = 0.2, a
            // velocity of 0 becomes 100. The cap on t keeps long frames from overshooting the
            // measured speed.
            Vec2 moved = (content->anchoredPosition() - prevPosition_) * (1 / dt);
            float t = std::min(1.0f, dt * 10);
            velocity_ = {lerpUnclamped(velocity_.x, moved.x, t), lerpUnclamped(velocity_.y, moved.y, t)};
        }
    }
    if (!havePrev_ || view_ != prevView_ || contentBounds_ != prevContent_ || content->anchoredPosition() != prevPosition_) {
        updateScrollbars(offset);
        listeners_.notify("scroll view '" + gameObject().name() + "'", normalizedPosition());
        prevView_ = view_;
        prevContent_ = contentBounds_;
        prevPosition_ = content->anchoredPosition();
        havePrev_ = true;
    }
}

void ScrollRect::updateScrollbars(Vec2 offset) {
    const Ref<Scrollbar>* bars[2] = {&horizontalScrollbar_, &verticalScrollbar_};
    for (int axis = 0; axis < 2; ++axis) {
        Scrollbar* s = bars[axis]->get();
        if (!s) continue;
        float contentSize = axisOf(contentBounds_.size(), axis);
        float viewSize = axisOf(view_.size(), axis);
        // Overshoot shrinks the handle: view 200, content 500 and an offset of 50 give 0.3 instead
        // of 0.4. Empty content gets a full handle, avoiding a division by zero.
        s->setSize(contentSize > 0 ? clamp01((viewSize - std::abs(axisOf(offset, axis))) / contentSize) : 1);
        settingScrollbars_ = true;
        s->setValue(normalizedPosition(axis));
        settingScrollbars_ = false;
    }
}

float ScrollRect::normalizedPosition(int axis) {
    updateBounds();
    float contentSize = axisOf(contentBounds_.size(), axis);
    float viewSize = axisOf(view_.size(), axis);
    float viewMin = axisOf(view_.min, axis), contentMin = axisOf(contentBounds_.min, axis);
    // Nothing is hidden here, so the division below would be by zero or nearly so; the answer is
    // just one end or the other.
    if (contentSize <= viewSize || approximately(contentSize, viewSize)) return viewMin > contentMin ? 1 : 0;
    // Not clamped, so overstretched content reads below 0 or above 1. View 0..200 with content
    // -150..350 gives 150/300 = 0.5.
    return (viewMin - contentMin) / (contentSize - viewSize);
}

Vec2 ScrollRect::normalizedPosition() { return {normalizedPosition(0), normalizedPosition(1)}; }

void ScrollRect::setNormalizedPosition(Vec2 p) {
    setNormalizedPosition(p.x, 0);
    setNormalizedPosition(p.y, 1);
}

// Inverts normalizedPosition(): with 300 units hidden, 0.5 wants the content's start 150 before
// the view's. It writes the position directly, so it also moves an axis that dragging may not.
void ScrollRect::setNormalizedPosition(float value, int axis) {
    RectTransform* content = content_.get();
    if (!content || !viewRect()) return;
    updateBounds();
    float hidden = axisOf(contentBounds_.size(), axis) - axisOf(view_.size(), axis);
    float wantMin = axisOf(view_.min, axis) - value * hidden;
    float move = wantMin - axisOf(contentBounds_.min, axis);
    // Moves this small are dropped, and the velocity is then left alone.
    if (std::abs(move) <= 0.01f) return;
    Vec2 p = content->anchoredPosition();
    axisOf(p, axis) += move;
    content->setAnchoredPosition(p);
    axisOf(velocity_, axis) = 0;
    updateBounds();
}

}  // namespace kv
