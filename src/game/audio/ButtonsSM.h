#pragma once
// Turns the on/off toggle of its object into a sliding switch: when the toggle changes, the handle
// slides to its mirrored position (on) or back to where it was authored (off) and the background
// and handle colours fade to their on or authored colours. Wired when its object is created; a
// toggle that starts on takes the on look at once.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"

class ButtonsSM : public kv::Component {
public:
    kv::Ref<kv::RectTransform> uiHandleRectTransform;
    kv::Color backgroundActiveColor{0.2f, 0.8f, 0.6f, 1};
    kv::Color handleActiveColor{1, 1, 1, 1};

    static void reflect(kv::TypeBuilder<ButtonsSM>& t) {
        t.field("uiHandleRectTransform", &ButtonsSM::uiHandleRectTransform)
            .field("backgroundActiveColor", &ButtonsSM::backgroundActiveColor)
            .field("handleActiveColor", &ButtonsSM::handleActiveColor)
            .op("OnSwitch", &ButtonsSM::OnSwitch);
    }

    void awake() override;
    void onDestroy() override;
    void OnSwitch(bool on);

    kv::Vec2 authoredHandlePosition() const { return handlePosition; }

private:
    kv::Ref<kv::Image> backgroundImage, handleImage;
    kv::Color backgroundDefaultColor, handleDefaultColor;
    kv::Ref<kv::Toggle> toggle;
    kv::Vec2 handlePosition;
    int listener_ = -1;
};
