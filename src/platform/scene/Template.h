#pragma once
// A template (prefab) field: a file under data/ holding one object tree, loaded once and cloned.
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"

namespace kv {

struct Template {
    std::string path;
    Ref<GameObject> root;  // the prototype tree; never in the scene
    explicit operator bool() const { return static_cast<bool>(root); }
};

template <>
struct FieldTraits<Template> : PlainFieldTraits<Template> {
    static void read(const Json& j, Template& out, ReadContext& ctx, const std::string& p);
    static Json write(const Template& t) { return t.path.empty() ? Json(nullptr) : Json(t.path); }
};

}  // namespace kv
