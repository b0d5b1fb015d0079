/*
 * Turns the JSON of a controller file into an AnimatorController and samples its tracks
 * afterwards. parseController walks the document from the top down, and the readers extend the
 * JSON pointer as they descend, so an error names the exact spot; the first problem ends the parse
 * and no partial controller is returned. States are read before the default and the transitions,
 * because those name states but are stored as indexes. The name lookups also run on the
 * half-filled controller during parsing, and sample relies on the key order that readTrack
 * enforces.
 */
#include "platform/anim/AnimatorController.h"

#include <algorithm>

#include "platform/core/NumberText.h"

namespace kv {
namespace {

struct PropertyName {
    const char* name;
    AnimProperty property;
};
// Names must match exactly, case included. readProperty lists them in this order in its error, so
// a new property added here is accepted and reported without further changes there; readValue
// still has to know its value's shape.
constexpr PropertyName kProperties[] = {
    {"position", AnimProperty::Position}, {"position.x", AnimProperty::PositionX},
    {"position.y", AnimProperty::PositionY}, {"position.z", AnimProperty::PositionZ},
    {"scale", AnimProperty::Scale}, {"scale.x", AnimProperty::ScaleX}, {"scale.y", AnimProperty::ScaleY},
    {"scale.z", AnimProperty::ScaleZ}, {"rotation.z", AnimProperty::RotationZ}, {"color", AnimProperty::Color},
    {"alpha", AnimProperty::Alpha}, {"fill", AnimProperty::Fill}, {"active", AnimProperty::Active},
};

// Values are read with the scene loader's field readers, so errors read the same way.
class FileContext : public ReadContext {
public:
    explicit FileContext(std::string file) : file_(std::move(file)) {}
    const std::string& file() const override { return file_; }
    // A controller refers to no scene objects, so there is nothing to wait for: fixups run at once
    // and resolve finds nothing.
    void defer(std::function<void()> fixup) override { fixup(); }
    Object* resolve(const std::string&) override { return nullptr; }

    // Accepts only the listed keys, so a misspelt optional key is an error instead of being
    // silently ignored: "lop" in the first state's clip fails at /states/0/clip/lop. Missing keys
    // are not noticed here; need checks those.
    const Json& object(const Json& j, const std::string& p, std::initializer_list<const char*> keys) {
        if (!j.is_object()) fail(p, "an object, got " + describeJson(j));
        for (auto& item : j.items()) {
            const std::string& key = item.key();  // a plain name: clang 14 cannot capture a binding
            if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; })) {
                std::string all;
                for (auto* k : keys) all += (all.empty() ? "" : ", ") + std::string(k);
                fail(pointerAppend(p, key), "one of the keys " + all);
            }
        }
        return j;
    }
    const Json& need(const Json& obj, const char* key, const std::string& p) {
        auto it = obj.find(key);
        if (it == obj.end()) fail(pointerAppend(p, key), "a value for \"" + std::string(key) + "\"");
        return *it;
    }
    // Null means the key is absent. A key that is present with a JSON null still counts as given
    // and goes to its reader. The pointer refers into the parsed document and is valid only as
    // long as that is.
    const Json* optional(const Json& obj, const char* key) {
        auto it = obj.find(key);
        return it == obj.end() ? nullptr : &*it;
    }
    template <class T>
    T read(const Json& j, const std::string& p) {
        T v{};
        FieldTraits<T>::read(j, v, *this, p);
        return v;
    }
    const Json& list(const Json& j, const std::string& p) {
        if (!j.is_array()) fail(p, "a list, got " + describeJson(j));
        return j;
    }

private:
    std::string file_;
};

std::string at(const std::string& p, size_t i) { return p + "/" + std::to_string(i); }

// Ends in fail, which does not return, so a value comes back only for a known name.
AnimProperty readProperty(FileContext& ctx, const Json& j, const std::string& p) {
    auto name = ctx.read<std::string>(j, p);
    for (auto& e : kProperties)
        if (name == e.name) return e.property;
    std::string all;
    for (auto& e : kProperties) all += (all.empty() ? "" : ", ") + std::string(e.name);
    ctx.fail(p, "one of " + all + ", got \"" + name + "\"");
}

// The property decides which JSON shape is accepted and how it fills the four slots; slots it does
// not use stay 0. A bool becomes 1 or 0, so active tracks share the key type of the numeric ones.
std::array<float, 4> readValue(FileContext& ctx, AnimProperty property, const Json& j, const std::string& p) {
    std::array<float, 4> v{};
    switch (property) {
        case AnimProperty::Position:
        case AnimProperty::Scale: {
            Vec3 x = ctx.read<Vec3>(j, p);
            v = {x.x, x.y, x.z, 0};
            break;
        }
        case AnimProperty::Color: {
            Color c = ctx.read<Color>(j, p);
            v = {c.r, c.g, c.b, c.a};
            break;
        }
        case AnimProperty::Active: v[0] = ctx.read<bool>(j, p) ? 1.0f : 0.0f; break;
        default: v[0] = ctx.read<float>(j, p); break;
    }
    return v;
}

