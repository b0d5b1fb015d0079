#pragma once
// A trigger zone of a practice scene, at each drop of the track: the marker (tag "Player") passing
// it plays the camera's glitch, the state "GlitchCrys" on the animation of "Main Camera L1B" (the
// one a crystal pickup plays). Anything else passes through; a scene without that camera skips it.
#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"

class GlitchPracticeUnlock : public kv::Component {
public:
    static void reflect(kv::TypeBuilder<GlitchPracticeUnlock>&) {}

    void start() override;
    void onTriggerEnter(kv::GameObject& other) override;

private:
    kv::Ref<kv::Animator> anim;
    kv::Ref<kv::GameObject> Camera;
};
