#pragma once
// The engine: owns every scene object and component, runs the frame, and holds the services
// (physics, animators, tweens, audio, rendering) that plug into fixed slots of the frame.
//
// One frame (tick), in this order:
//   1. clocks   2. input   3. first-frame callbacks (creation order)
//   4. fixed steps: fixedUpdate of every behaviour, then each service's fixedStep (physics, contacts)
//   5. update, then each service's afterUpdate (the UI event system)
//   6. routines and invokes   7. tweens   8. animators
//   9. destruction at the end of the frame (onDisable, onDestroy)
//  10. render (services)   11. GUI pass   12. a requested scene load
// A throw out of any callback is logged with object, component and callback; the frame goes on.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/FixedStep.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Random.h"
#include "platform/core/Reflection.h"
#include "platform/core/Routine.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"

namespace kv {

// A module that plugs into the frame. Every slot is optional.
class Service {
public:
    virtual ~Service() = default;
    virtual void beforeInput() {}             // step 2, before the frame's input is applied
    virtual void fixedStep(float /*dt*/) {}   // step 4, after the fixedUpdate callbacks
    // End of step 4, every frame: alpha is how far the frame has come towards the next step (0..1).
    virtual void afterFixedSteps(float /*alpha*/) {}
    virtual void afterUpdate() {}             // step 5, after every update callback
    virtual void tweenStep(float /*dt*/) {}   // step 7
    virtual void animStep(float /*dt*/) {}    // step 8
    virtual void render() {}                  // step 10
    virtual void afterFrame() {}              // after step 12 (audio pulls its samples here headless)
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine components belong to; there is one at a time.
    static Engine& current();
    static bool exists();

    // --- the frame ---
    void tick(double realDelta);
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    void setTimeScale(float s);
    // The fixed-step accumulator after this frame's steps.
    const FixedStepClock& fixedSteps() const { return fixedSteps_; }
    Input& input() { return input_; }
    Random& random() { return random_; }
    Trace& trace() { return trace_; }
    // Tells every started behaviour that the window gained or lost the focus.
    void applicationFocus(bool focused);
    // The app ends after this frame.
    void quit() { quit_ = true; }
    bool quitRequested() const { return quit_; }
    // A `call` trace event for an operation the game marks as traced; `arg` when it has one.
    void traceCall(const Component& c, const std::string& op, const Arg& arg = {});

    // --- services ---
    template <class S>
    S& addService(std::unique_ptr<S> s) {
        S& ref = *s;
        services_.push_back(std::move(s));
        return ref;
    }
    // The first service that is an S; the answer is kept while the list of services stays as it is.
    template <class S>
    S* service() const {
        const size_t id = castId<S>();
        if (id < serviceCache_.size() && serviceCache_[id].first == services_.size())
            return static_cast<S*>(serviceCache_[id].second);
        S* found = nullptr;
        for (auto& s : services_)
            if ((found = dynamic_cast<S*>(s.get()))) break;
        if (id >= serviceCache_.size()) serviceCache_.resize(id + 1, {SIZE_MAX, nullptr});
        serviceCache_[id] = {services_.size(), found};
        return found;
    }

    // --- objects ---
    // A new, empty, active object in the scene.
    GameObject& createObject(const std::string& name);
    // An object not yet called back: the loader fills a tree, then calls wake() on its root.
    GameObject& createDormant(const std::string& name, bool prototype);
    // Delivers creation (and enable) callbacks over a dormant tree and makes it live.
    void wake(GameObject& root);
    // A copy of `original` and its tree with every component and reflected field; handles into the
    // copied tree point at the copy. Creation callbacks run now; first-frame ones next frame.
    GameObject& instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject& instantiate(const GameObject& original, Vec3 position, Vec3 eulerAngles = {});
    // For loaders: a copy that is not called back yet (a prototype when `prototype`), its name kept.
    GameObject& cloneDormant(const GameObject& original, bool prototype);
    // Moves a finished prototype tree into the scene, dormant; wake() it next.
    void promote(GameObject& root);
    // Drops a prototype tree at once, without callbacks (a load that failed).
    void discard(GameObject& root);
    // Done at the end of the frame.
    void destroy(GameObject& object);
    void destroy(Component& component);
    void destroy(GameObject& object, float delaySeconds);  // scaled seconds
    void dontDestroyOnLoad(GameObject& object);

    // Lookups: active scene objects only, in creation order.
    GameObject* findWithTag(const std::string& tag) const;
    std::vector<GameObject*> findGameObjectsWithTag(const std::string& tag) const;
    GameObject* find(const std::string& nameOrPath) const;
    template <class T>
    T* findObjectOfType() const {
        for (auto& [o, t] : ofType<T>())
            if (o->activeInHierarchy()) return static_cast<T*>(t);
        return nullptr;
    }
    template <class T>
    std::vector<T*> findObjectsOfType() const {
        std::vector<T*> out;
        for (auto& [o, t] : ofType<T>())
            if (o->activeInHierarchy()) out.push_back(static_cast<T*>(t));
        return out;
    }
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

