#pragma once
// The base of every component. The engine calls the virtual callbacks in the frame order of the
// frame driver (see Engine.h); a throw out of any of them is logged with object, component and
// callback, and the frame goes on.
#include <memory>
#include <string>
#include <type_traits>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace kv {

class GameObject;
class Transform;
class Engine;

// The per-frame callbacks a component type overrides (makeComponent learns them from the type), so
// the frame passes skip the empty ones. A component made otherwise is called for all of them.
enum FrameCallback : unsigned char {
    kFixedUpdateCallback = 1,
    kUpdateCallback = 2,
    kGuiCallback = 4,
    kAllFrameCallbacks = 7,
};

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Engine& engine() const;
    const std::string& typeName() const;  // the registered scene name of this component's type

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled, on an object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // --- callbacks ---
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void onGUI() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onCollisionEnter(GameObject& /*other*/) {}
    virtual void onTriggerEnter(GameObject& /*other*/) {}
    // The window gained or lost the focus (minimised counts as lost).
    virtual void onApplicationFocus(bool /*focused*/) {}

    // --- routines, owned by this component ---
    // The body runs at once up to its first wait.
    RoutineHandle startRoutine(Routine routine, std::string name = {});
    void stopRoutine(const RoutineHandle& handle);
    void stopRoutine(const std::string& name);  // the first live routine of that name
    void stopAllRoutines();
    // Calls the operation `op` (by name, no argument) after `delay` scaled seconds, then every `rate`.
    void invoke(const std::string& op, float delay);
    void invokeRepeating(const std::string& op, float delay, float rate);
    void cancelInvoke();
    void cancelInvoke(const std::string& op);
    bool isInvoking(const std::string& op) const;

    // This component as a T, or null: dynamic_cast's answer, remembered per concrete type.
    template <class T>
    T* as() {
        const std::size_t id = castId<T>();
        CastTable& table = castTable_ ? *castTable_ : castTable();
        if (id < table.offsets.size()) {
            const std::ptrdiff_t offset = table.offsets[id];
            if (offset == CastTable::kNotA) return nullptr;
            if (offset != CastTable::kUnknown) return reinterpret_cast<T*>(reinterpret_cast<char*>(this) + offset);
        } else {
            table.offsets.resize(id + 1, CastTable::kUnknown);
        }
        T* t = dynamic_cast<T*>(this);
        table.offsets[id] = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(this) : CastTable::kNotA;
        return t;
    }
    template <class T>
    const T* as() const {
        return const_cast<Component*>(this)->as<T>();
    }

private:
    friend class Engine;
    friend class GameObject;
    template <class T>
    friend std::unique_ptr<T> makeComponent();
    CastTable& castTable();
    CastTable* castTable_ = nullptr;  // shared by every component of this concrete type
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableSent_ = false;  // onEnable delivered and not yet matched by onDisable
    unsigned char frameCallbacks_ = kAllFrameCallbacks;
    long long serial_ = 0;     // creation order across the engine
};

// A new T that knows which frame callbacks T overrides: an inherited callback is still Component's.
template <class T>
std::unique_ptr<T> makeComponent() {
    using Inherited = void (Component::*)();
    auto c = std::make_unique<T>();
    static_cast<Component&>(*c).frameCallbacks_ = static_cast<unsigned char>(
        (std::is_same_v<decltype(&T::fixedUpdate), Inherited> ? 0 : kFixedUpdateCallback) |
        (std::is_same_v<decltype(&T::update), Inherited> ? 0 : kUpdateCallback) |
        (std::is_same_v<decltype(&T::onGUI), Inherited> ? 0 : kGuiCallback));
    return c;
}

}  // namespace kv
