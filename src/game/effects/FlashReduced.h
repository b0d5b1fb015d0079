#pragma once
// Swaps the Animator on its object to `gentleController` while flashes are reduced, and back to
// the controller the scene gave it when they are not. The gentle controller keeps the state and
// trigger names, so whoever plays or triggers the animator needs to know nothing of it.
#include <string>

#include "game/effects/FlashReduction.h"
#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

class FlashReduced : public kv::Component, public FlashSensitive {
public:
    std::string gentleController;  // a path under data/ ("anim/flash-gentle.json")

    static void reflect(kv::TypeBuilder<FlashReduced>& t) { t.field("gentleController", &FlashReduced::gentleController); }

    void start() override;
    void applyFlashReduction(bool on) override;

private:
    kv::ControllerFile full_;
    bool taken_ = false;
    bool gentle_ = false;
};
