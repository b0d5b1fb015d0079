#pragma once
// What cameras draw: sprite renderers (a sprite with a colour) and mesh renderers (a shape with a
// material of colour properties, one instance per renderer). Both draw `size` world units scaled by
// the object's world scale, turned by its z rotation, in `sortingOrder` (then creation order).
#include <map>
#include <string>

#include "platform/core/Animatable.h"
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/render/Sprite.h"

namespace kv {

class Renderer2D : public Component {
public:
    Vec2 size{1, 1};
    int sortingOrder = 0;
    float cornerRadius = 0.1f;  // world units, for RoundedRectangle
};

class SpriteRenderer : public Renderer2D, public HasColor {
public:
    Sprite sprite{"Rectangle"};
    Color tint;
    bool flipX = false;
    bool flipY = false;

    static void reflect(TypeBuilder<SpriteRenderer>& t) {
        t.field("sprite", &SpriteRenderer::sprite)
            .field("color", &SpriteRenderer::tint)
            .field("size", &SpriteRenderer::size)
            .field("sortingOrder", &SpriteRenderer::sortingOrder)
            .field("cornerRadius", &SpriteRenderer::cornerRadius)
            .field("flipX", &SpriteRenderer::flipX)
            .field("flipY", &SpriteRenderer::flipY);
    }
    Color color() const override { return tint; }
    void setColor(Color c) override { tint = c; }
};

// Colour properties by name ("_Color", "_EmissionColor", ...). Drawn as _Color (white when absent)
// brightened by _EmissionColor, the glow.
struct Material {
    std::map<std::string, Color> colors;
    Color color(const std::string& name, Color fallback = {}) const;
    void setColor(const std::string& name, Color c) { colors[name] = c; }
    bool hasColor(const std::string& name) const { return colors.count(name) != 0; }
    Color drawColor() const;
};

template <>
struct FieldTraits<Material> : PlainFieldTraits<Material> {
    // {"_Color": [r, g, b, a], "_EmissionColor": "#ff8800"}
    static void read(const Json& j, Material& out, ReadContext& ctx, const std::string& p);
    static Json write(const Material& m);
};

class MeshRenderer : public Renderer2D, public HasColor {
public:
    Shape shape = Shape::Rectangle;
    Material material;  // this renderer's own instance: changing it touches no other renderer

    static void reflect(TypeBuilder<MeshRenderer>& t) {
        t.field("shape", &MeshRenderer::shape)
            .field("material", &MeshRenderer::material)
            .field("size", &MeshRenderer::size)
            .field("sortingOrder", &MeshRenderer::sortingOrder)
            .field("cornerRadius", &MeshRenderer::cornerRadius);
    }
    Color color() const override { return material.color("_Color"); }
    void setColor(Color c) override { material.setColor("_Color", c); }
};

}  // namespace kv
