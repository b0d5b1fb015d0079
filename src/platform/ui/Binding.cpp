/*
 * Reads, writes and calls bindings, which name a component's operation as text. Reading checks the
 * names and the argument against the type registry at once, but leaves the check for the component
 * on the object to a deferred step, when object references are resolved. Calling looks up object,
 * component and operation afresh, picks the argument, checks its kind and hands the call to the
 * engine's dispatcher. Failures while reading go to the read context; those found before a call
 * are logged and return false.
 */
#include "platform/ui/Binding.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace kv {
namespace {

const char* kindText(ArgKind k) {
    switch (k) {
        case ArgKind::None: return "no argument";
        case ArgKind::Bool: return "a bool";
        case ArgKind::Int: return "an int";
        case ArgKind::Float: return "a float";
        case ArgKind::String: return "a string";
    }
    return "?";
}

// Tells whether an argument can be passed to an operation that wants this kind. An int fits a
// float operation, but a float does not fit an int one.
bool fits(ArgKind want, const Arg& arg) {
    switch (want) {
        case ArgKind::None: return true;  // a widget's value is simply not passed
        case ArgKind::Bool: return std::holds_alternative<bool>(arg);
        case ArgKind::Int: return std::holds_alternative<int>(arg);
        case ArgKind::Float: return std::holds_alternative<float>(arg) || std::holds_alternative<int>(arg);
        case ArgKind::String: return std::holds_alternative<std::string>(arg);
    }
    return false;
}

// Each case checks the JSON type first so that the message can name the operation; the traits then
// do the conversion. A whole number such as 1 passes as a float.
Arg readArg(const Json& j, ArgKind kind, ReadContext& ctx, const std::string& p, const std::string& opName) {
    switch (kind) {
        case ArgKind::Bool: {
            bool b = false;
            if (!j.is_boolean()) ctx.fail(p, "a bool for " + opName + ", got " + describeJson(j));
            b = j.get<bool>();
            return b;
        }
        case ArgKind::Int: {
            int i = 0;
            if (!j.is_number_integer()) ctx.fail(p, "an integer for " + opName + ", got " + describeJson(j));
            FieldTraits<int>::read(j, i, ctx, p);
            return i;
        }
        case ArgKind::Float: {
            float f = 0;
            if (!j.is_number()) ctx.fail(p, "a number for " + opName + ", got " + describeJson(j));
            FieldTraits<float>::read(j, f, ctx, p);
            return f;
        }
        case ArgKind::String: {
            if (!j.is_string()) ctx.fail(p, "a string for " + opName + ", got " + describeJson(j));
            return j.get<std::string>();
        }
        case ArgKind::None: break;
    }
    return {};
}

// The value has to be a non-empty string; an empty one is refused like a wrong type, while a
// missing key gets its own message. `j` must already be known to be an object.
std::string requiredString(const Json& j, const char* key, ReadContext& ctx, const std::string& p, const char* what) {
    auto it = j.find(key);
    if (it == j.end()) ctx.fail(pointerAppend(p, key), std::string(what) + ", it is missing");
    if (!it->is_string() || it->get<std::string>().empty())
        ctx.fail(pointerAppend(p, key), std::string(what) + ", got " + describeJson(*it));
    return it->get<std::string>();
}

}  // namespace

std::string describe(const Binding& b) {
    std::string where = b.path;
    // A binding without a stored path falls back to the name of its object, if that still exists.
    if (where.empty()) where = b.object ? b.object->name() : "(no object)";
    return where + ":" + b.component + "." + b.op;
}

