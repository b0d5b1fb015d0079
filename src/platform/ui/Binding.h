#pragma once
// A scene binding: an operation of a component on a scene object, called by name through
// reflection with an optional argument. Buttons, toggles, animation events and other data-driven
// callers hold lists of them.
//
// In JSON: {"object": "Path/To/Obj", "component": "GameManager", "op": "LevelW1Menu", "arg": 1}
// The loader checks that the object exists in the file and carries that component, that the type
// has the operation, and that "arg" fits what the operation takes (an int widens to a float).
// A Binding must give "arg" exactly when the operation takes one. A BoolBinding (a toggle's) may
// leave it out for an operation that takes a bool: the caller's value is passed instead.
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"

namespace kv {

struct Binding {
    Ref<GameObject> object;
    std::string path;  // the object as the scene wrote it, for messages
    std::string component;
    std::string op;
    Arg arg;  // std::monostate: none
};

struct BoolBinding : Binding {};

// "Path:Component.op", for log lines.
std::string describe(const Binding& b);

// Calls the operation, passing the binding's own argument, or `value` when it has none. Emits a trace
// `call` event before the call; a throw out of it is logged by the engine's dispatcher. A binding
// that cannot run (object gone, component missing, argument not fitting) is a logged error and
// returns false.
bool callBinding(const Binding& b, const Arg& value = {});

// Calls each in order (a copy of the list, so an operation may change the list it came from).
template <class B>
void callBindings(const std::vector<B>& list, const Arg& value = {}) {
    std::vector<B> copy = list;
    for (const Binding& b : copy) callBinding(b, value);
}

// The reader behind both traits; `valueKind` is the kind a caller passes when "arg" is absent.
void readBinding(const Json& j, Binding& out, ReadContext& ctx, const std::string& p, ArgKind valueKind);
Json writeBinding(const Binding& b);

template <>
struct FieldTraits<Binding> {
    static void read(const Json& j, Binding& out, ReadContext& ctx, const std::string& p) {
        readBinding(j, out, ctx, p, ArgKind::None);
    }
    static void copy(Binding& dst, const Binding& src, const Remap& remap) {
        dst = src;
        FieldTraits<Ref<GameObject>>::copy(dst.object, src.object, remap);
    }
    static Json write(const Binding& b) { return writeBinding(b); }
};

template <>
struct FieldTraits<BoolBinding> {
    static void read(const Json& j, BoolBinding& out, ReadContext& ctx, const std::string& p) {
        readBinding(j, out, ctx, p, ArgKind::Bool);
    }
    static void copy(BoolBinding& dst, const BoolBinding& src, const Remap& remap) {
        FieldTraits<Binding>::copy(dst, src, remap);
    }
    static Json write(const BoolBinding& b) { return writeBinding(b); }
};

}  // namespace kv
