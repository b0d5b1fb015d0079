#pragma once
// Reflection of component fields and operations. Each component class declares once, next to its
// fields, what scenes may set and call:
//
//     static void reflect(kv::TypeBuilder<Foo>& t) {
//         t.field("speed", &Foo::speed).field("target", &Foo::target).op("Jump", &Foo::Jump);
//     }
//
// The same declaration serves the scene loader (read), cloning (copy with handle remapping),
// bindings (operations called by name with one optional argument) and the trace (write).
// New field types plug in by specialising FieldTraits<T>.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/core/Errors.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace kv {

using Json = nlohmann::json;
class Component;
class GameObject;

// The one optional argument of an operation.
using Arg = std::variant<std::monostate, bool, int, float, std::string>;
enum class ArgKind { None, Bool, Int, Float, String };
std::string argText(const Arg& arg);

// What a field reader needs from whoever is loading: the place for errors, and handles resolved
// after every object of the file exists.
class ReadContext {
public:
    virtual ~ReadContext() = default;
    virtual const std::string& file() const = 0;
    [[noreturn]] void fail(const std::string& pointer, const std::string& expected) const {
        throw DataError(file() + ": " + (pointer.empty() ? "/" : pointer) + ": expected " + expected);
    }
    // Runs `fixup` once every object of the file exists.
    virtual void defer(std::function<void()> fixup) = 0;
    // The object at `path` from the file's root ("Canvas/GameOver/Retry"), or nullptr. Only valid
    // inside a deferred fixup.
    virtual Object* resolve(const std::string& path) = 0;
};

// Old object → its clone, for handles inside a cloned tree.
class Remap {
public:
    void add(const Object* from, Object* to) { map_[from] = to; }
    Object* find(const Object* from) const {
        auto it = map_.find(from);
        return it == map_.end() ? nullptr : it->second;
    }

private:
    std::unordered_map<const Object*, Object*> map_;
};

template <class T, class Enable = void>
struct FieldTraits;  // read(json, T&, ctx, pointer), copy(T&, const T&, remap), write(const T&) -> json

std::string describeJson(const Json& j);  // "a string", "an object", ... for error messages

template <class T>
struct PlainFieldTraits {
    static void copy(T& dst, const T& src, const Remap&) { dst = src; }
};

template <>
struct FieldTraits<bool> : PlainFieldTraits<bool> {
    static void read(const Json& j, bool& out, ReadContext& ctx, const std::string& p) {
        if (!j.is_boolean()) ctx.fail(p, "a bool, got " + describeJson(j));
        out = j.get<bool>();
    }
    static Json write(bool v) { return v; }
};

template <>
struct FieldTraits<int> : PlainFieldTraits<int> {
    static void read(const Json& j, int& out, ReadContext& ctx, const std::string& p);
    static Json write(int v) { return v; }
};

template <>
struct FieldTraits<float> : PlainFieldTraits<float> {
    static void read(const Json& j, float& out, ReadContext& ctx, const std::string& p);
    static Json write(float v) { return v; }
};

template <>
struct FieldTraits<std::string> : PlainFieldTraits<std::string> {
    static void read(const Json& j, std::string& out, ReadContext& ctx, const std::string& p) {
        if (!j.is_string()) ctx.fail(p, "a string, got " + describeJson(j));
        out = j.get<std::string>();
    }
    static Json write(const std::string& v) { return v; }
};

void readFloats(const Json& j, float* out, int n, ReadContext& ctx, const std::string& p, const char* what);

template <>
struct FieldTraits<Vec2> : PlainFieldTraits<Vec2> {
    static void read(const Json& j, Vec2& out, ReadContext& ctx, const std::string& p) {
        readFloats(j, &out.x, 2, ctx, p, "a 2-vector [x, y]");
    }
    static Json write(Vec2 v) { return Json::array({v.x, v.y}); }
};

template <>
struct FieldTraits<Vec3> : PlainFieldTraits<Vec3> {
    static void read(const Json& j, Vec3& out, ReadContext& ctx, const std::string& p);
    static Json write(Vec3 v) { return Json::array({v.x, v.y, v.z}); }
};

template <>
struct FieldTraits<Color> : PlainFieldTraits<Color> {
    // [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
    static void read(const Json& j, Color& out, ReadContext& ctx, const std::string& p);
    static Json write(Color c) { return Json::array({c.r, c.g, c.b, c.a}); }
};

