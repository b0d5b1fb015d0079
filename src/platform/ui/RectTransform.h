#pragma once
// Rectangles of UI objects. A RectTransform sits beside an object's Transform and places the object
// inside its parent's rectangle: anchors (fractions of the parent's rectangle), a pivot (a fraction
// of its own), the pivot's offset from the anchors' reference point and a size added to the anchors'
// span. The object's Transform local scale scales it about its pivot; rotation is not applied.
// Units are the canvas's (reference pixels); screenRect() gives pixels with y up from the bottom edge,
// as the pointer is. Rectangles are computed on demand through the parent chain up to the outermost
// Canvas (or the screen, with no canvas); an object in that chain without a RectTransform takes its
// parent's rectangle unchanged.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace kv {

class Canvas;

struct UiRect {
    float x = 0, y = 0, w = 0, h = 0;  // the lower-left corner and the size
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + w, y + h}; }
    Vec2 size() const { return {w, h}; }
    Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    // Lower and left edges in, upper and right edges out, so neighbours never share a point.
    bool contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    friend bool operator==(UiRect, UiRect) = default;
};

// Where an object's local space lies on the screen: screen = origin + scale * local, where local
// (0, 0) is the object's pivot and `rect` is the object's rectangle in that space.
struct UiFrame {
    Vec2 origin;
    Vec2 scale{1, 1};
    UiRect rect;
    Vec2 toScreen(Vec2 local) const { return {origin.x + scale.x * local.x, origin.y + scale.y * local.y}; }
    Vec2 toLocal(Vec2 screen) const;
    UiRect screenRect() const;  // pixels; a negative scale still gives a positive size
};

class RectTransform : public Component {
public:
    static void reflect(TypeBuilder<RectTransform>& t);

    Vec2 anchorMin() const { return anchorMin_; }
    void setAnchorMin(Vec2 v) { anchorMin_ = v; }
    Vec2 anchorMax() const { return anchorMax_; }
    void setAnchorMax(Vec2 v) { anchorMax_ = v; }
    Vec2 pivot() const { return pivot_; }
    void setPivot(Vec2 v) { pivot_ = v; }
    Vec2 anchoredPosition() const { return anchoredPosition_; }
    void setAnchoredPosition(Vec2 v) { anchoredPosition_ = v; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    void setSizeDelta(Vec2 v) { sizeDelta_ = v; }

    // Its rectangle relative to its pivot, in its own units (before its scale).
    UiRect rect() const;
    // The pivot's offset from the parent's pivot, in the parent's units. Setting it moves the
    // anchored position by the same amount.
    Vec2 localPosition() const;
    void setLocalPosition(Vec2 p);

    UiFrame frame() const;
    UiRect screenRect() const { return frame().screenRect(); }
    // The outermost canvas above (or on) this object, or nullptr.
    Canvas* canvas() const;

    // The frame of `child` given its parent's frame (the walk that drawing and hit tests share).
    static UiFrame childFrame(const UiFrame& parent, const GameObject& child);

private:
    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchoredPosition_;
    Vec2 sizeDelta_{100, 100};
};

// The frame of any object: through its RectTransforms up to the outermost canvas, or the screen.
UiFrame uiFrameOf(const GameObject& object);

}  // namespace kv
