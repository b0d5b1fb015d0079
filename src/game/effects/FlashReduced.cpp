/*
 * Remembers the scene's controller before the first swap and tracks which of the two is in use, so
 * repeated calls with the same setting do nothing.
 */
#include "game/effects/FlashReduced.h"

#include "platform/core/Errors.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

void FlashReduced::start() { applyFlashReduction(flash::reduced(engine())); }

void FlashReduced::applyFlashReduction(bool on) {
    auto* animator = gameObject().getComponent<kv::Animator>();
    if (!animator || on == gentle_) return;
    if (!taken_) {
        full_ = animator->controller();
        taken_ = true;
    }
    try {
        if (on) animator->setController(gentleController);
        else animator->setController(full_);
        // Set only after the swap succeeds; if it throws, a later call with the same value tries
        // again.
        gentle_ = on;
    } catch (const std::exception& e) {
        kv::Log::error("effects: FlashReduced on '" + gameObject().name() + "': " + e.what());
    }
}