// Enums: specialise EnumNames<E> with `static constexpr std::array names{...}` for the values 0..n-1.
template <class E>
struct EnumNames;

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> : PlainFieldTraits<E> {
    static void read(const Json& j, E& out, ReadContext& ctx, const std::string& p) {
        const auto& names = EnumNames<E>::names;
        if (j.is_number_integer()) {
            auto v = j.get<long long>();
            if (v >= 0 && v < static_cast<long long>(names.size())) {
                out = static_cast<E>(v);
                return;
            }
        } else if (j.is_string()) {
            for (size_t i = 0; i < names.size(); ++i)
                if (j.get<std::string>() == names[i]) {
                    out = static_cast<E>(i);
                    return;
                }
        }
        std::string all;
        for (auto& n : names) all += (all.empty() ? "" : ", ") + std::string(n);
        ctx.fail(p, "one of " + all + " (or its number), got " + describeJson(j));
    }
    static Json write(E v) { return EnumNames<E>::names[static_cast<size_t>(v)]; }
};

// Handles: a path from the file's root, optionally ":ComponentType"; null for none.
Object* resolveRefPath(const std::string& path, ReadContext& ctx, const std::string& p,
                       const std::type_info& want, bool (*isA)(Object*));
Json writeRef(const Object* target);

template <class T>
struct FieldTraits<Ref<T>> {
    static void read(const Json& j, Ref<T>& out, ReadContext& ctx, const std::string& p) {
        if (j.is_null()) {
            out = nullptr;
            return;
        }
        if (!j.is_string()) ctx.fail(p, "a reference path, got " + describeJson(j));
        ctx.defer([&out, &ctx, p, path = j.get<std::string>()] {
            Object* o = resolveRefPath(path, ctx, p, typeid(T), [](Object* x) { return dynamic_cast<T*>(x) != nullptr; });
            out = Ref<T>(dynamic_cast<T*>(o));
        });
    }
    static void copy(Ref<T>& dst, const Ref<T>& src, const Remap& remap) {
        T* target = src.get();
        Object* mapped = target ? remap.find(target) : nullptr;
        dst = mapped ? Ref<T>(static_cast<T*>(mapped)) : src;
    }
    static Json write(const Ref<T>& r) { return writeRef(r.get()); }
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static void read(const Json& j, std::vector<T>& out, ReadContext& ctx, const std::string& p) {
        if (!j.is_array()) ctx.fail(p, "a list, got " + describeJson(j));
        out.clear();
        out.resize(j.size());  // sized first: deferred fixups hold element addresses
        for (size_t i = 0; i < j.size(); ++i)
            FieldTraits<T>::read(j[i], out[i], ctx, p + "/" + std::to_string(i));
    }
    static void copy(std::vector<T>& dst, const std::vector<T>& src, const Remap& remap) {
        dst.resize(src.size());
        for (size_t i = 0; i < src.size(); ++i) FieldTraits<T>::copy(dst[i], src[i], remap);
    }
    static Json write(const std::vector<T>& v) {
        Json a = Json::array();
        for (auto& e : v) a.push_back(FieldTraits<T>::write(e));
        return a;
    }
};

template <class T, size_t N>
struct FieldTraits<std::array<T, N>> {
    static void read(const Json& j, std::array<T, N>& out, ReadContext& ctx, const std::string& p) {
        if (!j.is_array() || j.size() != N) ctx.fail(p, "a list of " + std::to_string(N) + ", got " + describeJson(j));
        for (size_t i = 0; i < N; ++i) FieldTraits<T>::read(j[i], out[i], ctx, p + "/" + std::to_string(i));
    }
    static void copy(std::array<T, N>& dst, const std::array<T, N>& src, const Remap& remap) {
        for (size_t i = 0; i < N; ++i) FieldTraits<T>::copy(dst[i], src[i], remap);
    }
    static Json write(const std::array<T, N>& v) {
        Json a = Json::array();
        for (auto& e : v) a.push_back(FieldTraits<T>::write(e));
        return a;
    }
};

struct FieldInfo {
    std::string name;
    std::function<void(void* obj, const Json&, ReadContext&, const std::string& pointer)> read;
    std::function<void(void* dst, const void* src, const Remap&)> copy;
    std::function<Json(const void* obj)> write;
};

struct OpInfo {
    std::string name;
    ArgKind kind = ArgKind::None;
    std::function<void(void* obj, const Arg&)> call;
};

struct TypeInfo {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;  // empty for records
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;

    const FieldInfo* field(std::string_view n) const;
    const OpInfo* op(std::string_view n) const;
    // Reads every key of a JSON object as a field; an unknown key is an error. `skip` keys are ignored.
    void readFields(void* obj, const Json& j, ReadContext& ctx, const std::string& pointer,
                    std::initializer_list<const char*> skip = {}) const;
    void copyFields(void* dst, const void* src, const Remap& remap) const;
    Json writeFields(const void* obj) const;
};