// Both ends are allowed: with a length of 1, times 0 and 1 pass and 1.01 fails.
float readTime(FileContext& ctx, const Json& j, const std::string& p, float length) {
    float t = ctx.read<float>(j, p);
    if (t < 0 || t > length) ctx.fail(p, "a time from 0 to the clip's length " + formatFloat(length) + ", got " + j.dump());
    return t;
}

AnimTrack readTrack(FileContext& ctx, const Json& j, const std::string& p, float length) {
    ctx.object(j, p, {"path", "property", "keys"});
    AnimTrack track;
    if (auto* path = ctx.optional(j, "path")) track.path = ctx.read<std::string>(*path, p + "/path");
    // Read before the keys, because the property determines how each key's value is parsed.
    track.property = readProperty(ctx, ctx.need(j, "property", p), p + "/property");
    const Json& keys = ctx.list(ctx.need(j, "keys", p), p + "/keys");
    // sample takes the first or last key without checking, so a track must never be empty.
    if (keys.empty()) ctx.fail(p + "/keys", "at least one key [time, value]");
    for (size_t i = 0; i < keys.size(); ++i) {
        std::string kp = at(p + "/keys", i);
        const Json& k = keys[i];
        if (!k.is_array() || k.size() != 2) ctx.fail(kp, "a key [time, value], got " + describeJson(k));
        AnimKey key;
        key.time = readTime(ctx, k[0], kp + "/0", length);
        // Only going backwards is refused. Equal times are kept in file order, which is how a
        // track makes a jump: [0.5, 0] followed by [0.5, 1] switches from 0 to 1 at 0.5.
        if (!track.keys.empty() && key.time < track.keys.back().time)
            ctx.fail(kp + "/0", "keys in time order, but " + k[0].dump() + " comes after " + formatFloat(track.keys.back().time));
        key.value = readValue(ctx, track.property, k[1], kp + "/1");
        track.keys.push_back(key);
    }
    return track;
}

AnimEvent readEvent(FileContext& ctx, const Json& j, const std::string& p, float length) {
    ctx.object(j, p, {"time", "op", "arg"});
    AnimEvent e;
    e.time = readTime(ctx, ctx.need(j, "time", p), p + "/time", length);
    e.op = ctx.read<std::string>(ctx.need(j, "op", p), p + "/op");
    if (e.op.empty()) ctx.fail(p + "/op", "an operation name");
    if (auto* arg = ctx.optional(j, "arg")) {
        // The integer test has to come before the general number test, which integers pass too: 2
        // arrives as an int, 2.0 as a float. Without "arg" the event carries none, while an
        // explicit null is refused.
        if (arg->is_boolean()) e.arg = arg->get<bool>();
        else if (arg->is_number_integer()) e.arg = ctx.read<int>(*arg, p + "/arg");
        else if (arg->is_number()) e.arg = ctx.read<float>(*arg, p + "/arg");
        else if (arg->is_string()) e.arg = arg->get<std::string>();
        else ctx.fail(p + "/arg", "a bool, number or string, got " + describeJson(*arg));
    }
    return e;
}

AnimClip readClip(FileContext& ctx, const Json& j, const std::string& p) {
    ctx.object(j, p, {"length", "loop", "tracks", "events"});
    AnimClip clip;
    const Json& length = ctx.need(j, "length", p);
    clip.length = ctx.read<float>(length, p + "/length");
    // The length is settled before tracks and events are read, since their times are checked
    // against it. It must be above 0 because normalized time divides by it.
    if (!(clip.length > 0)) ctx.fail(p + "/length", "a length in seconds greater than 0, got " + length.dump());
    if (auto* loop = ctx.optional(j, "loop")) clip.loop = ctx.read<bool>(*loop, p + "/loop");
    if (auto* tracks = ctx.optional(j, "tracks")) {
        ctx.list(*tracks, p + "/tracks");
        for (size_t i = 0; i < tracks->size(); ++i)
            clip.tracks.push_back(readTrack(ctx, (*tracks)[i], at(p + "/tracks", i), clip.length));
    }
    if (auto* events = ctx.optional(j, "events")) {
        ctx.list(*events, p + "/events");
        for (size_t i = 0; i < events->size(); ++i)
            clip.events.push_back(readEvent(ctx, (*events)[i], at(p + "/events", i), clip.length));
        // Unlike keys, events may stand in any order in the file. The stable sort keeps events of
        // equal time in file order, so operations due at the same moment have a predictable
        // sequence.
        std::stable_sort(clip.events.begin(), clip.events.end(), [](auto& a, auto& b) { return a.time < b.time; });
    }
    return clip;
}

// Works only once all states are in the controller; a name looked up earlier would miss the states
// still to come.
int stateIndex(FileContext& ctx, const AnimatorController& c, const Json& j, const std::string& p) {
    auto name = ctx.read<std::string>(j, p);
    int i = c.findState(name);
    if (i < 0) ctx.fail(p, "the name of a state, got \"" + name + "\"");
    return i;
}

}  // namespace

