#pragma once
// The base of what a UI canvas draws: a colour, and whether the event system's hit test sees it.
// A graphic covers its object's rectangle (RectTransform); it is drawn and hit only while it is
// enabled, its object is active and it lies under an enabled canvas.
#include "platform/core/Animatable.h"
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/ui/RectTransform.h"

namespace kv {

class Graphic : public Component, public HasColor {
public:
    Color color() const override { return color_; }
    void setColor(Color c) override { color_ = c; }
    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool on) { raycastTarget_ = on; }

    RectTransform* rectTransform() const;  // on the same object, or nullptr
    UiRect screenRect() const { return uiFrameOf(gameObject()).screenRect(); }

protected:
    explicit Graphic(Color c = {}) : color_(c) {}
    template <class T>
    static void reflectGraphic(TypeBuilder<T>& t) {
        t.field("color", &Graphic::color_).field("raycastTarget", &Graphic::raycastTarget_);
    }

private:
    Color color_;
    bool raycastTarget_ = true;
};

}  // namespace kv
