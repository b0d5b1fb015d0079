/*
 * Connects a component to its owner, the type registry and the engine's scheduler. Transform and
 * engine are reached through the owner, so calls that use them need one. Routines and delayed
 * operations are both scheduler entries owned by this component, told apart by a flag, so stopping
 * one kind by name leaves the other running.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"

namespace kv {

Component::~Component() = default;

// Looked up by the object's dynamic type on first use, then cached. Inside a base constructor
// typeid still names the base, and that table would stay cached, so the first call must come after
// construction.
CastTable& Component::castTable() {
    if (!castTable_) castTable_ = &TypeRegistry::instance().castTable(typeid(*this));
    return *castTable_;
}

Transform& Component::transform() const { return owner_->transform(); }
Engine& Component::engine() const { return owner_->engine(); }

// A type that was not registered reads as "Component".
const std::string& Component::typeName() const {
    static const std::string unknown = "Component";
    const TypeInfo* info = TypeRegistry::instance().find(typeid(*this));
    return info ? info->name : unknown;
}

// Setting the current value again notifies nobody. The flag changes before the engine is told, so
// isActiveAndEnabled() already gives the new answer during that call; without an owner only the
// flag changes.
void Component::setEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    if (owner_) engine().enabledChanged(*this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

RoutineHandle Component::startRoutine(Routine routine, std::string name) {
    return engine().scheduler().start(std::move(routine), this, std::move(name));
}

// An empty handle, or one whose routine belongs to another component, is ignored.
void Component::stopRoutine(const RoutineHandle& handle) {
    auto e = handle.entry();
    if (e && e->owner == this) engine().scheduler().stop(e);
}

void Component::stopRoutine(const std::string& name) { engine().scheduler().stopByName(this, name, false); }

void Component::stopAllRoutines() { engine().scheduler().stopAll(this, Scheduler::Which::Routines); }

namespace {
// The operation is looked up when it falls due, not when invoke() is called, so a misspelt name
// shows up in the log only after the delay.
void callOp(Component& c, const std::string& op) {
    const TypeInfo* info = TypeRegistry::instance().find(typeid(c));
    const OpInfo* o = info ? info->op(op) : nullptr;
    if (!o) {
        Log::error("core: invoke of '" + op + "' on '" + c.gameObject().name() + "' " + c.typeName() +
                   ": no such operation");
        return;
    }
    c.engine().dispatch(c, op.c_str(), [&] { o->call(&c, Arg{}); });
}

// Repeats keep to start + delay + n × rate, as a fixed schedule does.
Routine invokeBody(Component* c, std::string op, float delay, float rate, bool repeat) {
    // Counting from a fixed due time keeps lateness from adding up. Starting at 10 with delay 2
    // and rate 0.5, calls are due at 12, 12.5 and 13; one that wakes at 12.1 still aims for 12.5
    // next. op is taken by value because the coroutine outlives the caller's string.
    double due = currentGameTime() + delay;
    co_await waitUntilGameTime(due);
    while (true) {
        callOp(*c, op);
        if (!repeat) co_return;
        due += rate;
        co_await waitUntilGameTime(due);
    }
}
}  // namespace

// The entry is named after the operation and flagged as an invoke, which is how cancelInvoke(op)
// and isInvoking(op) find it.
void Component::invoke(const std::string& op, float delay) {
    engine().scheduler().start(invokeBody(this, op, delay, 0, false), this, op, true);
}

void Component::invokeRepeating(const std::string& op, float delay, float rate) {
    engine().scheduler().start(invokeBody(this, op, delay, rate, true), this, op, true);
}

// Stops pending invokes only; routines started with startRoutine() go on.
void Component::cancelInvoke() {
    engine().scheduler().stopAll(this, Scheduler::Which::Invokes);
}

void Component::cancelInvoke(const std::string& op) { engine().scheduler().stopByName(this, op, true); }

bool Component::isInvoking(const std::string& op) const { return engine().scheduler().has(this, op, true); }

}  // namespace kv