// Matches the slots that readValue fills, counted from the first.
int channelCount(AnimProperty p) {
    switch (p) {
        case AnimProperty::Position:
        case AnimProperty::Scale: return 3;
        case AnimProperty::Color: return 4;
        default: return 1;
    }
}

std::array<float, 4> AnimTrack::sample(float time) const {
    // The last key at or before `time`; equal times let a track jump.
    auto after = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const AnimKey& k) { return t < k.time; });
    if (after == keys.begin()) return keys.front().value;
    if (after == keys.end()) return keys.back().value;
    const AnimKey& a = *(after - 1);
    // Active holds the earlier key's value until the next key's time, as a blend between 0 and 1
    // would mean nothing for a bool.
    if (property == AnimProperty::Active) return a.value;
    const AnimKey& b = *after;
    // The divisor is above 0, because b is later than the time and a is not. With keys [0, 1] and
    // [0.5, 0], time 0.25 gives u = 0.5 and the value 0.5.
    float u = (time - a.time) / (b.time - a.time);
    std::array<float, 4> v{};
    for (size_t i = 0; i < v.size(); ++i) v[i] = lerpUnclamped(a.value[i], b.value[i], u);
    return v;
}

int AnimatorController::findState(const std::string& name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::findTrigger(const std::string& name) const {
    for (size_t i = 0; i < triggers.size(); ++i)
        if (triggers[i] == name) return static_cast<int>(i);
    return -1;
}

AnimatorController parseController(const Json& json, const std::string& file) {
    FileContext ctx(file);
    ctx.object(json, "", {"default", "states", "transitions"});
    AnimatorController c;
    c.file = file;
    const Json& states = ctx.list(ctx.need(json, "states", ""), "/states");
    if (states.empty()) ctx.fail("/states", "at least one state");
    for (size_t i = 0; i < states.size(); ++i) {
        std::string p = at("/states", i);
        ctx.object(states[i], p, {"name", "clip"});
        AnimState s;
        s.name = ctx.read<std::string>(ctx.need(states[i], "name", p), p + "/name");
        // "*" is reserved for transitions from any state, and the empty name is what an animator
        // without a controller reports as its current state.
        if (s.name.empty() || s.name == "*") ctx.fail(p + "/name", "a state name other than \"\" and \"*\"");
        // Only the states read so far are searched, so of two equal names the second is the one
        // reported.
        if (c.findState(s.name) >= 0) ctx.fail(p + "/name", "a name no other state has, \"" + s.name + "\" is taken");
        s.clip = readClip(ctx, ctx.need(states[i], "clip", p), p + "/clip");
        c.states.push_back(std::move(s));
    }
    // Resolved after the loop, so the default may be any state in the list, not just the first.
    c.defaultState = stateIndex(ctx, c, ctx.need(json, "default", ""), "/default");

    if (auto* transitions = ctx.optional(json, "transitions")) {
        ctx.list(*transitions, "/transitions");
        for (size_t i = 0; i < transitions->size(); ++i) {
            std::string p = at("/transitions", i);
            const Json& j = ctx.object((*transitions)[i], p, {"from", "to", "trigger", "exitTime"});
            AnimTransition t;
            const Json& from = ctx.need(j, "from", p);
            // Any-state transitions have no source index. The -1 below is never used as an index,
            // because the same flag sends them to the controller's own list.
            bool any = from.is_string() && from.get<std::string>() == "*";
            int fromIndex = any ? -1 : stateIndex(ctx, c, from, p + "/from");
            t.to = stateIndex(ctx, c, ctx.need(j, "to", p), p + "/to");
            if (auto* trigger = ctx.optional(j, "trigger")) {
                auto name = ctx.read<std::string>(*trigger, p + "/trigger");
                if (name.empty()) ctx.fail(p + "/trigger", "a trigger name");
                // Triggers are not declared in the file; the first transition to use a name adds
                // it and later ones share its index. Transitions using Open, Close and Open get 0,
                // 1 and 0.
                t.trigger = c.findTrigger(name);
                if (t.trigger < 0) {
                    t.trigger = static_cast<int>(c.triggers.size());
                    c.triggers.push_back(name);
                }
            }
            if (auto* exit = ctx.optional(j, "exitTime")) {
                // There is no upper limit: 2.5 means two and a half clip lengths spent in the
                // source state.
                t.exitTime = ctx.read<float>(*exit, p + "/exitTime");
                if (*t.exitTime < 0) ctx.fail(p + "/exitTime", "a normalized time of 0 or more, got " + exit->dump());
            }
            // A transition with neither condition would have nothing to wait for, so it is refused
            // here.
            if (t.trigger < 0 && !t.exitTime) ctx.fail(p, "a \"trigger\", an \"exitTime\" or both");
            (any ? c.anyTransitions : c.states[static_cast<size_t>(fromIndex)].transitions).push_back(t);
        }
    }
    return c;
}

}  // namespace kv
