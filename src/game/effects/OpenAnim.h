#pragma once
// The finish gate: on a trigger contact with an object tagged exactly "Player2", the left wing's
// animator jumps to "OpenFinish1", the right wing's to "OpenFinish2" and the third object's to
// "ANNN". The animators are taken from `LF`, `RF` and `off` before the first frame; a missing one
// is skipped. Needs a trigger collider on its object (or a body above it).
#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"

class OpenAnim : public kv::Component {
public:
    kv::Ref<kv::GameObject> RF;
    kv::Ref<kv::GameObject> LF;
    kv::Ref<kv::GameObject> off;

    static void reflect(kv::TypeBuilder<OpenAnim>& t) {
        t.field("RF", &OpenAnim::RF).field("LF", &OpenAnim::LF).field("off", &OpenAnim::off);
    }

    void start() override;
    void onTriggerEnter(kv::GameObject& other) override;

private:
    kv::Ref<kv::Animator> AnimR;
    kv::Ref<kv::Animator> AnimL;
    kv::Ref<kv::Animator> Off;
};