    // --- scene loads ---
    // Runs `load` at the end of this frame, after destroying every object not marked to survive.
    void requestLoad(std::function<void()> load) { pendingLoad_ = std::move(load); }
    bool loadPending() const { return static_cast<bool>(pendingLoad_); }
    // Destroys every scene object not marked to survive, now.
    void unloadScene();

    // --- callbacks ---
    // Runs `fn` for component `c`; a throw is logged as "<callback> of '<object>' <Type>: <what>".
    template <class F>
    void dispatch(Component& c, const char* callback, F&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            reportThrow(c, callback, e.what());
        } catch (...) {
            reportThrow(c, callback, "unknown exception");
        }
    }
    Scheduler& scheduler() { return scheduler_; }
    // Moves on whenever a scene object or a component comes or goes: the lists by type are stale.
    void structureChanged() { ++structureEpoch_; }
    unsigned long long structureEpoch() const { return structureEpoch_; }
    // Moves on whenever an object's active flag or parent changes: cached activity is stale.
    void hierarchyChanged() { ++hierarchyEpoch_; }
    unsigned long long hierarchyEpoch() const { return hierarchyEpoch_; }
    // Called back by GameObject and Component when activity or enablement changes.
    void activeChanged(GameObject& object, bool wasActiveInHierarchy);
    void enabledChanged(Component& c);
    void attached(GameObject& object, Component& c);

private:
    // Every T on a scene object, active or not, in the order of findObjectsOfType; rebuilt on the
    // first lookup after the structure changed, so a frame's lookups walk only their own type.
    using TypeList = std::vector<std::pair<const GameObject*, void*>>;
    template <class T>
    const TypeList& ofType() const {
        const size_t id = castId<T>();
        if (id >= typeLists_.size()) typeLists_.resize(id + 1);
        if (!typeLists_[id]) typeLists_[id] = std::make_unique<TypeListCache>();
        TypeListCache* cache = typeLists_[id].get();
        if (cache->epoch != structureEpoch_) {
            cache->items.clear();
            for (auto& o : objects_)
                for (auto& c : o->components_)
                    if (T* t = c->template as<T>()) cache->items.emplace_back(o.get(), t);
            cache->epoch = structureEpoch_;
        }
        return cache->items;
    }
    struct CallbackList {
        unsigned long long epoch = 0;
        std::vector<size_t> objects;  // indices into objects_
    };
    struct TypeListCache {
        unsigned long long epoch = 0;
        TypeList items;
    };

    void reportThrow(Component& c, const char* callback, const char* what);
    void wakeComponent(Component& c);
    void sendEnable(Component& c);
    void sendDisable(Component& c);
    void runStarts();
    void runFixedSteps();
    // Every started, enabled component of an active object whose type overrides `which`.
    template <class F>
    void forEachBehaviour(const char* callback, unsigned char which, F&& fn);
    void flushDestroyed();
    void destroyNow(GameObject& object);
    void collectTree(GameObject& root, std::vector<GameObject*>& out);
    GameObject& cloneTree(const GameObject& original, Transform* parent, bool prototype, Remap& remap,
                          std::vector<std::pair<const Component*, Component*>>& pairs);
    void removeTree(GameObject& root);

    Time time_;
    Input input_;
    Random random_;
    Trace trace_;
    RoutineClock clock_;
    Scheduler scheduler_;
    FixedStepClock fixedSteps_;
    std::vector<double> recentDeltas_;
    std::vector<std::unique_ptr<Service>> services_;
    mutable std::vector<std::pair<size_t, void*>> serviceCache_;  // by castId: (services_.size(), answer)
    std::vector<std::unique_ptr<GameObject>> objects_;     // live scene objects, creation order
    std::vector<std::unique_ptr<GameObject>> prototypes_;  // template trees and dormant ones
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    std::function<void()> pendingLoad_;
    long long nextSerial_ = 1;
    unsigned long long hierarchyEpoch_ = 1;
    unsigned long long structureEpoch_ = 1;
    unsigned long long enableEpoch_ = 1;
    // The first waitingCount_ of pendingStart_ were inactive or disabled at these epochs.
    size_t waitingCount_ = 0;
    std::pair<unsigned long long, unsigned long long> waitingSeenAt_{0, 0};
    mutable std::vector<std::unique_ptr<TypeListCache>> typeLists_;  // by castId; each kept in place
    std::array<CallbackList, kAllFrameCallbacks + 1> callbackLists_;  // by FrameCallback bits
    int logSink_ = 0;
    bool quit_ = false;
};

}  // namespace kv
