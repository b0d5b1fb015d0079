#include "platform/physics/BoxCollider2D.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"

namespace kv {

Rigidbody2D* BoxCollider2D::attachedRigidbody() const {
    for (Transform* t = &transform(); t; t = t->parent())
        if (auto* rb = t->gameObject().getComponent<Rigidbody2D>()) return rb;
    return nullptr;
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
    if (physics_) physics_->removeCollider(*this);
}

BoxCollider2D::~BoxCollider2D() {
    if (physics_) physics_->removeCollider(*this);
}

}  // namespace kv
