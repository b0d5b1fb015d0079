/*
 * Reads and sets velocity on the Box2D body while there is one, and on a stored field otherwise,
 * so callers need not know which applies. Enabling registers the component with the physics
 * service; disabling and destruction both take it out again. Plain forces only add up here, while
 * an impulse goes through the velocity at once.
 */
#include "platform/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"

namespace kv {

Vec2 Rigidbody2D::velocity() const {
    if (!body_) return velocity_;
    const b2Vec2& v = body_->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::setVelocity(Vec2 v) {
    if (body_)
        body_->SetLinearVelocity({v.x, v.y});
    else
        velocity_ = v;
}

// An impulse of 6 on mass 2 adds 3 to the velocity; going through setVelocity makes it work
// without a body too.
void Rigidbody2D::addForce(Vec2 force, ForceMode mode) {
    if (bodyType != BodyType::Dynamic) return;
    if (mode == ForceMode::Impulse)
        setVelocity(velocity() + force * (1 / checkedMass()));
    else
        force_ = force_ + force;
}

void Rigidbody2D::onEnable() {
    physics_ = engine().service<Physics>();
    if (!physics_) {
        Log::error("physics: no physics service; '" + gameObject().name() + "' Rigidbody2D is not simulated");
        return;
    }
    physics_->addBody(*this);
}

void Rigidbody2D::onDisable() {
    if (physics_) physics_->removeBody(*this);
}

Rigidbody2D::~Rigidbody2D() {
    if (physics_) physics_->removeBody(*this);
}

float Rigidbody2D::checkedMass() {
    // The isfinite test also turns away NaN and infinity, so addForce can divide by the result.
    if (std::isfinite(mass) && mass > 0) return mass;
    if (!warnedMass_) {
        warnedMass_ = true;
        Log::error("physics: '" + gameObject().name() + "' Rigidbody2D: mass must be above 0, got " + Json(mass).dump() +
                   "; 1 is used");
    }
    return 1;
}

float Rigidbody2D::checkedDamping() {
    if (std::isfinite(linearDamping) && linearDamping >= 0) return linearDamping;
    if (!warnedDamping_) {
        warnedDamping_ = true;
        Log::error("physics: '" + gameObject().name() + "' Rigidbody2D: linearDamping must be 0 or more, got " +
                   Json(linearDamping).dump() + "; 0 is used");
    }
    return 0;
}

}  // namespace kv