void readBinding(const Json& j, Binding& out, ReadContext& ctx, const std::string& p, ArgKind valueKind) {
    if (!j.is_object())
        ctx.fail(p, "a binding {\"object\", \"component\", \"op\", \"arg\"}, got " + describeJson(j));
    // Unknown keys are refused before required ones are looked for, so a misspelt "componnet" is
    // reported itself and not as a missing "component".
    for (auto& [key, value] : j.items())
        if (key != "object" && key != "component" && key != "op" && key != "arg")
            ctx.fail(pointerAppend(p, key), "one of object, component, op, arg");
    out.path = requiredString(j, "object", ctx, p, "an object path");
    out.component = requiredString(j, "component", ctx, p, "a component type name");
    out.op = requiredString(j, "op", ctx, p, "an operation name");

    const TypeInfo* info = TypeRegistry::instance().find(out.component);
    // A type that is registered but has no create function is refused too.
    if (!info || !info->create)
        ctx.fail(p + "/component", "a registered component type, got \"" + out.component + "\"");
    const OpInfo* op = info->op(out.op);
    if (!op) ctx.fail(p + "/op", "an operation of " + out.component + ", but it has no operation \"" + out.op + "\"");
    std::string opName = out.component + "." + out.op;

    // Clears what `out` held before, since the argument may be absent from the JSON.
    out.arg = {};
    auto arg = j.find("arg");
    if (arg != j.end()) {
        if (op->kind == ArgKind::None) ctx.fail(p + "/arg", "no \"arg\": " + opName + " takes no argument");
        out.arg = readArg(*arg, op->kind, ctx, p + "/arg", opName);
    } else if (op->kind != ArgKind::None && op->kind != valueKind) {
        ctx.fail(p, "an \"arg\": " + opName + " takes " + kindText(op->kind));
    }

    FieldTraits<Ref<GameObject>>::read(j.at("object"), out.object, ctx, p + "/object");
    // Runs after the handle's own fixup: the object exists by then.
    ctx.defer([&out, &ctx, p] {
        if (out.object && !out.object->getComponent(out.component))
            ctx.fail(p + "/component", "a " + out.component + " component on \"" + out.path + "\", it has none");
    });
}

Json writeBinding(const Binding& b) {
    Json j = {{"object", writeRef(b.object.get())}, {"component", b.component}, {"op", b.op}};
    struct V {
        // std::visit needs an overload for each alternative, even though the empty one is filtered
        // out below.
        Json operator()(std::monostate) const { return nullptr; }
        Json operator()(bool v) const { return v; }
        Json operator()(int v) const { return v; }
        Json operator()(float v) const { return v; }
        Json operator()(const std::string& v) const { return v; }
    };
    // An absent argument is left out instead of written as null, which readBinding would refuse.
    if (!std::holds_alternative<std::monostate>(b.arg)) j["arg"] = std::visit(V{}, b.arg);
    return j;
}

bool callBinding(const Binding& b, const Arg& value) {
    auto fail = [&](const std::string& why) {
        Log::error("ui: binding " + describe(b) + ": " + why);
        return false;
    };
    GameObject* o = b.object.get();
    if (!o) return fail("its object is gone");
    Component* c = o->getComponent(b.component);
    if (!c) return fail("'" + o->name() + "' has no " + b.component + " component");
    // Looked up by the component's actual type, not by the name in the binding.
    const TypeInfo* info = TypeRegistry::instance().find(typeid(*c));
    const OpInfo* op = info ? info->op(b.op) : nullptr;
    if (!op) return fail(b.component + " has no operation " + b.op);
    // The binding's own argument wins: a toggle binding with "arg": false passes false even when
    // the toggle turns on.
    const Arg& arg = std::holds_alternative<std::monostate>(b.arg) ? value : b.arg;
    if (!fits(op->kind, arg))
        return fail("it takes " + std::string(kindText(op->kind)) + ", given " +
                    (std::holds_alternative<std::monostate>(arg) ? std::string("none") : "\"" + argText(arg) + "\""));
    Engine& engine = c->engine();
    engine.traceCall(*c, b.op, arg);
    // A toggle's bool is dropped here when the operation takes no argument, though the trace above
    // still shows it.
    Arg passed = op->kind == ArgKind::None ? Arg{} : arg;
    engine.dispatch(*c, b.op.c_str(), [&] { op->call(c, passed); });
    // True means that the call was dispatched, not that the operation succeeded.
    return true;
}

}  // namespace kv
