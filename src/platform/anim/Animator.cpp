/*
 * Plays a controller's states: it moves time through the current clip, takes transitions, writes
 * track values to objects and calls operations for the events passed. advance() is the step: it
 * splits the frame time at exit points, collects events on the way, calls apply() once for the
 * final pose and only then fires. Triggers are flags, one per controller trigger, that transitions
 * consume. State -1 means no state has been entered, and restart() must size the triggers and
 * enter the default state before anything indexes by state. Bindings cache each track's target per
 * state.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/AnimatorService.h"
#include "platform/anim/SpriteAnimationManager.h"
#include "platform/core/Animatable.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/NumberText.h"

namespace kv {
namespace {
// Frame times add up in float steps, so "reached" allows a microsecond, as routine waits do.
constexpr double kEps = 1e-6;
// Guards against controllers whose states hand over to each other without time passing.
constexpr int kMaxHops = 16;
// Passes of a looping clip whose events one step can fire.
constexpr long kMaxPasses = 1000;

std::string quoted(const std::string& s) { return "\"" + s + "\""; }
}  // namespace

void FieldTraits<ControllerFile>::read(const Json& j, ControllerFile& out, ReadContext& ctx, const std::string& p) {
    if (j.is_null()) {
        out = {};
        return;
    }
    // ctx.fail is relied on not to return: the lines below use the string and the service without
    // testing them again.
    if (!j.is_string()) ctx.fail(p, "a controller path under data/, got " + describeJson(j));
    auto* service = Engine::exists() ? Engine::current().service<AnimatorService>() : nullptr;
    if (!service) ctx.fail(p, "a controller, but no animator service is running");
    std::string path = j.get<std::string>();
    out = {path, service->load(path, ctx.file() + ": " + p)};
}

void Animator::reflect(TypeBuilder<Animator>& t) {
    // play has two overloads, so the cast picks the one that takes just a state name; without it
    // the member's address would be ambiguous.
    t.field("controller", &Animator::controller_)
        .op("SetTrigger", &Animator::setTrigger)
        .op("ResetTrigger", &Animator::resetTrigger)
        .op("Play", static_cast<void (Animator::*)(const std::string&)>(&Animator::play));
}

void registerAnimTypes() {
    // fire() finds operations through this registry, so a component type that is not registered
    // cannot receive animation events.
    TypeRegistry::instance().add<Animator>("Animator");
    TypeRegistry::instance().add<SpriteAnimationManager>("SpriteAnimationManager");
}

// ---------------------------------------------------------------- control

void Animator::setController(ControllerFile file) {
    controller_ = std::move(file);
    // Bindings are indexed by the old controller's states and tracks, and would point tracks of
    // the new one at the wrong targets.
    bindings_.clear();
    restart();
}

void Animator::setController(const std::string& path) {
    auto* service = engine().service<AnimatorService>();
    if (!service) throw DataError(path + ": expected an animator service to load it");
    setController(ControllerFile{path, service->load(path, "animator of '" + gameObject().name() + "'")});
}

// Goes back to the default state with all triggers cleared, but does not write a pose; the next
// advance() or play does that.
void Animator::restart() {
    if (!data()) {
        state_ = -1;
        triggers_.clear();
        return;
    }
    triggers_.assign(data()->triggers.size(), 0);
    enter(data()->defaultState, 0);
}

void Animator::awake() {
    if (auto* service = engine().service<AnimatorService>()) service->add(*this);
    restart();
}

// Turning the object off and on again does not resume the clip: it starts over, and triggers set
// before are lost.
void Animator::onEnable() { restart(); }

bool Animator::lookUp(const std::string& what, const std::string& name, int found) const {
    // The missing controller is tested first because the second message reads data()->file.
    if (!data()) {
        Log::error("anim: '" + gameObject().name() + "' has no controller, so no " + what + " " + quoted(name));
        return false;
    }
    if (found < 0) {
        Log::error("anim: '" + gameObject().name() + "' (" + data()->file + ") has no " + what + " " + quoted(name));
        return false;
    }
    return true;
}

void Animator::startIfNeeded() {
    if (data() && state_ < 0) restart();  // called on before it woke
}

void Animator::setTrigger(const std::string& name) {
    startIfNeeded();
    int i = data() ? data()->findTrigger(name) : -1;
    // The flag stays set until a transition consumes it, resetTrigger clears it or the animator
    // restarts, so it may be set well before a transition can use it.
    if (lookUp("trigger", name, i)) triggers_[static_cast<size_t>(i)] = 1;
}

void Animator::resetTrigger(const std::string& name) {
    startIfNeeded();
    int i = data() ? data()->findTrigger(name) : -1;
    if (lookUp("trigger", name, i)) triggers_[static_cast<size_t>(i)] = 0;
}

bool Animator::isTriggerSet(const std::string& name) const {
    int i = data() ? data()->findTrigger(name) : -1;
    // The size test covers an animator that has a controller but has not started, whose trigger
    // list is still empty.
    return i >= 0 && static_cast<size_t>(i) < triggers_.size() && triggers_[static_cast<size_t>(i)];
}

void Animator::play(const std::string& state) {
    startIfNeeded();
    int i = data() ? data()->findState(state) : -1;
    // Asking for the state already playing lets it run on without a rewind; the overload with a
    // time does jump within the current state.
    if (!lookUp("state", state, i) || i == state_) return;
    playAt(i, 0);
}

void Animator::play(const std::string& state, float normalizedTime) {
    startIfNeeded();
    int i = data() ? data()->findState(state) : -1;
    if (!lookUp("state", state, i)) return;
    const AnimClip& c = data()->states[static_cast<size_t>(i)].clip;
    // The time is a fraction of the clip: 0.5 in a 2 s clip starts at 1 s. Negative values become
    // 0, while values above 1 are kept and land in a later pass of a looping clip.
    playAt(i, std::max(0.0f, normalizedTime) * static_cast<double>(c.length));
}

void Animator::playAt(int state, double seconds) {
    enter(state, seconds);
    // The pose is written at once, so the new state shows without waiting for the next step.
    apply();
}

void Animator::enter(int state, double seconds) {
    state_ = state;
    time_ = seconds;
    // Events at time 0 fire only when the state is entered exactly at its start; entering later
    // counts them as already passed.
    includeStart_ = seconds == 0;
}

const std::string& Animator::currentState() const {
    static const std::string none;
    return state_ < 0 ? none : data()->states[static_cast<size_t>(state_)].name;
}

// time_ is not wrapped, so the result grows past 1: 3 s into a 2 s clip gives 1.5.
float Animator::normalizedTime() const { return state_ < 0 ? 0.0f : static_cast<float>(time_ / clip().length); }

const AnimClip& Animator::clip() const { return data()->states[static_cast<size_t>(state_)].clip; }

// Turns running time into a time within the clip. For a looping 2 s clip, 5 s gives 1 and 4 s
// gives 2, the last frame, not 0; a clip that does not loop holds its end.
double Animator::clipTime() const {
    const AnimClip& c = clip();
    if (!c.loop) return std::min(time_, static_cast<double>(c.length));
    double r = std::fmod(time_, static_cast<double>(c.length));
    return r == 0 && time_ > 0 ? c.length : r;  // the end of a pass shows its last frame
}

// ---------------------------------------------------------------- the step

bool Animator::ready(const AnimTransition& t) const {
    if (t.trigger >= 0 && !triggers_[static_cast<size_t>(t.trigger)]) return false;
    // Exit times are fractions of the clip, so 0.75 of a 2 s clip is reached at 1.5 s. As time_ is
    // not wrapped, a reached exit stays reached in later passes.
    return !t.exitTime || time_ + kEps >= *t.exitTime * static_cast<double>(clip().length);
}

const AnimTransition* Animator::readyTransition() const {
    // Transitions from any state take precedence over the state's own, and within each list the
    // first ready one wins.
    for (auto& t : data()->anyTransitions)
        if (ready(t)) return &t;
    for (auto& t : data()->states[static_cast<size_t>(state_)].transitions)
        if (ready(t)) return &t;
    return nullptr;
}

// Finds the nearest exit still ahead, so that advance() can stop there. Exits waiting on an unset
// trigger are left out; events fire only after the time loop, so they cannot set a trigger in the
// middle of a step.
std::optional<double> Animator::nextExit() const {
    std::optional<double> next;
    auto consider = [&](const AnimTransition& t) {
        if (!t.exitTime || (t.trigger >= 0 && !triggers_[static_cast<size_t>(t.trigger)])) return;
        double at = *t.exitTime * static_cast<double>(clip().length);
        if (at > time_ + kEps && (!next || at < *next)) next = at;
    };
    for (auto& t : data()->anyTransitions) consider(t);
    for (auto& t : data()->states[static_cast<size_t>(state_)].transitions) consider(t);
    return next;
}

void Animator::pass(double from, double to, bool includeFrom, std::vector<Fired>& fired) const {
    const AnimClip& c = clip();
    // The span leaves out its start and includes its end, so an event on the border of two steps
    // fires once. includeFrom lets in events at the very start of a newly entered state.
    auto crossed = [&](double at) {
        at -= kEps;
        return (includeFrom ? at >= from - kEps : at > from) && at <= to;
    };
    const double length = c.length;
    long first = 0, last = 0;
    if (c.loop) {
        // Starting one pass early is a margin; crossed() drops whatever lies outside the span. For
        // a 1 s loop moving from 0.9 to 1.3, passes 0 and 1 are tried, and an event at 0.25 fires
        // once, at 1.25.
        first = std::max(0L, static_cast<long>(std::floor(from / length)) - 1);
        last = static_cast<long>(std::floor((to + kEps) / length));
        // After a very long step only the latest passes are searched, which bounds the work.
        first = std::max(first, last - kMaxPasses);
    }
    for (long k = first; k <= last; ++k)
        for (size_t e = 0; e < c.events.size(); ++e)
            if (crossed(static_cast<double>(k) * length + c.events[e].time)) fired.push_back({state_, static_cast<int>(e)});
}

// Spends dt across as many states as it reaches. With 0.75 s gone in a 1 s clip that exits at its
// end, a dt of 0.5 runs to 1 s, takes the transition and gives the remaining 0.25 s to the next
// state.
void Animator::advance(float dt) {
    if (!data() || state_ < 0 || dt <= 0) return;
    auto keep = controller_.data;  // an event may switch controllers while the rest still fire
    std::vector<Fired> fired;
    double budget = dt;
    int hops = 0;
    bool entered = false;  // a state entered in this step is left only after time has passed in it
    while (true) {
        if (!entered && hops < kMaxHops)
            if (const AnimTransition* t = readyTransition()) {
                // Only the trigger of the transition taken is used up; other set triggers wait for
                // their own.
                if (t->trigger >= 0) triggers_[static_cast<size_t>(t->trigger)] = 0;
                enter(t->to, 0);
                entered = true;
                ++hops;
                continue;
            }
        entered = false;
        double target = time_ + budget;
        auto exit = nextExit();
        // An exit exactly at the end of the step does not split it; the transition is then taken
        // at the start of the next step.
        bool stopsAtExit = exit && *exit < target;
        if (stopsAtExit) target = *exit;
        pass(time_, target, includeStart_, fired);
        includeStart_ = false;
        budget = stopsAtExit ? budget - (target - time_) : 0;
        time_ = target;
        if (budget <= 0) break;
    }
    // The pose is written once, for the state the step ends in, and before the events, so their
    // handlers see the objects already moved.
    apply();
    for (auto& f : fired) {
        if (!isActiveAndEnabled()) break;  // an earlier event turned the object off
        fire(*keep, f);
    }
}

// ---------------------------------------------------------------- tracks

void Animator::report(const std::string& what) {
    // Each distinct message is logged once per animator, since a broken track would otherwise log
    // on every step.
    if (reported_.insert(what).second) Log::error(what);
}

// Resolves a track's target and keeps it in b for later steps. An empty object handle triggers a
// new search by path and resets the cached component too; an empty path means the animator's own
// object.
bool Animator::bind(Binding& b, const AnimTrack& track) {
    GameObject* o = b.object.get();
    if (!o) {
        Transform* t = track.path.empty() ? &transform() : transform().find(track.path);
        if (!t) {
            report("anim: '" + gameObject().name() + "' (" + data()->file + ") has no object " + quoted(track.path) +
                   " below it for a track of state " + quoted(currentState()));
            return false;
        }
        o = &t->gameObject();
        b = Binding{};
        b.object = o;
    }
    bool wantsColor = track.property == AnimProperty::Color || track.property == AnimProperty::Alpha;
    bool wantsFill = track.property == AnimProperty::Fill;
    if ((wantsColor || wantsFill) && !b.component) {
        // The first component that offers the wanted interface is used, so component order decides
        // when several do.
        for (auto& c : o->components()) {
            b.color = wantsColor ? dynamic_cast<HasColor*>(c.get()) : nullptr;
            b.fill = wantsFill ? dynamic_cast<HasFill*>(c.get()) : nullptr;
            if (b.color || b.fill) {
                b.component = c.get();
                break;
            }
        }
        if (!b.component) {
            report("anim: '" + o->name() + "' has no component with a " + (wantsColor ? "colour" : "fill amount") +
                   " for a track of state " + quoted(currentState()) + " in " + data()->file);
            return false;
        }
    }
    return true;
}

void Animator::apply() {
    const AnimState& s = data()->states[static_cast<size_t>(state_)];
    // Slots are kept per state, so returning to a state reuses the targets found earlier.
    if (bindings_.size() != data()->states.size()) bindings_.assign(data()->states.size(), {});
    auto& binds = bindings_[static_cast<size_t>(state_)];
    binds.resize(s.clip.tracks.size());
    const float t = static_cast<float>(clipTime());
    for (size_t i = 0; i < s.clip.tracks.size(); ++i) {
        const AnimTrack& track = s.clip.tracks[i];
        Binding& b = binds[i];
        if (!bind(b, track)) continue;
        auto v = track.sample(t);
        GameObject& o = *b.object;
        Transform& tr = o.transform();
        // Read afresh for each track, so separate X and Y tracks on one object add up: the second
        // starts from what the first wrote.
        Vec3 p = tr.localPosition(), sc = tr.localScale(), e = tr.localEulerAngles();
        switch (track.property) {
            case AnimProperty::Position: tr.setLocalPosition({v[0], v[1], v[2]}); break;
            case AnimProperty::PositionX: p.x = v[0]; tr.setLocalPosition(p); break;
            case AnimProperty::PositionY: p.y = v[0]; tr.setLocalPosition(p); break;
            case AnimProperty::PositionZ: p.z = v[0]; tr.setLocalPosition(p); break;
            case AnimProperty::Scale: tr.setLocalScale({v[0], v[1], v[2]}); break;
            case AnimProperty::ScaleX: sc.x = v[0]; tr.setLocalScale(sc); break;
            case AnimProperty::ScaleY: sc.y = v[0]; tr.setLocalScale(sc); break;
            case AnimProperty::ScaleZ: sc.z = v[0]; tr.setLocalScale(sc); break;
            case AnimProperty::RotationZ: e.z = v[0]; tr.setLocalEulerAngles(e); break;
            case AnimProperty::Color: b.color->setColor({v[0], v[1], v[2], v[3]}); break;
            case AnimProperty::Alpha: {
                Color c = b.color->color();
                c.a = v[0];
                b.color->setColor(c);
                break;
            }
            case AnimProperty::Fill: b.fill->setFillAmount(v[0]); break;
            // Sampled values are numbers, so 0.5 is the switching point. If this turns off the
            // animator's own object, advance() drops the step's collected events.
            case AnimProperty::Active: o.setActive(v[0] >= 0.5f); break;
        }
    }
}

// ---------------------------------------------------------------- events

void Animator::fire(const AnimatorController& c, const Fired& f) {
    const AnimState& s = c.states[static_cast<size_t>(f.state)];
    const AnimEvent& e = s.clip.events[static_cast<size_t>(f.event)];
    auto where = [&] { return "the event " + quoted(e.op) + " at " + formatFloat(e.time) + " of state " + quoted(s.name) + " in " + c.file; };
    for (auto& owned : gameObject().components()) {
        Component* target = owned.get();
        const TypeInfo* info = TypeRegistry::instance().find(typeid(*target));
        const OpInfo* op = info ? info->op(e.op) : nullptr;
        if (!op) continue;
        // As in the reference engine, an event without an argument of the operation's kind passes
        // that kind's zero; an int widens to a float.
        Arg arg;
        bool none = std::holds_alternative<std::monostate>(e.arg);
        switch (op->kind) {
            case ArgKind::None: break;
            case ArgKind::Bool:
                if (none) arg = false;
                else if (std::holds_alternative<bool>(e.arg)) arg = e.arg;
                break;
            case ArgKind::Int:
                if (none) arg = 0;
                else if (std::holds_alternative<int>(e.arg)) arg = e.arg;
                break;
            case ArgKind::Float:
                if (none) arg = 0.0f;
                else if (auto* i = std::get_if<int>(&e.arg)) arg = static_cast<float>(*i);
                else if (std::holds_alternative<float>(e.arg)) arg = e.arg;
                break;
            case ArgKind::String:
                if (none) arg = std::string();
                else if (std::holds_alternative<std::string>(e.arg)) arg = e.arg;
                break;
        }
        // An argument of the wrong kind leaves arg empty, and the event is reported instead of
        // called: an int 2 reaches a float operation as 2.0, but a float is refused by an int
        // operation.
        if (op->kind != ArgKind::None && std::holds_alternative<std::monostate>(arg)) {
            report("anim: '" + gameObject().name() + "': " + where() + " gives " + quoted(argText(e.arg)) + ", which " +
                   info->name + "." + e.op + " does not take");
            return;
        }
        engine().traceCall(*target, e.op, arg);
        // The handler may change this animator's state or controller; advance() kept the old
        // controller alive for the events still to come.
        engine().dispatch(*target, "animation event", [&] { op->call(target, arg); });
        return;
    }
    report("anim: '" + gameObject().name() + "' has no component with the operation " + quoted(e.op) + " for " + where());
}

}  // namespace kv
