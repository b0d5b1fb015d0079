/*
 * Owns the scene objects, prototype trees and services, and drives them through one frame per
 * tick(). New objects enter dormant, wake() delivers Awake and OnEnable, and runStarts() later
 * sends the Start that lets forEachBehaviour() call a component in the frame passes. Destruction
 * requests only fill queues; flushDestroyed() empties them at set points, so objects stay in place
 * while the passes walk them. Three epoch counters tell the cached lists when structure, hierarchy
 * or enablement has changed, so code that edits those fields directly must also move the matching
 * counter. Component callbacks go through dispatch(), which keeps one throw from ending the pass.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <thread>

#include "platform/core/Log.h"
#include "platform/core/Reflection.h"

namespace kv {
namespace {
Engine* g_engine = nullptr;
constexpr size_t kSmoothFrames = 5;

// The target is held as a Ref, so an object destroyed by other means during the wait reads as null
// here and nothing is requested.
Routine delayedDestroy(Engine* engine, Ref<GameObject> target, float delay) {
    co_await waitSeconds(delay);
    if (GameObject* o = target.get()) engine->destroy(*o);
}
}  // namespace

// trace_ and scheduler_ are built from time_ and clock_, so those two must stay declared ahead of
// them in the class.
Engine::Engine() : trace_(time_), scheduler_(clock_) {
    // The check comes before anything is registered: a throwing constructor runs no destructor, so
    // the engine already in place keeps g_engine and its log sink.
    if (g_engine) throw std::logic_error("only one engine may exist at a time");
    g_engine = this;
    auto mainThread = std::this_thread::get_id();
    logSink_ = Log::addSink([this, mainThread](LogLevel level, std::string_view text) {
        // Log lines written from other threads are left out of the trace, which is only written to
        // from the thread that built the engine.
        if (std::this_thread::get_id() == mainThread && trace_.on())
            trace_.emit(level == LogLevel::Error ? "error" : "log", {{"text", std::string(text)}});
    });
}

Engine::~Engine() {
    // The sink captured this, so it goes before any member is torn down.
    Log::removeSink(logSink_);
    // Objects go while the services and g_engine still exist, so component destructors can still
    // reach both. No OnDisable or OnDestroy is sent from here.
    objects_.clear();
    prototypes_.clear();
    while (!services_.empty()) services_.pop_back();  // last added first: later services use earlier ones
    g_engine = nullptr;
}

Engine& Engine::current() {
    if (!g_engine) throw std::logic_error("no engine");
    return *g_engine;
}

bool Engine::exists() { return g_engine != nullptr; }

void Engine::setTimeScale(float s) {
    // Negative values and NaN fail the comparison and leave the old scale. Zero is accepted:
    // deltaTime becomes 0 and runFixedSteps() returns at once.
    if (s >= 0) time_.timeScale = s;
}

void Engine::applicationFocus(bool focused) {
    forEachBehaviour("OnApplicationFocus", kAllFrameCallbacks, [focused](Component& c) { c.onApplicationFocus(focused); });
}

void Engine::traceCall(const Component& c, const std::string& op, const Arg& arg) {
    nlohmann::json fields{{"object", c.gameObject().name()}, {"component", c.typeName()}, {"op", op}};
    // An empty Arg holds monostate, and then the event has no "arg" field at all rather than a
    // null one.
    std::visit([&](const auto& v) {
        if constexpr (!std::is_same_v<std::decay_t<decltype(v)>, std::monostate>) fields["arg"] = v;
    }, arg);
    trace_.emit("call", std::move(fields));
}

// ---------------------------------------------------------------- the frame

void Engine::tick(double realDelta) {
    // 1. clocks
    time_.unscaledDeltaTime = static_cast<float>(std::clamp(realDelta, 0.0, static_cast<double>(time_.maximumDeltaTime)));
    // The real delta was clamped first: a negative one counts as 0 and a long stall as
    // maximumDeltaTime. With a delta of 0.02 and a time scale of 0.5, deltaTime is 0.01.
    // realtimeSinceStartup adds the clamped value too, so it falls behind the wall clock after a
    // stall.
    time_.deltaTime = time_.unscaledDeltaTime * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.realtimeSinceStartup += time_.unscaledDeltaTime;
    recentDeltas_.push_back(time_.unscaledDeltaTime);
    if (recentDeltas_.size() > kSmoothFrames) recentDeltas_.erase(recentDeltas_.begin());
    // The division is by the number of deltas held, which is at least one after the push and below
    // kSmoothFrames in the first frames. Unscaled deltas are averaged and scaled afterwards, so a
    // new time scale shows at once: 0.01 and 0.03 at scale 0.5 give 0.01.
    float mean = std::accumulate(recentDeltas_.begin(), recentDeltas_.end(), 0.0f) / recentDeltas_.size();
    time_.smoothDeltaTime = mean * time_.timeScale;
    clock_ = {time_.frameCount, time_.time, time_.realtimeSinceStartup};

    for (auto& s : services_) s->beforeInput();
    input_.beginFrame();   // 2
    runStarts();           // 3
    runFixedSteps();       // 4
    forEachBehaviour("Update", kUpdateCallback, [](Component& c) { c.update(); });  // 5
    for (auto& s : services_) s->afterUpdate();
    scheduler_.resumeDue();  // 6
    for (auto& s : services_) s->tweenStep(time_.deltaTime);  // 7
    for (auto& s : services_) s->animStep(time_.deltaTime);   // 8
    // Runs after routines and animators, so what they asked to destroy is gone before render and
    // the GUI pass.
    flushDestroyed();      // 9
    for (auto& s : services_) s->render();  // 10
    forEachBehaviour("OnGUI", kGuiCallback, [](Component& c) { c.onGUI(); });  // 11
    if (pendingLoad_) {    // 12
        // The request is taken out of the member before it runs, so a load that requests another
        // one leaves it for the next tick. The explicit null is needed because a moved-from
        // std::function has no specified state.
        auto load = std::move(pendingLoad_);
        pendingLoad_ = nullptr;
        load();
        flushDestroyed();  // what the new scene's creation callbacks destroyed never starts
    }
    for (auto& s : services_) s->afterFrame();
    ++time_.frameCount;
}

// pendingStart_ keeps components already seen inactive or disabled at the front, counted by
// waitingCount_, with newly woken ones behind them. If both epochs still match waitingSeenAt_,
// only the part behind is examined; otherwise the scan begins at 0. Entries whose component is
// gone or already started drop out.
void Engine::runStarts() {
    size_t n = pendingStart_.size();
    // Nothing was activated, moved or enabled since the waiting ones were last seen inactive: they
    // still are, and only the components woken since need a look.
    const std::pair<unsigned long long, unsigned long long> epochs{hierarchyEpoch_, enableEpoch_};
    const size_t from = epochs == waitingSeenAt_ ? std::min(waitingCount_, n) : 0;
    if (from == n) return;
    std::vector<Ref<Component>> waiting;
    for (size_t i = from; i < n; ++i) {
        Component* c = pendingStart_[i].get();
        if (!c || c->started_) continue;
        if (!c->isActiveAndEnabled()) {
            waiting.push_back(pendingStart_[i]);
            continue;
        }
        // Set before the call, so a start() that throws is not retried and the component still
        // gets its updates from this frame on.
        c->started_ = true;
        dispatch(*c, "Start", [c] { c->start(); });
    }
    // Components woken during these starts get theirs next frame.
    std::vector<Ref<Component>> woken(pendingStart_.begin() + static_cast<long>(n), pendingStart_.end());
    // The list is rebuilt as untouched prefix, still waiting, newly woken. With from = 2 and n =
    // 5, where entries 2 and 3 start, 4 is inactive and 5 was woken meanwhile, it ends as 0, 1, 4,
    // 5 with waitingCount_ = 3.
    pendingStart_.resize(from);
    pendingStart_.insert(pendingStart_.end(), waiting.begin(), waiting.end());
    waitingCount_ = pendingStart_.size();
    // If a start() changed activity or enablement, the waiting ones may be ready now. The epochs
    // begin at 1 and only grow, so the pair 0, 0 never matches and forces a full scan next time.
    waitingSeenAt_ = std::pair{hierarchyEpoch_, enableEpoch_} == epochs ? epochs : std::pair{0ULL, 0ULL};
    pendingStart_.insert(pendingStart_.end(), woken.begin(), woken.end());
}

void Engine::runFixedSteps() {
    if (time_.timeScale <= 0) return;
    const float step = time_.fixedDeltaTime;
    const int steps = fixedSteps_.advance(time_.deltaTime, step, time_.maximumDeltaTime);
    const float frameDelta = time_.deltaTime;
    for (int i = 0; i < steps; ++i) {
        time_.inFixedStep = true;
        // During a step deltaTime reads as the fixed step, so code shared by update and
        // fixedUpdate can use the same field. The frame's value is put back after each step,
        // before alpha is worked out and update runs.
        time_.deltaTime = step;
        forEachBehaviour("FixedUpdate", kFixedUpdateCallback, [](Component& c) { c.fixedUpdate(); });
        for (auto& s : services_) s->fixedStep(step);
        time_.inFixedStep = false;
        time_.deltaTime = frameDelta;
    }
    const float alpha = fixedSteps_.alpha(step);
    for (auto& s : services_) s->afterFixedSteps(alpha);
}

// Works from a list of object indices cached per callback mask. The object count is taken on
// entry, so objects made during the pass are not visited. The walk relies on objects_ not
// shrinking meanwhile, which holds because destroy() only queues.
template <class F>
void Engine::forEachBehaviour(const char* callback, unsigned char which, F&& fn) {
    const size_t n = objects_.size();
    auto visit = [&](GameObject* o) {
        if (!o->live_ || !(o->frameCallbacks_ & which)) return;
        for (size_t j = 1; j < o->components_.size(); ++j) {  // 0 is the transform
            // Asked again before each component, because the previous one's callback may have
            // switched the object off.
            if (!o->activeInHierarchy()) break;
            Component* c = o->components_[j].get();
            if (c->enabled_ && c->started_ && (c->frameCallbacks_ & which)) dispatch(*c, callback, [&] { fn(*c); });
        }
    };
    // The objects that have such a callback, while nothing comes or goes; once something does
    // (a callback made an object or added a component), the rest of the table is walked as it is.
    CallbackList& list = callbackLists_[which];
    // A list starts at epoch 0 and structureEpoch_ at 1, so first use builds it. It filters by
    // callback bits alone: going live, activity and enablement do not move structureEpoch_, which
    // is why visit checks them on each pass.
    if (list.epoch != structureEpoch_) {
        list.objects.clear();
        for (size_t i = 0; i < n; ++i)
            if (objects_[i]->frameCallbacks_ & which) list.objects.push_back(i);
        list.epoch = structureEpoch_;
    }
    const unsigned long long epoch = structureEpoch_;
    for (size_t k = 0; k < list.objects.size(); ++k) {
        const size_t i = list.objects[k];
        visit(objects_[i].get());
        // With a list of 2, 7, 9, a callback on object 2 that gives object 5 its first update
        // component makes the list stale. The pass then tries every index from 3 up to n, and
        // visit skips those without the callback.
        if (structureEpoch_ != epoch) {
            for (size_t rest = i + 1; rest < n; ++rest) visit(objects_[rest].get());
            return;
        }
    }
}

void Engine::reportThrow(Component& c, const char* callback, const char* what) {
    Log::error(std::string("core: ") + callback + " of '" + c.gameObject().name() + "' " + c.typeName() +
               " threw: " + what);
}

// ---------------------------------------------------------------- creation and activity

GameObject& Engine::createDormant(const std::string& name, bool prototype) {
    auto o = std::make_unique<GameObject>(*this, name);
    o->serial_ = nextSerial_++;
    o->prototype_ = prototype;
    // The transform is made with its object and shares its serial instead of taking a new one.
    o->transform_->serial_ = o->serial_;
    GameObject& ref = *o;
    (prototype ? prototypes_ : objects_).push_back(std::move(o));
    structureChanged();
    return ref;
}

// At this point wake() finds just what the object was built with; components added later to the
// live object are woken by attached().
GameObject& Engine::createObject(const std::string& name) {
    GameObject& o = createDormant(name, false);
    wake(o);
    return o;
}

// Parents come before their children in the result. Callers walk this snapshot, so callbacks may
// reparent objects without disturbing the loop.
void Engine::collectTree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (auto* child : root.transform().children()) collectTree(child->gameObject(), out);
}

// The whole tree is marked live before the first callback, so an awake() can find any active
// object of it by name or tag, and attached() and activeChanged() take effect on it. Components on
// inactive objects are passed over; activeChanged() wakes them when the object becomes active.
void Engine::wake(GameObject& root) {
    if (root.prototype_) return;
    std::vector<GameObject*> tree;
    collectTree(root, tree);
    for (auto* o : tree) o->live_ = true;
    for (auto* o : tree) {
        for (size_t j = 0; j < o->components_.size(); ++j) {
            Component& c = *o->components_[j];
            // An earlier callback in this loop may already have woken this one by activating its
            // object or adding the component, hence the check of awoken_.
            if (!c.awoken_ && o->activeInHierarchy()) wakeComponent(c);
        }
    }
}

// The flag is set first so that a re-entrant call cannot deliver Awake twice. The component is
// queued for Start even when disabled; runStarts() holds it until it is ready. Enablement is read
// after awake(), so a component that disables itself there gets no OnEnable.
void Engine::wakeComponent(Component& c) {
    c.awoken_ = true;
    pendingStart_.push_back(Ref<Component>(c));
    dispatch(c, "Awake", [&] { c.awake(); });
    if (c.enabled_ && c.owner_->activeInHierarchy()) sendEnable(c);
}

// enableSent_ changes before the callback runs here and in sendDisable(), which keeps the two
// strictly alternating. A component that disables itself inside onEnable() gets its OnDisable at
// once, nested in that call.
void Engine::sendEnable(Component& c) {
    if (c.enableSent_) return;
    c.enableSent_ = true;
    dispatch(c, "OnEnable", [&] { c.onEnable(); });
}

void Engine::sendDisable(Component& c) {
    if (!c.enableSent_) return;
    c.enableSent_ = false;
    dispatch(c, "OnDisable", [&] { c.onDisable(); });
}

void Engine::activeChanged(GameObject& object, bool wasActiveInHierarchy) {
    if (!object.live_ || object.prototype_) return;
    bool now = object.activeInHierarchy();
    // Switching on a child under an inactive parent ends here: it was inactive in the hierarchy
    // and still is.
    if (now == wasActiveInHierarchy) return;
    // Walk the part of the tree whose activity follows this object's.
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (o != &object && !o->active_) continue;  // a child inactive by itself does not follow
        for (size_t j = 0; j < o->components_.size(); ++j) {
            Component& c = *o->components_[j];
            if (now) {
                if (!c.awoken_) wakeComponent(c);
                else if (c.enabled_) sendEnable(c);
            } else {
                // Going inactive stops the component's Routines only, before onDisable() runs;
                // destruction passes Which::All instead.
                scheduler_.stopAll(&c, Scheduler::Which::Routines);
                sendDisable(c);
            }
        }
        auto& kids = o->transform().children();
        // Pushed in reverse so that the first child is popped first, giving the same parent-first
        // order as collectTree().
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
}

void Engine::enabledChanged(Component& c) {
    // Counted before the early return, so the next runStarts() looks again at components that were
    // waiting while disabled.
    ++enableEpoch_;
    if (!c.owner_->live_ || !c.awoken_) return;
    // Enabling a component on an inactive object sends nothing now; activeChanged() sends OnEnable
    // when the object becomes active.
    if (c.enabled_ && c.owner_->activeInHierarchy()) sendEnable(c);
    if (!c.enabled_) sendDisable(c);
}

// A component added to a dormant or inactive object is only numbered here. It is woken later by
// wake() or activeChanged().
void Engine::attached(GameObject& object, Component& c) {
    c.serial_ = nextSerial_++;
    structureChanged();
    if (object.live_ && !object.prototype_ && object.activeInHierarchy()) wakeComponent(c);
}

// ---------------------------------------------------------------- cloning

GameObject& Engine::cloneTree(const GameObject& original, Transform* parent, bool prototype, Remap& remap,
                              std::vector<std::pair<const Component*, Component*>>& pairs) {
    GameObject& copy = createDormant(original.name_, prototype);
    copy.tag_ = original.tag_;
    copy.active_ = original.active_;
    // active_ was written directly, so the cached activity has to be declared stale by hand.
    hierarchyChanged();
    Transform& t = copy.transform();
    const Transform& ot = original.transform();
    t.setLocalPosition(ot.localPosition());
    t.setLocalEulerAngles(ot.localEulerAngles());
    t.setLocalScale(ot.localScale());
    if (parent) {
        // Linked by hand after the local pose was copied, so the copy keeps the same offset from
        // its parent. The root of a clone comes in with a null parent and is attached by
        // instantiate().
        t.parent_ = parent;
        parent->children_.push_back(&t);
    }
    remap.add(&original, &copy);
    remap.add(&ot, &t);
    // Starts at 1 because the copy already has its own transform at index 0, entered in remap
    // above.
    for (size_t j = 1; j < original.components_.size(); ++j) {
        const Component& oc = *original.components_[j];
        const TypeInfo* info = TypeRegistry::instance().find(typeid(oc));
        if (!info || !info->create) throw std::logic_error("cannot clone unregistered component " + demangledName(typeid(oc)));
        auto nc = info->create();
        nc->enabled_ = oc.enabled_;
        remap.add(&oc, nc.get());
        pairs.emplace_back(&oc, nc.get());
        // These components do not pass through attached(), so owner, serial, callback bits and the
        // structure epoch are all set here. Without the callback bits, the frame passes would skip
        // the object.
        nc->owner_ = &copy;
        nc->serial_ = nextSerial_++;
        copy.frameCallbacks_ |= nc->frameCallbacks_;
        copy.components_.push_back(std::move(nc));
    }
    structureChanged();
    for (auto* child : ot.children()) cloneTree(child->gameObject(), &t, prototype, remap, pairs);
    return copy;
}

// Fields are copied in a second pass, once remap knows the whole tree. A handle in a parent's
// component to a child would otherwise be looked up before the child's copy exists.
GameObject& Engine::cloneDormant(const GameObject& original, bool prototype) {
    Remap remap;
    std::vector<std::pair<const Component*, Component*>> pairs;
    GameObject& root = cloneTree(original, nullptr, prototype, remap, pairs);
    for (auto& [from, to] : pairs) TypeRegistry::instance().find(typeid(*from))->copyFields(to, from, remap);
    return root;
}

GameObject& Engine::instantiate(const GameObject& original, Transform* parent) {
    GameObject& root = cloneDormant(original, false);
    // A copy of a scene object named Crate becomes Crate(Clone); a copy of a prototype keeps the
    // plain name.
    if (!original.prototype_) root.name_ += "(Clone)";
    // Attached after cloning, so a parent inside the original's own tree is not copied into
    // itself, and before wake(), so activity in the hierarchy is right when awake() runs.
    if (parent) {
        root.transform().parent_ = parent;
        parent->children_.push_back(&root.transform());
        hierarchyChanged();
    }
    wake(root);
    return root;
}

GameObject& Engine::instantiate(const GameObject& original, Vec3 position, Vec3 eulerAngles) {
    GameObject& root = cloneDormant(original, false);
    if (!original.prototype_) root.name_ += "(Clone)";
    // The pose is set before wake(), so awake() and onEnable() already see the final position.
    root.transform().setPosition(position);
    root.transform().setEulerAngles(eulerAngles);
    wake(root);
    return root;
}

// ---------------------------------------------------------------- destruction

void Engine::destroy(GameObject& object) {
    // Repeated requests for one object leave a single queue entry.
    if (object.destroyRequested_) return;
    object.destroyRequested_ = true;
    destroyQueue_.emplace_back(object);
}

void Engine::destroy(Component& component) {
    if (&component == &component.gameObject().transform()) {
        Log::error("core: a transform cannot be destroyed without its object ('" + component.gameObject().name() + "')");
        return;
    }
    componentDestroyQueue_.emplace_back(component);
}

void Engine::destroy(GameObject& object, float delaySeconds) {
    // The routine has no owning component, so disabling or destroying a component does not cancel
    // it. It resumes in step 6, ahead of the flush in step 9, so the object goes in the same frame
    // the delay ends.
    scheduler_.start(delayedDestroy(this, Ref<GameObject>(object), delaySeconds), nullptr, "destroy");
}

// The mark goes on the root of the tree, since unloadScene() reads it from roots only; the whole
// tree survives with it.
void Engine::dontDestroyOnLoad(GameObject& object) { object.transform().root().gameObject().surviveLoads_ = true; }

void Engine::flushDestroyed() {
    // onDisable() and onDestroy() may request more destruction, so this repeats until both queues
    // stay empty. Each round works on a queue moved to a local, leaving the members free to take
    // new entries.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        auto comps = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (auto& r : comps) {
            Component* c = r.get();
            // A component queued twice, or one whose object has already gone, reads as null here.
            if (!c) continue;
            sendDisable(*c);
            if (c->awoken_) dispatch(*c, "OnDestroy", [c] { c->onDestroy(); });
            scheduler_.stopAll(c, Scheduler::Which::All);
            auto& list = c->owner_->components_;
            // Taken before the erase below, which frees the component and with it owner_.
            GameObject& owner = *c->owner_;
            std::erase_if(list, [c](auto& p) { return p.get() == c; });
            // The object's bits are the union of its components' bits, so one component's share
            // cannot simply be subtracted. With components of bits 2 and 3, removing the second
            // must leave 2, because the first still needs update.
            owner.frameCallbacks_ = 0;
            for (size_t j = 1; j < list.size(); ++j) owner.frameCallbacks_ |= list[j]->frameCallbacks_;
            structureChanged();
        }
        auto objs = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& r : objs)
            if (GameObject* o = r.get()) destroyNow(*o);
    }
}

// The whole tree gets OnDisable first, then OnDestroy, and memory is freed only after both, so an
// onDestroy() can still reach other objects of its tree.
void Engine::destroyNow(GameObject& root) {
    std::vector<GameObject*> tree;
    collectTree(root, tree);
    for (auto* o : tree)
        for (auto& c : o->components_) sendDisable(*c);
    for (auto* o : tree)
        for (size_t j = 0; j < o->components_.size(); ++j) {
            Component& c = *o->components_[j];
            if (c.awoken_) dispatch(c, "OnDestroy", [&] { c.onDestroy(); });
            scheduler_.stopAll(&c, Scheduler::Which::All);
        }
    removeTree(root);
}

void Engine::promote(GameObject& root) {
    std::vector<GameObject*> tree;
    collectTree(root, tree);
    // Clearing the flag also marks which owners the next loop moves. They join the end of objects_
    // in their existing order and stay dormant.
    for (auto* o : tree) o->prototype_ = false;
    for (auto& p : prototypes_)
        if (p && !p->prototype_) objects_.push_back(std::move(p));
    std::erase_if(prototypes_, [](auto& p) { return !p; });
    structureChanged();
}

void Engine::discard(GameObject& root) { removeTree(root); }

void Engine::removeTree(GameObject& root) {
    // Off its parent first, so the parent outlives nothing that points at it.
    if (Transform* p = root.transform().parent_) {
        std::erase(p->children_, &root.transform());
        root.transform().parent_ = nullptr;
        hierarchyChanged();
    }
    std::vector<GameObject*> tree;
    collectTree(root, tree);
    // The flag lets one sweep of each table pick out the tree's owners. Marking them as requested
    // also makes a later destroy() on them do nothing.
    for (auto* o : tree) o->destroyRequested_ = o->removing_ = true;
    // Owners are gathered here and the tables tidied before any destructor runs, so a lookup made
    // from a destructor no longer finds the dying objects.
    std::vector<std::unique_ptr<GameObject>> dying;
    for (auto* list : {&objects_, &prototypes_}) {
        for (auto& p : *list)
            if (p->removing_) dying.push_back(std::move(p));
        std::erase_if(*list, [](auto& p) { return !p; });
    }
    structureChanged();
    // Children go first (they were created after their parents), each leaving a living parent.
    while (!dying.empty()) dying.pop_back();
}

// ---------------------------------------------------------------- lookups

GameObject* Engine::findWithTag(const std::string& tag) const {
    // Objects that are not live yet are skipped, so a tree still being loaded cannot be found
    // before wake().
    for (auto& o : objects_)
        if (o->live_ && o->tag_ == tag && o->activeInHierarchy()) return o.get();
    return nullptr;
}

std::vector<GameObject*> Engine::findGameObjectsWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o->live_ && o->tag_ == tag && o->activeInHierarchy()) out.push_back(o.get());
    return out;
}

// A bare name matches at any depth, while a leading slash or any path requires the first part to
// be a root. For /A/B the slash is stripped, A is matched among the roots, and B is looked up
// below it.
GameObject* Engine::find(const std::string& nameOrPath) const {
    std::string path = nameOrPath;
    bool rootOnly = !path.empty() && path[0] == '/';
    if (rootOnly) path.erase(0, 1);
    size_t slash = path.find('/');
    std::string first = path.substr(0, slash);
    for (auto& o : objects_) {
        if (!o->live_ || o->name_ != first) continue;
        if ((rootOnly || slash != std::string::npos) && o->transform_->parent_) continue;
        GameObject* hit = o.get();
        if (slash != std::string::npos) {
            Transform* t = o->transform_->find(path.substr(slash + 1));
            hit = t ? &t->gameObject() : nullptr;
        }
        // An inactive or incomplete match does not end the search; a later object of the same name
        // may still qualify.
        if (hit && hit->activeInHierarchy()) return hit;
    }
    return nullptr;
}

void Engine::unloadScene() {
    // Objects already queued go first, so the roots gathered next are not among them. The roots
    // are listed before destroying because destroyNow() edits objects_, and the last flush handles
    // what their callbacks queued.
    flushDestroyed();
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
        if (!o->transform_->parent_ && !o->surviveLoads_) roots.push_back(o.get());
    for (auto* r : roots) destroyNow(*r);
    flushDestroyed();
}

}  // namespace kv
