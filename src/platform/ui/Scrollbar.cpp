/*
 * Keeps a value and a handle size, both clamped to 0..1, and mirrors them in the handle's anchors.
 * Changes to value, size, direction or handle pass through updateHandle(), while only setValue()
 * notifies listeners. A drag needs pointerDown() first, since it computes the value from the start
 * recorded there.
 */
#include "platform/ui/Scrollbar.h"

#include "platform/core/GameObject.h"

namespace kv {

void Scrollbar::reflect(TypeBuilder<Scrollbar>& t) {
    t.field("value", &Scrollbar::value_)
        .field("size", &Scrollbar::size_)
        .field("direction", &Scrollbar::direction_)
        .field("handleRect", &Scrollbar::handleRect_)
        .op("SetValue", &Scrollbar::setValue);
}

int Scrollbar::axis() const {
    return direction_ == ScrollDirection::LeftToRight || direction_ == ScrollDirection::RightToLeft ? 0 : 1;
}

// Reversed bars have value 0 at the right or top end.
bool Scrollbar::reversed() const {
    return direction_ == ScrollDirection::RightToLeft || direction_ == ScrollDirection::TopToBottom;
}

void Scrollbar::setValue(float v) {
    v = clamp01(v);
    // Stopping on an equal value ends feedback between a bar and listeners that set it again.
    if (v == value_.value) return;
    value_.value = v;
    updateHandle();
    listeners_.notify("scrollbar '" + gameObject().name() + "'", v);
}

void Scrollbar::setValueWithoutNotify(float v) {
    value_.value = clamp01(v);
    updateHandle();
}

void Scrollbar::setSize(float s) {
    size_.value = clamp01(s);
    updateHandle();
}

void Scrollbar::setDirection(ScrollDirection d) {
    direction_ = d;
    updateHandle();
}

void Scrollbar::setHandleRect(Ref<RectTransform> h) {
    handleRect_ = std::move(h);
    updateHandle();
}

void Scrollbar::updateHandle() {
    RectTransform* h = handleRect_.get();
    if (!h) return;
    int a = axis();
    // The value spans only the room beside the handle. Value 0.25 with size 0.2 gives anchors
    // 0.2..0.4, or 0.6..0.8 when reversed.
    float movement = value_.value * (1 - size_.value);
    Vec2 min{0, 0}, max{1, 1};
    axisOf(min, a) = reversed() ? 1 - movement - size_.value : movement;
    axisOf(max, a) = axisOf(min, a) + size_.value;
    h->setAnchorMin(min);
    h->setAnchorMax(max);
}

void Scrollbar::pointerDown(Vec2 screen) {
    dragStart_ = screen;
    dragStartValue_ = value_.value;
}

void Scrollbar::drag(Vec2 screen) {
    // The handle moves within its parent (the sliding area); without a handle, within the bar.
    RectTransform* h = handleRect_.get();
    Transform* area = h ? h->transform().parent() : nullptr;
    UiRect span = uiFrameOf(area ? area->gameObject() : gameObject()).screenRect();
    int a = axis();
    float room = axisOf(span.size(), a) * (1 - size_.value);
    // A handle filling the area has no travel, and dividing by it would be meaningless.
    if (room <= 0) return;
    // On a 200-pixel area with size 0.2 the room is 160, so 40 pixels of travel change the value
    // by 0.25.
    float moved = (axisOf(screen, a) - axisOf(dragStart_, a)) / room;
    setValue(dragStartValue_ + (reversed() ? -moved : moved));
}

}  // namespace kv
