/*
 * Registers the reflected members of Button and Toggle and runs their reactions, scene bindings
 * before C++ listeners. Clicks are subject to canClick; setIsOn is not.
 */
#include "platform/ui/Button.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Toggle.h"

namespace kv {

void Button::reflect(TypeBuilder<Button>& t) {
    reflectSelectable(t);
    t.field("onClick", &Button::onClick_).field("keyboardRole", &Button::keyboardRole_).op("Click", &Button::click);
}

void Button::click() {
    if (!canClick()) return;
    callBindings(onClick_);
    listeners_.notify("button '" + gameObject().name() + "'");
}

void Toggle::reflect(TypeBuilder<Toggle>& t) {
    reflectSelectable(t);
    t.field("isOn", &Toggle::isOn_)
        .field("onValueChanged", &Toggle::onValueChanged_)
        .op("SetIsOn", &Toggle::setIsOn)
        .op("Click", &Toggle::click);
}

void Toggle::setIsOn(bool on) {
    // Setting the same value notifies nobody, which also stops a binding that sets it back from
    // looping.
    if (on == isOn_) return;
    isOn_ = on;
    callBindings(onValueChanged_, Arg{on});
    listeners_.notify("toggle '" + gameObject().name() + "'", on);
}

void Toggle::click() {
    if (canClick()) setIsOn(!isOn_);
}

}  // namespace kv
