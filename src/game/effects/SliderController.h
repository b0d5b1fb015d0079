#pragma once
// A bar that grows and shrinks by tweening its object's local x scale: AnimateBar to 4 over `time`
// seconds, BreakBar to 0 over `timeout` seconds, each with the tweens' default easing and from the
// scale where it stands, after cancelling whatever tween runs on `bar`. Both are bound in scenes
// (animation events, controls). Needs the engine's tween service.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"

class SliderController : public kv::Component {
public:
    kv::Ref<kv::GameObject> bar;
    float time = 0;
    float timeout = 0;

    static void reflect(kv::TypeBuilder<SliderController>& t) {
        t.field("bar", &SliderController::bar)
            .field("time", &SliderController::time)
            .field("timeout", &SliderController::timeout)
            .op("AnimateBar", &SliderController::AnimateBar)
            .op("BreakBar", &SliderController::BreakBar);
    }

    void AnimateBar() { tweenTo(4, time); }
    void BreakBar() { tweenTo(0, timeout); }

private:
    void tweenTo(float scaleX, float seconds);
};
