#pragma once
// A box shape. It belongs to the nearest Rigidbody2D on its object or above it and moves with that
// body; with no Rigidbody2D anywhere above it is a static collider that follows its own transform,
// moved to where the transform is before each step. Size and offset are in the object's local units:
// the transform's scale (down to the body) scales them and the rotations turn them.
// It takes part while it is enabled on an active object and its body (if any) is simulated; the
// physics service (Physics.h) builds its Box2D fixture before the next step and rebuilds it when the
// shape or the body changes (which starts its contacts anew). A size not above 0 is logged once.
#include <utility>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

class b2Body;
class b2Fixture;

namespace kv {

class Physics;
class Rigidbody2D;

class BoxCollider2D : public Component {
public:
    Vec2 size{1, 1};
    Vec2 offset;
    // A trigger reports overlaps and pushes nothing.
    bool isTrigger = false;

    static void reflect(TypeBuilder<BoxCollider2D>& t) {
        t.field("size", &BoxCollider2D::size).field("offset", &BoxCollider2D::offset).field("isTrigger", &BoxCollider2D::isTrigger);
    }

    // The nearest Rigidbody2D on this object or above it, or nullptr for a static collider.
    Rigidbody2D* attachedRigidbody() const;
    // Has a shape in the world now.
    bool simulated() const { return fixture_ != nullptr; }

    void onEnable() override;
    void onDisable() override;
    ~BoxCollider2D() override;

private:
    friend class Physics;
    // What the fixture was built from, in the body's frame.
    struct Shape {
        Vec2 half, center;
        float angle = 0;  // radians
        bool trigger = false;
        friend bool operator==(const Shape&, const Shape&) = default;
    };

    Physics* physics_ = nullptr;
    b2Fixture* fixture_ = nullptr;
    b2Body* ownBody_ = nullptr;  // a static collider's own static body
    Shape shape_;
    Vec2 syncedPosition_;  // the own body's pose as last pushed (world xy, degrees)
    float syncedAngle_ = 0;
    bool warnedSize_ = false, warnedPose_ = false;
    mutable Rigidbody2D* body_ = nullptr;  // attachedRigidbody() as of these epochs
    mutable std::pair<unsigned long long, unsigned long long> bodySeenAt_{0, 0};
};

}  // namespace kv
