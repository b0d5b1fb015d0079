/*
 * Reads the authored look of the switch once in awake and animates between that look and the on
 * look whenever the toggle reports a change. OnSwitch depends on the values captured there, so the
 * capture has to come before the listener is added.
 */
#include "game/audio/ButtonsSM.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"

void ButtonsSM::awake() {
    toggle = gameObject().getComponent<kv::Toggle>();
    if (!toggle || !uiHandleRectTransform) {
        kv::Log::error("audio: ButtonsSM on '" + gameObject().name() + "' needs a Toggle and a handle");
        return;
    }
    // Taken before any tween can move the handle, since both end positions derive from it.
    handlePosition = uiHandleRectTransform->anchoredPosition();
    kv::GameObject& handle = uiHandleRectTransform->gameObject();
    if (auto* parent = handle.transform().parent()) backgroundImage = parent->gameObject().getComponent<kv::Image>();
    handleImage = handle.getComponent<kv::Image>();
    if (backgroundImage) backgroundDefaultColor = backgroundImage->color();
    if (handleImage) handleDefaultColor = handleImage->color();
    // The callback captures this, so its id is kept for onDestroy to remove it before the
    // component goes away.
    listener_ = toggle->addListener([this](bool on) { OnSwitch(on); }, this);
    if (toggle->isOn()) OnSwitch(true);
}

void ButtonsSM::onDestroy() {
    if (toggle && listener_ >= 0) toggle->removeListener(listener_);
    listener_ = -1;
}

void ButtonsSM::OnSwitch(bool on) {
    auto* tweens = engine().service<kv::TweenService>();
    if (!tweens || !uiHandleRectTransform) return;
    // An authored position of (-30, 0) gives (30, 0) for on. The getter lets a tween start from
    // wherever the handle is now, so the target is given as a fixed position and not as an offset.
    tweens->to(*uiHandleRectTransform, [](kv::RectTransform& r) { return r.anchoredPosition(); },
               [](kv::RectTransform& r, kv::Vec2 v) { r.setAnchoredPosition(v); },
               on ? kv::Vec2{-handlePosition.x, -handlePosition.y} : handlePosition, 0.4f)
        .setEase(kv::Ease::InOutBack, 1.70158f);
    if (backgroundImage) tweens->color(*backgroundImage, on ? backgroundActiveColor : backgroundDefaultColor, 0.6f);
    if (handleImage) tweens->color(*handleImage, on ? handleActiveColor : handleDefaultColor, 0.4f);
}
