#pragma once
// The scrolling background family (BackL4b along x, BackL5b along y): one tile of a seamless loop,
// moved by its own Rigidbody2D. Every frame a tile whose position along the axis is below −width
// jumps forward by 2 × width, then its velocity is set to `speed` along the axis. Two identical
// tiles, at 0 and at +width, make the loop; the jump is tested against the world origin.
//
// Needs a Rigidbody2D and a BoxCollider2D on its own object, taken before the first frame; `width`
// is the collider's own size along the axis (the object's scale left out). With time scale 0 there
// are no physics steps, so the tiles stand still although the velocity is set each frame.
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Rigidbody2D.h"

class ScrollingBackground : public kv::Component {
public:
    enum class Axis { X, Y };

    float speed = -3;  // units per second along the axis; negative moves left or down

    template <class T>
    static void reflect(kv::TypeBuilder<T>& t) {
        t.field("speed", &ScrollingBackground::speed);
    }

    void start() override;
    void update() override;

    float tileWidth() const { return width; }

protected:
    explicit ScrollingBackground(Axis axis) : axis_(axis) {}

private:
    Axis axis_;
    kv::Ref<kv::BoxCollider2D> boxCollider;
    kv::Ref<kv::Rigidbody2D> rb;
    float width = 0;
    bool warned_ = false;
};
