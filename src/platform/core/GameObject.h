#pragma once
// A scene object: name, tag, active flag, transform and an ordered list of components.
// Owned by the engine's object table; everything else holds a Ref<GameObject>.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace kv {

class GameObject : public Object {
public:
    GameObject(Engine& engine, std::string name);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(const std::string& t) const { return tag_ == t; }

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    // Activates or deactivates the object with its children: callbacks follow the change of
    // activeInHierarchy; deactivation stops the routines of every component below.
    void setActive(bool on);

    Transform& transform() const { return *transform_; }
    Engine& engine() const { return *engine_; }
    bool isPrototype() const { return prototype_; }
    bool destroyRequested() const { return destroyRequested_; }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = c->template as<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        appendComponents(out);
        return out;
    }
    template <class T>
    void appendComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (auto* t = c->template as<T>()) out.push_back(t);
    }
    // This object first, then its descendants depth first; inactive ones only when asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (auto* child : transform_->children())
            if (auto* t = child->gameObject().getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    Component* getComponent(const std::string& typeName) const;

    template <class T>
    T& addComponent() {
        auto owned = makeComponent<T>();
        T& ref = *owned;
        attach(std::move(owned));
        return ref;
    }
    Component& attach(std::unique_ptr<Component> component);

private:
    friend class Engine;
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        appendComponents(out);
        for (auto* child : transform_->children()) child->gameObject().collectInChildren<T>(out, includeInactive);
    }

    Engine* engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool active_ = true;
    bool prototype_ = false;  // a template's tree: never in the scene, never called back
    bool destroyRequested_ = false;
    bool surviveLoads_ = false;
    bool removing_ = false;  // its tree is leaving the engine's tables now
    bool live_ = false;  // creation callbacks delivered (or due on activation)
    long long serial_ = 0;
    // activeInHierarchy as of the engine's hierarchy epoch `activeEpoch_` (any activation or
    // reparenting anywhere moves the epoch on).
    mutable unsigned long long activeEpoch_ = 0;
    mutable bool activeCached_ = false;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    unsigned char frameCallbacks_ = 0;  // those of its components but the transform
};

}  // namespace kv
