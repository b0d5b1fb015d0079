#pragma once
// Starts the play-off: on a trigger contact with an object tagged exactly "FinishOFF", the animator
// of `PlayoffAnim` (taken before the first frame) jumps to its state "Playoff" and "Animation" goes
// to the log. The screen controller later sends "Back" to the same animator on a restart from the
// finish. Needs a trigger collider on its object (or a body above it).
#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"

class Playoff : public kv::Component {
public:
    kv::Ref<kv::GameObject> PlayoffAnim;

    static void reflect(kv::TypeBuilder<Playoff>& t) { t.field("PlayoffAnim", &Playoff::PlayoffAnim); }

    void start() override;
    void onTriggerEnter(kv::GameObject& other) override;

private:
    kv::Ref<kv::Animator> anim;
};
