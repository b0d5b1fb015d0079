/*
 * Replaces the tween running on a bar with one toward a given x scale.
 */
#include "game/effects/SliderController.h"

#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"

void SliderController::tweenTo(float scaleX, float seconds) {
    kv::GameObject& target = bar.checked();
    auto* tweens = engine().service<kv::TweenService>();
    if (!tweens) {
        kv::Log::error("effects: SliderController on '" + gameObject().name() + "' finds no tween service");
        return;
    }
    // An older tween left alive would go on writing the same scale against the new one.
    tweens->kill(target);  // its transform's tweens too
    tweens->localScaleX(target.transform(), scaleX, seconds);
}
