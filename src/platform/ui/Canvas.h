#pragma once
// A screen-space canvas: the root of a UI tree. Its rectangle is the whole screen (engine.input()'s
// screen size) in canvas units, centred on the screen, and one canvas unit is scaleFactor() pixels:
//     scale = 2 ^ lerp(log2(W / refW), log2(H / refH), match)   (at least 0.01)
// so a match of 0 keeps the reference width on screen, 1 the reference height. The screen match
// mode Expand instead takes the smaller of the two ratios, so the whole reference rectangle stays on
// screen at any shape (Shrink takes the larger). Canvases draw in order of sortingOrder, then
// creation; a Canvas below another one is an ordinary UI object.
//
// `steeringKeys` false: while the canvas shows, the steering keys (arrows, A, D) move the keyboard
// focus instead of pressing the pointer (menus).
#include "platform/core/Component.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFields.h"

namespace kv {

enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };
template <>
struct EnumNames<ScreenMatchMode> {
    static constexpr std::array names{"MatchWidthOrHeight", "Expand", "Shrink"};
};

class Canvas : public Component {
public:
    static void reflect(TypeBuilder<Canvas>& t);

    Vec2 referenceResolution() const { return referenceResolution_.value; }
    void setReferenceResolution(Vec2 r);  // each side at least 1
    float matchWidthOrHeight() const { return match_.value; }
    void setMatchWidthOrHeight(float m) { match_.value = clamp01(m); }
    ScreenMatchMode screenMatchMode() const { return mode_; }
    void setScreenMatchMode(ScreenMatchMode m) { mode_ = m; }
    bool steeringKeys() const { return steeringKeys_; }
    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int s) { sortingOrder_ = s; }

    float scaleFactor() const;
    UiFrame frame() const;

    static float scaleFor(Vec2 screen, Vec2 reference, float match,
                          ScreenMatchMode mode = ScreenMatchMode::MatchWidthOrHeight);
    static UiFrame screenFrame(Vec2 screen, float scale);

private:
    PositiveSize referenceResolution_{{720, 1280}};
    Fraction match_{0};
    ScreenMatchMode mode_ = ScreenMatchMode::MatchWidthOrHeight;
    int sortingOrder_ = 0;
    bool steeringKeys_ = true;
};

}  // namespace kv
