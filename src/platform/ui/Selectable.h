#pragma once
// What the event system talks to. A Selectable (button, toggle) takes the pointer's press and gets a
// click when the release comes over the same selectable; a Draggable (scroll view, scrollbar) follows
// the pointer once it has moved past the drag threshold, which cancels the press. The event system
// picks the first of each on the topmost graphic's object or its ancestors (active and enabled).
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace kv {

class EventSystem;

class Selectable : public Component {
public:
    bool interactable() const { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }
    // The pointer went down on it and is still held there (a renderer may tint it).
    bool isPressed() const { return pressed_; }
    // A click from the pointer or a key; it does nothing unless active, enabled and interactable.
    virtual void click() = 0;
    bool canClick() const { return interactable_ && isActiveAndEnabled(); }

protected:
    template <class T>
    static void reflectSelectable(TypeBuilder<T>& t) {
        t.field("interactable", &Selectable::interactable_);
    }

private:
    friend class EventSystem;
    bool interactable_ = true;
    bool pressed_ = false;
};

class Draggable {
public:
    virtual ~Draggable() = default;
    virtual void pointerDown(Vec2 /*screen*/) {}  // a drag may follow
    virtual void beginDrag(Vec2 screen) = 0;
    virtual void drag(Vec2 screen) = 0;
    virtual void endDrag(Vec2 screen) = 0;
};

}  // namespace kv
