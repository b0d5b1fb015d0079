#pragma once
// A sprite field: a shape drawn by the renderer ("Rectangle", "RoundedRectangle", "Circle",
// "Triangle", "Diamond") or an image file under data/ ("sprites/star.png").
#include <optional>
#include <string>

#include "platform/core/Reflection.h"
#include "platform/render/Shapes.h"

namespace kv {

struct Sprite {
    std::string name;  // empty: nothing is drawn
    std::optional<Shape> shape() const;
    bool empty() const { return name.empty(); }
    friend bool operator==(const Sprite&, const Sprite&) = default;
};

template <>
struct FieldTraits<Sprite> : PlainFieldTraits<Sprite> {
    static void read(const Json& j, Sprite& out, ReadContext& ctx, const std::string& p);
    static Json write(const Sprite& s) { return s.name.empty() ? Json(nullptr) : Json(s.name); }
};

template <>
struct EnumNames<Shape> {
    static constexpr std::array names{"Rectangle", "RoundedRectangle", "Circle", "Triangle", "Diamond"};
};

}  // namespace kv
