/*
 * Ties an object's activation and component list to the engine. Whether it is active in the
 * hierarchy is cached against the engine's hierarchy epoch, so a change to its own flag must be
 * followed by hierarchyChanged. The constructor installs the transform; attach takes further
 * components.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

namespace kv {

GameObject::GameObject(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    t->owner_ = this;
    // Bypasses attach, which keeps the transform first in the list and its callbacks out of
    // frameCallbacks_.
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
    engine_->hierarchyChanged();  // its children lose their parent
    // Components go last to first, the transform last of all: they may still read it.
    while (!components_.empty()) components_.pop_back();
}

bool GameObject::activeInHierarchy() const {
    unsigned long long epoch = engine_->hierarchyEpoch();
    if (activeEpoch_ != epoch) {
        const Transform* parent = transform_->parent();
        activeCached_ = active_ && (!parent || parent->gameObject().activeInHierarchy());
        activeEpoch_ = epoch;
    }
    return activeCached_;
}

void GameObject::setActive(bool on) {
    if (on == active_) return;
    // Read before the flag changes. Under an inactive parent both readings are false, so
    // activeChanged is not called.
    bool was = activeInHierarchy();
    active_ = on;
    engine_->hierarchyChanged();
    if (live_ && was != activeInHierarchy()) engine_->activeChanged(*this, was);
}

Component* GameObject::getComponent(const std::string& typeName) const {
    for (auto& c : components_)
        if (c->typeName() == typeName) return c.get();
    return nullptr;
}

Component& GameObject::attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.owner_ = this;
    frameCallbacks_ |= c.frameCallbacks_;
    components_.push_back(std::move(component));
    // Comes last, once owner, callback mask and list entry are in place.
    engine_->attached(*this, c);
    return c;
}

}  // namespace kv
