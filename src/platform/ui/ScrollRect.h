#pragma once
// A scroll view: moves its content rectangle inside its viewport (its own rectangle unless one is
// set) on the axes it allows, by dragging the pointer, then by inertia, and pulls it back inside
// the view elastically, clamps it, or leaves it (movementType). Units are the viewport's; the
// content is expected to be a child of the viewport (so both share units).
//
// Each frame after the pointer's events (EventSystem calls step() with the unscaled frame time):
//  - not dragging, out of bounds (elastic): SmoothDamp back with smoothTime = elasticity; speeds
//    under 1 unit/s stop;
//  - not dragging, otherwise: velocity *= decelerationRate^dt (inertia), under 1 unit/s it stops;
//  - dragging: velocity follows the content's motion (lerp towards it by 10·dt);
//  - when the bounds or the position changed: the linked scrollbars take the normalized position
//    (and a handle size of the visible share), then the listeners get the normalized position.
// A drag past the edge (elastic) shows only (1 - 1/(|o|·0.55/view + 1))·view of the overshoot o.
// Setting a linked scrollbar's value (by code or by dragging it) moves the content there and stops
// its motion; a press on the view stops it too.
#include <functional>

#include "platform/ui/Listeners.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiFields.h"

namespace kv {

enum class MovementType { Unrestricted, Elastic, Clamped };
template <> struct EnumNames<MovementType> { static constexpr std::array names{"Unrestricted", "Elastic", "Clamped"}; };

class ScrollRect : public Component, public Draggable {
public:
    static void reflect(TypeBuilder<ScrollRect>& t);

    const Ref<RectTransform>& content() const { return content_; }
    void setContent(Ref<RectTransform> c) { content_ = std::move(c); }
    RectTransform* viewRect() const;
    void setViewport(Ref<RectTransform> v) { viewport_ = std::move(v); }
    bool horizontal() const { return horizontal_; }
    void setHorizontal(bool on) { horizontal_ = on; }
    bool vertical() const { return vertical_; }
    void setVertical(bool on) { vertical_ = on; }
    MovementType movementType() const { return movementType_; }
    void setMovementType(MovementType m) { movementType_ = m; }
    float elasticity() const { return elasticity_; }
    void setElasticity(float e) { elasticity_ = std::max(0.0f, e); }
    bool inertia() const { return inertia_; }
    void setInertia(bool on) { inertia_ = on; }
    float decelerationRate() const { return decelerationRate_.value; }
    void setDecelerationRate(float r) { decelerationRate_.value = clamp01(r); }
    const Ref<Scrollbar>& horizontalScrollbar() const { return horizontalScrollbar_; }
    void setHorizontalScrollbar(Ref<Scrollbar> s);
    const Ref<Scrollbar>& verticalScrollbar() const { return verticalScrollbar_; }
    void setVerticalScrollbar(Ref<Scrollbar> s);

    Vec2 velocity() const { return velocity_; }
    void setVelocity(Vec2 v) { velocity_ = v; }
    void stopMovement() { velocity_ = {}; }
    bool dragging() const { return dragging_; }

    // 0 with the content's start at the view's start, 1 with its end at the view's end.
    Vec2 normalizedPosition();
    void setNormalizedPosition(Vec2 p);
    float horizontalNormalizedPosition() { return normalizedPosition(0); }
    void setHorizontalNormalizedPosition(float v) { setNormalizedPosition(v, 0); }
    float normalizedPosition(int axis);
    void setNormalizedPosition(float value, int axis);

    int addListener(std::function<void(Vec2)> fn, const Object* owner = nullptr) { return listeners_.add(std::move(fn), owner); }
    void removeListener(int id) { listeners_.remove(id); }

    // The per-frame motion; the event system calls it after the pointer's events.
    void step(float unscaledDelta);

    void onEnable() override;
    void onDisable() override;
    void pointerDown(Vec2) override { velocity_ = {}; }
    void beginDrag(Vec2 screen) override;
    void drag(Vec2 screen) override;
    void endDrag(Vec2) override { dragging_ = false; }

private:
    struct Bounds {
        Vec2 min, max;
        Vec2 size() const { return max - min; }
        friend bool operator==(const Bounds&, const Bounds&) = default;
    };
    bool axisOn(int axis) const { return axis == 0 ? horizontal_ : vertical_; }
    void updateBounds();
    Vec2 calculateOffset(Vec2 delta) const;
    void setContentAnchoredPosition(Vec2 p);
    void updateScrollbars(Vec2 offset);
    void hookScrollbars();
    void unhookScrollbars();

    Ref<RectTransform> content_;
    Ref<RectTransform> viewport_;
    bool horizontal_ = true;
    bool vertical_ = false;
    MovementType movementType_ = MovementType::Elastic;
    float elasticity_ = 0.1f;
    bool inertia_ = true;
    Fraction decelerationRate_{0.135f};
    Ref<Scrollbar> horizontalScrollbar_;
    Ref<Scrollbar> verticalScrollbar_;

    Listeners<Vec2> listeners_;
    Vec2 velocity_;
    bool dragging_ = false;
    Vec2 pointerStart_;
    Vec2 contentStart_;
    Bounds view_, contentBounds_;
    Bounds prevView_, prevContent_;
    Vec2 prevPosition_;
    bool havePrev_ = false;
    bool settingScrollbars_ = false;
    Ref<Scrollbar> hooked_[2];
    int hookIds_[2] = {0, 0};
};

}  // namespace kv
