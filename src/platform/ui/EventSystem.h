#pragma once
// The UI event system, one per engine (a Service). It owns the pointer's UI state and runs once a
// frame in the afterUpdate slot: after every behaviour's update, before routines resume. So a
// component's update sees the pointer's press and release of this frame before any click of this
// frame has run, and sees that click's effects on the next frame.
//
// Each frame, from engine.input()'s primary pointer:
//  1. press began: the topmost graphic under the pointer picks the pressed Selectable and the
//     Draggable (the first of each on its object or an ancestor); the draggable hears pointerDown;
//  2. while held (and on the release frame): once the pointer is `dragThreshold` pixels from where
//     it went down the drag begins, the press is cancelled (no click), and each move is a drag;
//  3. release: a click when the topmost graphic under the pointer leads to the same Selectable, the
//     press was not cancelled, and that selectable can click; a drag ends;
//  4. keys: Escape clicks the first active, interactable button marked Resume, else the first marked
//     Pause, else the first marked Back; R clicks the first marked Restart (creation order). The
//     keyboard focus: Tab and BackTab step through the focusable selectables in reading order, the
//     arrows move to the nearest one in their direction (Left and Right only while the steering keys
//     are off), Return and Space click the focused one; a pointer press drops the focus. Focusable:
//     active and interactable, on screen, and the topmost selectable at its own centre (so what a
//     panel covers cannot take the focus);
//  5. every active, enabled scroll view steps with the unscaled frame time.
//
// Hit tests and drawing share one order: root canvases by sorting order, then creation order; in a
// canvas, an object before its children, children in order (later ones on top), an object's graphics
// in component order. Only enabled graphics on active objects under enabled canvases are included.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace kv {

class Image;
class Text;

// One graphic as a renderer draws it: its screen rectangle in pixels (y up from the bottom edge) and
// its pixels per canvas unit (a text's pixel size is fontSize × scale.y). Exactly one of image and
// text is set; the renderer reads colour, sprite, fill and text settings from it.
struct UiDrawItem {
    const Graphic* graphic = nullptr;
    const Image* image = nullptr;
    const Text* text = nullptr;
    UiRect rect;
    Vec2 scale{1, 1};
};

class EventSystem : public Service {
public:
    explicit EventSystem(Engine& engine) : engine_(engine) {}

    void beforeInput() override;
    void afterUpdate() override;

    // The selectable that has the keyboard focus, or null; focusRect is its rectangle in pixels.
    Selectable* focused() const;
    std::optional<UiRect> focusRect() const;
    // What the keyboard can focus now, in reading order (top to bottom, then left to right).
    struct Focusable {
        Selectable* selectable;
        UiRect rect;
    };
    std::vector<Focusable> focusable() const;

    // Every graphic under `screen` that takes hit tests (raycastTarget), at every depth, topmost first.
    std::vector<Graphic*> raycastAll(Vec2 screen) const;
    // Every drawn graphic, back to front.
    std::vector<UiDrawItem> drawList() const;

    float dragThreshold() const { return dragThreshold_; }
    void setDragThreshold(float px) { dragThreshold_ = std::max(0.0f, px); }
    Selectable* pressed() const { return press_.get(); }
    bool dragging() const { return dragging_; }

private:
    template <class F>
    void forEachGraphic(F&& fn) const;
    void pointerDown(Vec2 at);
    void pointerMove(Vec2 at);
    void pointerUp(Vec2 at);
    void keys(const std::vector<std::string>& pressed);
    // True when the key moved or used the focus.
    bool focusKey(const std::string& key);
    Draggable* dragTarget() const;

    Engine& engine_;
    float dragThreshold_ = 10;
    Ref<Selectable> press_;
    Ref<Selectable> focus_;
    Ref<Component> drag_;
    bool dragging_ = false;
    bool eligibleForClick_ = false;
    Vec2 pressAt_, lastAt_;
};

}  // namespace kv
