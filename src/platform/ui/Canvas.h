#pragma once
// A screen-space canvas: the root of a UI tree. Its rectangle is the whole screen (engine.input()'s
// screen size) in canvas units, centred on the screen, and one canvas unit is scaleFactor() pixels:
//     scale = 2 ^ lerp(log2(W / refW), log2(H / refH), match)   (at least 0.01)
// so a match of 0 keeps the reference width on screen, 1 the reference height. Canvases draw in
// order of sortingOrder, then creation; a Canvas below another one is an ordinary UI object.
#include "platform/core/Component.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFields.h"

namespace kv {

class Canvas : public Component {
public:
    static void reflect(TypeBuilder<Canvas>& t);

    Vec2 referenceResolution() const { return referenceResolution_.value; }
    void setReferenceResolution(Vec2 r);  // each side at least 1
    float matchWidthOrHeight() const { return match_.value; }
    void setMatchWidthOrHeight(float m) { match_.value = clamp01(m); }
    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int s) { sortingOrder_ = s; }

    float scaleFactor() const;
    UiFrame frame() const;

    static float scaleFor(Vec2 screen, Vec2 reference, float match);
    static UiFrame screenFrame(Vec2 screen, float scale);

private:
    PositiveSize referenceResolution_{{720, 1280}};
    Fraction match_{0};
    int sortingOrder_ = 0;
};

}  // namespace kv
