/*
 * Finds the body a box belongs to and signs the box in and out of the physics service. Enabling
 * registers it, while the fixture is built later, in the service's step. Disabling and destruction
 * both unregister it.
 */
#include "platform/physics/BoxCollider2D.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"

namespace kv {

Rigidbody2D* BoxCollider2D::attachedRigidbody() const {
    // Only a new parent or a component coming or going can change the answer.
    const Engine& e = engine();
    const std::pair epochs{e.hierarchyEpoch(), e.structureEpoch()};
    if (epochs == bodySeenAt_) return body_;
    body_ = nullptr;
    for (Transform* t = &transform(); t && !body_; t = t->parent()) body_ = t->gameObject().getComponent<Rigidbody2D>();
    bodySeenAt_ = epochs;
    return body_;
}

void BoxCollider2D::onEnable() {
    physics_ = engine().service<Physics>();
    if (!physics_) {
        Log::error("physics: no physics service; '" + gameObject().name() + "' BoxCollider2D is not simulated");
        return;
    }
    physics_->addCollider(*this);
}

void BoxCollider2D::onDisable() {
    // removeCollider clears physics_, so the destructor does nothing after a disable that already
    // unregistered the box.
    if (physics_) physics_->removeCollider(*this);
}

BoxCollider2D::~BoxCollider2D() {
    if (physics_) physics_->removeCollider(*this);
}

}  // namespace kv