template <class T>
struct ArgKindOf;
template <> struct ArgKindOf<bool> { static constexpr ArgKind kind = ArgKind::Bool; };
template <> struct ArgKindOf<int> { static constexpr ArgKind kind = ArgKind::Int; };
template <> struct ArgKindOf<float> { static constexpr ArgKind kind = ArgKind::Float; };
template <> struct ArgKindOf<std::string> { static constexpr ArgKind kind = ArgKind::String; };

// An argument converted to what an operation takes (ints widen to floats); throws DataError if it can't.
template <class A>
A argAs(const Arg& arg, const std::string& op);
template <> bool argAs<bool>(const Arg&, const std::string&);
template <> int argAs<int>(const Arg&, const std::string&);
template <> float argAs<float>(const Arg&, const std::string&);
template <> std::string argAs<std::string>(const Arg&, const std::string&);

// `base` + "/" + `key`, escaped as a JSON pointer.
std::string pointerAppend(const std::string& base, const std::string& key);

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class M, class C>
    TypeBuilder& field(const char* name, M C::*member) {
        info_.fields.push_back(FieldInfo{
            name,
            [member](void* obj, const Json& j, ReadContext& ctx, const std::string& p) {
                FieldTraits<M>::read(j, static_cast<T*>(obj)->*member, ctx, p);
            },
            [member](void* dst, const void* src, const Remap& remap) {
                FieldTraits<M>::copy(static_cast<T*>(dst)->*member, static_cast<const T*>(src)->*member, remap);
            },
            [member](const void* obj) { return FieldTraits<M>::write(static_cast<const T*>(obj)->*member); },
        });
        return *this;
    }

    template <class R, class C>
    TypeBuilder& op(const char* name, R (C::*fn)()) {
        info_.ops.push_back(OpInfo{name, ArgKind::None, [fn](void* obj, const Arg&) { (static_cast<T*>(obj)->*fn)(); }});
        return *this;
    }

    template <class R, class C, class A>
    TypeBuilder& op(const char* name, R (C::*fn)(A)) {
        using Plain = std::remove_cvref_t<A>;
        std::string opName = name;
        info_.ops.push_back(OpInfo{name, ArgKindOf<Plain>::kind, [fn, opName](void* obj, const Arg& arg) {
                                       (static_cast<T*>(obj)->*fn)(argAs<Plain>(arg, opName));
                                   }});
        return *this;
    }

private:
    TypeInfo& info_;
};

template <class T>
concept Reflected = requires(TypeBuilder<T>& b) { T::reflect(b); };

// Every component type and record type known to the engine, by C++ type and by scene name.
class TypeRegistry {
public:
    static TypeRegistry& instance();

    template <class T>
    const TypeInfo& add(const std::string& name) {
        auto key = std::type_index(typeid(T));
        if (auto it = byType_.find(key); it != byType_.end()) return *it->second;
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        if constexpr (std::is_base_of_v<Component, T> && !std::is_abstract_v<T>)
            info->create = [] { return std::unique_ptr<Component>(makeComponent<T>()); };
        if constexpr (Reflected<T>) {
            TypeBuilder<T> b(*info);
            T::reflect(b);
        }
        auto* raw = info.get();
        byType_[key] = raw;
        byName_[name] = std::move(info);
        return *raw;
    }

    template <class T>
    const TypeInfo& of() {
        auto it = byType_.find(std::type_index(typeid(T)));
        if (it == byType_.end()) throw std::logic_error("type not registered: " + demangledName(typeid(T)));
        return *it->second;
    }
    const TypeInfo* find(const std::type_info& type) const;
    const TypeInfo* find(const std::string& name) const;
    // The casts learnt for a concrete component type (Component::as), registered or not.
    CastTable& castTable(const std::type_info& type);

private:
    std::unordered_map<std::type_index, std::unique_ptr<CastTable>> casts_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
    std::map<std::string, std::unique_ptr<TypeInfo>> byName_;
};

// Data records: plain structs with a reflect() are read from JSON objects field by field.
template <class T>
    requires(Reflected<T> && !std::is_base_of_v<Object, T>)
struct FieldTraits<T> {
    static const TypeInfo& info() { return TypeRegistry::instance().add<T>(demangledName(typeid(T))); }
    static void read(const Json& j, T& out, ReadContext& ctx, const std::string& p) {
        if (!j.is_object()) ctx.fail(p, "an object, got " + describeJson(j));
        info().readFields(&out, j, ctx, p);
    }
    static void copy(T& dst, const T& src, const Remap& remap) { info().copyFields(&dst, &src, remap); }
    static Json write(const T& v) { return info().writeFields(&v); }
};

}  // namespace kv
