#pragma once
// The full-screen fade between scenes, on an object with an animator: it fades in from the
// animator's default state (or, with `disableFadeInAnimation`, opens at the last frame of "Logo"),
// and the fade-out's end event calls FadeOutFinished, which loads `index` at once.
#include <string>

#include "game/menus/SceneLoad.h"
#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"

class TransitionHandler : public kv::Component {
public:
    int index = 0;
    bool disableFadeInAnimation = false;
    std::string nextScene;  // declared for scenes; nothing reads it

    static void reflect(kv::TypeBuilder<TransitionHandler>& t) {
        t.field("index", &TransitionHandler::index)
            .field("disableFadeInAnimation", &TransitionHandler::disableFadeInAnimation)
            .field("nextScene", &TransitionHandler::nextScene)
            .op("FadeOutFinished", &TransitionHandler::FadeOutFinished);
    }
    void start() override {
        if (!disableFadeInAnimation) return;
        if (auto* anim = gameObject().getComponent<kv::Animator>()) anim->play("Logo", 1.0f);
    }
    void FadeOutFinished() { loadSceneNow(engine(), index); }
};
