#pragma once
// A scrollbar: a value in 0..1 along its direction and a handle size in 0..1. A change of value
// notifies its listeners (setValueWithoutNotify does not). When a handle is set, its anchors are kept
// so that it covers `size` of its parent's span at the place the value says. Dragging the pointer on
// the scrollbar moves the value by the pointer's travel since it went down, over the span left
// beside the handle.
#include <functional>

#include "platform/ui/Listeners.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiFields.h"

namespace kv {

enum class ScrollDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
template <> struct EnumNames<ScrollDirection> {
    static constexpr std::array names{"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
};

class Scrollbar : public Component, public Draggable {
public:
    static void reflect(TypeBuilder<Scrollbar>& t);

    float value() const { return value_.value; }
    void setValue(float v);  // clamped to 0..1
    void setValueWithoutNotify(float v);
    float size() const { return size_.value; }
    void setSize(float s);
    ScrollDirection direction() const { return direction_; }
    void setDirection(ScrollDirection d);
    const Ref<RectTransform>& handleRect() const { return handleRect_; }
    void setHandleRect(Ref<RectTransform> h);
    int axis() const;  // 0 across, 1 up

    int addListener(std::function<void(float)> fn, const Object* owner = nullptr) { return listeners_.add(std::move(fn), owner); }
    void removeListener(int id) { listeners_.remove(id); }

    void awake() override { updateHandle(); }
    void pointerDown(Vec2 screen) override;
    void beginDrag(Vec2) override {}
    void drag(Vec2 screen) override;
    void endDrag(Vec2) override {}

private:
    bool reversed() const;
    void updateHandle();

    Fraction value_{0};
    Fraction size_{0.2f};
    ScrollDirection direction_ = ScrollDirection::LeftToRight;
    Ref<RectTransform> handleRect_;
    Listeners<float> listeners_;
    Vec2 dragStart_;
    float dragStartValue_ = 0;
};

}  // namespace kv
