#pragma once
// A 2D rigid body. While it is enabled on an active object it owns a Box2D body placed at its
// transform (created in onEnable, removed in onDisable and on destruction); the physics service
// (Physics.h) writes the body's position and rotation back to the transform after every step. A
// position or rotation set on the transform between steps teleports the body at the next step and
// keeps its velocity. The BoxCollider2Ds on this object, and on descendants with no nearer
// Rigidbody2D, are its shapes; while this component is disabled they take no part.
// Field changes take effect at the next step. A bad value (mass not above 0, negative damping) is
// logged once and replaced (mass 1, damping 0).
#include <array>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

class b2Body;
class b2Joint;

namespace kv {

class Physics;

enum class BodyType { Dynamic, Kinematic, Static };
template <>
struct EnumNames<BodyType> {
    static constexpr std::array names{"Dynamic", "Kinematic", "Static"};
};

// Force: added up and applied over the next step only. Impulse: changes the velocity at once.
enum class ForceMode { Force, Impulse };

class Rigidbody2D : public Component {
public:
    // Dynamic bodies respond to gravity, forces and contacts; kinematic ones move by their velocity
    // and meet only dynamic bodies; static ones do not move.
    BodyType bodyType = BodyType::Dynamic;
    float mass = 1;
    float gravityScale = 1;
    float linearDamping = 0;  // per step v *= 1 / (1 + dt * linearDamping); the reference's drag
    bool freezePositionX = false;
    bool freezePositionY = false;
    bool freezeRotation = false;
    // Drawn between the last two physics steps, so motion is smooth at any frame rate; the
    // transform itself stays where the last step left it.
    bool interpolate = false;

    static void reflect(TypeBuilder<Rigidbody2D>& t) {
        t.field("bodyType", &Rigidbody2D::bodyType)
            .field("mass", &Rigidbody2D::mass)
            .field("gravityScale", &Rigidbody2D::gravityScale)
            .field("linearDamping", &Rigidbody2D::linearDamping)
            .field("freezePositionX", &Rigidbody2D::freezePositionX)
            .field("freezePositionY", &Rigidbody2D::freezePositionY)
            .field("freezeRotation", &Rigidbody2D::freezeRotation)
            .field("interpolate", &Rigidbody2D::interpolate);
    }

    // World units per second. Kept while the body is out of the simulation.
    Vec2 velocity() const;
    void setVelocity(Vec2 v);
    // Dynamic bodies only; others ignore it. Impulse: Δv = J / mass now.
    void addForce(Vec2 force, ForceMode mode = ForceMode::Force);
    // The sum of the forces waiting for the next step.
    Vec2 pendingForce() const { return force_; }
    // In the simulation now (enabled, on an active object, with a physics service).
    bool simulated() const { return body_ != nullptr; }

    void onEnable() override;
    void onDisable() override;
    ~Rigidbody2D() override;

private:
    friend class Physics;
    float checkedMass();
    float checkedDamping();

    Physics* physics_ = nullptr;
    b2Body* body_ = nullptr;
    b2Joint* freeze_ = nullptr;
    Vec2 velocity_;
    Vec2 force_;
    // The transform as the last step left it (world xy, degrees) and the body's pose then: a
    // difference before the next step is a teleport; an unmoved body leaves its transform alone.
    Vec2 syncedPosition_;
    float syncedAngle_ = 0;
    Vec2 bodyPosition_;
    float bodyAngle_ = 0;
    Vec2 previousPosition_;  // where the step before the last left it, for drawing in between
    // What Box2D was last given.
    float appliedMass_ = 0;
    bool appliedFreezeX_ = false, appliedFreezeY_ = false;
    bool massDirty_ = true;
    bool freezeDirty_ = true;
    bool warnedMass_ = false, warnedDamping_ = false, warnedPose_ = false;
};

}  // namespace kv
