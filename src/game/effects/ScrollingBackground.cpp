/*
 * Moves a tile by physics velocity and wraps it by position each frame.
 */
#include "game/effects/ScrollingBackground.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

void ScrollingBackground::start() {
    boxCollider = gameObject().getComponent<kv::BoxCollider2D>();
    rb = gameObject().getComponent<kv::Rigidbody2D>();
    if (boxCollider) width = axis_ == Axis::X ? boxCollider->size.x : boxCollider->size.y;
}

void ScrollingBackground::update() {
    if (!boxCollider || !rb) {
        if (!warned_) kv::Log::error("effects: scrolling background '" + gameObject().name() + "' needs a Rigidbody2D and a BoxCollider2D");
        // Keeps the error to one line although the check runs every frame.
        warned_ = true;
        return;
    }
    kv::Vec3 p = transform().position();
    float& along = axis_ == Axis::X ? p.x : p.y;
    if (along < -width) {
        // Adding two widths keeps the overshoot: with width 10, a tile at -10.2 goes to 9.8, not
        // to 10.
        along += 2 * width;
        transform().setPosition(p);
    }
    rb->setVelocity(axis_ == Axis::X ? kv::Vec2{speed, 0} : kv::Vec2{0, speed});
}
