/*
 * Registers the reflected fields of images and texts, each adding the shared graphic fields first,
 * and resolves a graphic's RectTransform and the origin its fill starts from.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace kv {

RectTransform* Graphic::rectTransform() const { return gameObject().getComponent<RectTransform>(); }

void Image::reflect(TypeBuilder<Image>& t) {
    reflectGraphic(t);
    t.field("sprite", &Image::sprite_)
        .field("imageType", &Image::type_)  // "type" names the component in scenes
        .field("fillMethod", &Image::fillMethod_)
        .field("fillOrigin", &Image::fillOrigin_)
        .field("fillClockwise", &Image::fillClockwise_)
        .field("fillAmount", &Image::fillAmount_);
}

FillOrigin Image::fillStart() const {
    // The stored origin stays as set and is only read through the method: Horizontal with the
    // default Bottom gives Left, and Vertical with Left gives Bottom. Radial360 takes the stored
    // one as it is.
    switch (fillMethod_) {
        case FillMethod::Horizontal: return fillOrigin_ == FillOrigin::Right ? FillOrigin::Right : FillOrigin::Left;
        case FillMethod::Vertical: return fillOrigin_ == FillOrigin::Top ? FillOrigin::Top : FillOrigin::Bottom;
        case FillMethod::Radial360: break;
    }
    return fillOrigin_;
}

void Text::reflect(TypeBuilder<Text>& t) {
    reflectGraphic(t);
    t.field("text", &Text::text_)
        .field("font", &Text::font_)
        .field("fontSize", &Text::fontSize_)
        .field("fontStyle", &Text::fontStyle_)
        .field("alignment", &Text::alignment_);
}

}  // namespace kv
