/*
 * Turns JSON values into typed fields, finds fields and operations by name, and keeps the registry
 * of described types. TypeInfo::readFields matches an object's keys to its FieldInfo entries,
 * whose read functions lead to the FieldTraits readers here; a bad value ends in ctx.fail, which
 * throws with the file and JSON pointer. Handles need a second step: the Ref reader defers
 * resolveRefPath until the file's objects exist. Copying and writing walk the same field list.
 */
#include "platform/core/Reflection.h"

#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"

namespace kv {

// Scalars are shown with their value, lists and objects by kind alone, so a message about a large
// list stays short. dump() keeps the quotes of a string, which tells "12" from 12.
std::string describeJson(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return std::string("a bool (") + (j.get<bool>() ? "true" : "false") + ")";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "an integer (" + j.dump() + ")";
        case Json::value_t::number_float: return "a number (" + j.dump() + ")";
        case Json::value_t::string: return "a string (" + j.dump() + ")";
        case Json::value_t::array: return "a list";
        case Json::value_t::object: return "an object";
        default: return "something else";
    }
}

std::string argText(const Arg& arg) {
    struct V {
        std::string operator()(std::monostate) const { return ""; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int i) const { return std::to_string(i); }
        // dump() gives 0.5 where std::to_string would give 0.500000.
        std::string operator()(float f) const { return Json(f).dump(); }
        std::string operator()(const std::string& s) const { return s; }
    };
    return std::visit(V{}, arg);
}

template <>
bool argAs<bool>(const Arg& arg, const std::string& op) {
    // The held alternative must match exactly: an int 1 does not pass for true, and a missing
    // argument (monostate) throws as well.
    if (auto* b = std::get_if<bool>(&arg)) return *b;
    throw DataError("operation " + op + " takes a bool");
}
template <>
int argAs<int>(const Arg& arg, const std::string& op) {
    if (auto* i = std::get_if<int>(&arg)) return *i;
    throw DataError("operation " + op + " takes an int");
}
template <>
float argAs<float>(const Arg& arg, const std::string& op) {
    if (auto* f = std::get_if<float>(&arg)) return *f;
    // An int widens, so 3 reaches the operation as 3.0f. The reverse is refused by argAs<int>, as
    // it could drop a fraction.
    if (auto* i = std::get_if<int>(&arg)) return static_cast<float>(*i);
    throw DataError("operation " + op + " takes a float");
}
template <>
std::string argAs<std::string>(const Arg& arg, const std::string& op) {
    if (auto* s = std::get_if<std::string>(&arg)) return *s;
    throw DataError("operation " + op + " takes a string");
}

void FieldTraits<int>::read(const Json& j, int& out, ReadContext& ctx, const std::string& p) {
    if (!j.is_number_integer()) ctx.fail(p, "an integer, got " + describeJson(j));
    // Read as long long so that 3000000000 reaches the range check whole instead of being narrowed
    // first.
    auto v = j.get<long long>();
    if (v < INT32_MIN || v > INT32_MAX) ctx.fail(p, "a 32-bit integer, got " + j.dump());
    out = static_cast<int>(v);
}

void FieldTraits<float>::read(const Json& j, float& out, ReadContext& ctx, const std::string& p) {
    if (!j.is_number()) ctx.fail(p, "a number, got " + describeJson(j));
    // JSON integers are accepted too, so 2 reads as 2.0f. The check below is a negated <= because
    // NaN compares false and is thereby rejected.
    double v = j.get<double>();
    // Compared before the cast, which is undefined for a double beyond float's range.
    if (!(std::fabs(v) <= std::numeric_limits<float>::max())) ctx.fail(p, "a finite number, got " + j.dump());
    out = static_cast<float>(v);
}

// Fills n consecutive floats from `out`, which must have room for them. The vector readers pass
// &out.x, so those types must keep their components adjacent and in order. A bad element is
// reported under its own index, such as p/1, after the ones before it have been stored.
void readFloats(const Json& j, float* out, int n, ReadContext& ctx, const std::string& p, const char* what) {
    if (!j.is_array() || j.size() != static_cast<size_t>(n)) ctx.fail(p, std::string(what) + ", got " + describeJson(j));
    for (int i = 0; i < n; ++i) FieldTraits<float>::read(j[static_cast<size_t>(i)], out[i], ctx, p + "/" + std::to_string(i));
}

void FieldTraits<Vec3>::read(const Json& j, Vec3& out, ReadContext& ctx, const std::string& p) {
    // [x, y] leaves z at 0, as 2D scenes write positions.
    if (j.is_array() && j.size() == 2) {
        readFloats(j, &out.x, 2, ctx, p, "a vector [x, y, z]");
        out.z = 0;
        return;
    }
    // A list of another length, or a value that is not a list, fails in here.
    readFloats(j, &out.x, 3, ctx, p, "a vector [x, y, z]");
}

