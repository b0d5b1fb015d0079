#pragma once
// A checkpoint of a practice scene: a trigger zone that the marker passes. The marker (tag "Player")
// stores the restart point, `index` into the run controller's `a` and `TimeProgress` into the screen
// controller's, and plays the state "UnlockCheck" on the animation of the `CheckPoint` visual.
// Anything else passes through. Each pass is traced: `checkpoint` {"index", "TimeProgress"}. Charts place checkpoints at the start of each section of their
// track (docs/practice.md); the compiler fills `index` and `TimeProgress`.
#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"

class GameManager;

class PracticePlayer : public kv::Component {
public:
    int index = 0;
    kv::Ref<kv::GameObject> CheckPoint;
    float TimeProgress = 0;

    static void reflect(kv::TypeBuilder<PracticePlayer>& t) {
        t.field("index", &PracticePlayer::index)
            .field("CheckPoint", &PracticePlayer::CheckPoint)
            .field("TimeProgress", &PracticePlayer::TimeProgress);
    }

    void start() override;
    void onTriggerEnter(kv::GameObject& other) override;

private:
    kv::Ref<GameManager> manager;
    kv::Ref<kv::Animator> anim;
};
