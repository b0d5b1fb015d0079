#pragma once
// A UI image: a sprite or shape by name ("" draws a plain rectangle) tinted by its colour, drawn
// whole (Simple) or in part (Filled): the fill method, the edge or angle it grows from, the amount
// (0..1) and, for radial fills, the direction. The hit test takes the whole rectangle either way.
#include <string>

#include "platform/render/Shapes.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiFields.h"

namespace kv {

enum class ImageType { Simple, Filled };
// FillMethod and FillOrigin are the drawing layer's. Horizontal fills grow from the left unless the
// origin is Right, vertical ones from the bottom unless it is Top; radial fills start at the named
// edge's middle.

template <> struct EnumNames<ImageType> { static constexpr std::array names{"Simple", "Filled"}; };
template <> struct EnumNames<FillMethod> { static constexpr std::array names{"Horizontal", "Vertical", "Radial360"}; };
template <> struct EnumNames<FillOrigin> { static constexpr std::array names{"Left", "Right", "Bottom", "Top"}; };

class Image : public Graphic, public HasFill {
public:
    Image() = default;
    static void reflect(TypeBuilder<Image>& t);

    const std::string& sprite() const { return sprite_; }
    void setSprite(std::string s) { sprite_ = std::move(s); }
    ImageType type() const { return type_; }
    void setType(ImageType t) { type_ = t; }
    FillMethod fillMethod() const { return fillMethod_; }
    void setFillMethod(FillMethod m) { fillMethod_ = m; }
    FillOrigin fillOrigin() const { return fillOrigin_; }
    void setFillOrigin(FillOrigin o) { fillOrigin_ = o; }
    // The origin as the fill method reads it: Left or Right for horizontal, Bottom or Top for vertical.
    FillOrigin fillStart() const;
    bool fillClockwise() const { return fillClockwise_; }
    void setFillClockwise(bool on) { fillClockwise_ = on; }
    float fillAmount() const override { return fillAmount_.value; }
    void setFillAmount(float f) override { fillAmount_.value = clamp01(f); }

private:
    std::string sprite_;
    ImageType type_ = ImageType::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    FillOrigin fillOrigin_ = FillOrigin::Bottom;
    bool fillClockwise_ = true;
    Fraction fillAmount_{1};
};

}  // namespace kv