void FieldTraits<Color>::read(const Json& j, Color& out, ReadContext& ctx, const std::string& p) {
    const char* expected = "a colour [r, g, b(, a)] in 0..1 or \"#rrggbb(aa)\"";
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') ctx.fail(p, std::string(expected) + ", got " + j.dump());
        float ch[4] = {1, 1, 1, 1};
        // Steps over the digit pairs after '#': "#ff8000" gives i = 0, 2, 4 and the bytes 255,
        // 128, 0, so ch becomes 1, about 0.502, 0, and alpha keeps its initial 1. Nine characters
        // add i = 6, which sets alpha.
        for (size_t i = 0; i + 1 < s.size(); i += 2) {
            char* end = nullptr;
            std::string byte = s.substr(i + 1, 2);
            long v = std::strtol(byte.c_str(), &end, 16);
            // strtol leaves `end` at the first character it could not use, so "g0" stops on the
            // 'g' and fails.
            if (*end) ctx.fail(p, std::string(expected) + ", got " + j.dump());
            ch[i / 2] = static_cast<float>(v) / 255.0f;
        }
        out = {ch[0], ch[1], ch[2], ch[3]};
        return;
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) ctx.fail(p, std::string(expected) + ", got " + describeJson(j));
    float ch[4] = {1, 1, 1, 1};
    readFloats(j, ch, static_cast<int>(j.size()), ctx, p, expected);
    out = {ch[0], ch[1], ch[2], ch[3]};
}

// Splits at the last colon: "Canvas/Retry:Button" is object "Canvas/Retry" and component type
// "Button", while a path without a colon leaves the type empty. Must run inside a deferred fixup,
// because ctx.resolve is valid only there. Failures throw, so the result is not null and passes
// `isA`, or is the GameObject itself when that is wanted.
Object* resolveRefPath(const std::string& path, ReadContext& ctx, const std::string& p, const std::type_info& want,
                       bool (*isA)(Object*)) {
    size_t colon = path.rfind(':');
    std::string objectPath = colon == std::string::npos ? path : path.substr(0, colon);
    std::string typeName = colon == std::string::npos ? "" : path.substr(colon + 1);
    auto* go = dynamic_cast<GameObject*>(ctx.resolve(objectPath));
    if (!go) ctx.fail(p, "a reference to an object of this file, but \"" + objectPath + "\" is not one");
    if (want == typeid(GameObject)) {
        if (!typeName.empty() && typeName != "GameObject") ctx.fail(p, "an object reference without a component type");
        return go;
    }
    Component* found = nullptr;
    if (!typeName.empty()) {
        found = go->getComponent(typeName);
        if (!found) ctx.fail(p, "a " + typeName + " component on \"" + objectPath + "\"");
        // The named component exists but may be of a type the handle cannot hold, which the
        // caller's cast would turn into null.
        if (!isA(found)) ctx.fail(p, "a reference to " + demangledName(want) + ", but " + typeName + " is not one");
    } else {
        // Without a type name the first match in component order wins, so reordering components
        // can change the target.
        for (auto& c : go->components())
            if (isA(c.get())) {
                found = c.get();
                break;
            }
        if (!found) ctx.fail(p, "a " + demangledName(want) + " component on \"" + objectPath + "\"");
    }
    return found;
}

Json writeRef(const Object* target) {
    if (!target) return nullptr;
    if (auto* go = dynamic_cast<const GameObject*>(target)) return go->name();
    // Whatever is not a GameObject is taken to be a Component; another kind of Object would break
    // this unchecked cast.
    auto* c = static_cast<const Component*>(target);
    return c->gameObject().name() + ":" + c->typeName();
}

// Escapes character by character, so the '~' of an inserted "~1" is not escaped again: base "/a"
// and key "b/c~d" give "/a/b~1c~0d".
std::string pointerAppend(const std::string& base, const std::string& key) {
    std::string out = base + "/";
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

// The result points into `fields`, so it is invalid once that vector grows.
const FieldInfo* TypeInfo::field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OpInfo* TypeInfo::op(std::string_view n) const {
    for (auto& o : ops)
        if (o.name == n) return &o;
    return nullptr;
}

// Fields without a key in `j` keep their current value. An error throws midway, with the fields
// read before it already changed.
void TypeInfo::readFields(void* obj, const Json& j, ReadContext& ctx, const std::string& pointer,
                          std::initializer_list<const char*> skip) const {
    for (auto& [key, value] : j.items()) {
        bool skipped = false;
        for (const char* s : skip) skipped |= key == s;
        if (skipped) continue;
        std::string p = pointerAppend(pointer, key);
        const FieldInfo* f = field(key);
        if (!f) ctx.fail(p, "a field of " + name + ", but " + name + " has no field \"" + key + "\"");
        f->read(obj, value, ctx, p);
    }
}

// Both pointers must be objects of the type this TypeInfo describes; the void* hides a mismatch.
void TypeInfo::copyFields(void* dst, const void* src, const Remap& remap) const {
    for (auto& f : fields) f.copy(dst, src, remap);
}

Json TypeInfo::writeFields(const void* obj) const {
    // Starting from an object makes a type without fields write {} instead of null.
    Json out = Json::object();
    for (auto& f : fields) out[f.name] = f.write(obj);
    return out;
}

TypeRegistry& TypeRegistry::instance() {
    // Built on first use, with Transform registered before a caller can see the registry. Moving
    // `r` out keeps the byType_ pointers good, as the TypeInfo objects live on the heap.
    static TypeRegistry registry = [] {
        TypeRegistry r;
        r.add<Transform>("Transform");
        return r;
    }();
    return registry;
}

// Returns nullptr for an unregistered type, where of<T>() throws.
const TypeInfo* TypeRegistry::find(const std::type_info& type) const {
    auto it = byType_.find(std::type_index(type));
    return it == byType_.end() ? nullptr : it->second;
}

// Creates an empty table on the first request, so the reference is valid for unregistered types
// too, and adding further types does not move it.
CastTable& TypeRegistry::castTable(const std::type_info& type) {
    auto& table = casts_[std::type_index(type)];
    if (!table) table = std::make_unique<CastTable>();
    return *table;
}

const TypeInfo* TypeRegistry::find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

}  // namespace kv
