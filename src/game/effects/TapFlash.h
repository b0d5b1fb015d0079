#pragma once
// The tap flash family: every frame in which the primary pointer goes down, whatever the game state
// (over a button and while paused too), sets the member's trigger on the animator of its own object,
// taken before the first frame. Without an animator it does nothing.
#include <string>

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

class TapFlash : public kv::Component {
public:
    const std::string& trigger() const { return trigger_; }

    void start() override { anim_ = gameObject().getComponent<kv::Animator>(); }
    void update() override {
        if (anim_ && engine().input().pressBegan()) anim_->setTrigger(trigger_);
    }

protected:
    explicit TapFlash(std::string trigger) : trigger_(std::move(trigger)) {}

private:
    std::string trigger_;
    kv::Ref<kv::Animator> anim_;  // the member's own field (FlashingL1B1, Square1, ...)
};
