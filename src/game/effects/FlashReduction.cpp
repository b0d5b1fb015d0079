/*
 * Resolves the setting from the saved key or the desktop, and pushes a change to the scene's
 * components through their shared interface.
 */
#include "game/effects/FlashReduction.h"

#include "platform/app/Desktop.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/Preferences.h"

namespace flash {

bool reduced(kv::Engine& engine) {
    auto* prefs = engine.service<kv::Preferences>();
    // Tests for the key first, because a saved 0 must override a desktop that asks for reduced
    // motion.
    if (prefs && prefs->store().hasKey(kKey)) return prefs->store().getInt(kKey) != 0;
    return kv::desktopPrefersReducedMotion();
}

void setReduced(kv::Engine& engine, bool on) {
    if (auto* prefs = engine.service<kv::Preferences>()) prefs->store().setInt(kKey, on ? 1 : 0);
    for (auto& object : engine.objects()) {
        // Prototypes are passed over; only the other objects are told.
        if (object->isPrototype()) continue;
        for (auto* sensitive : object->getComponents<FlashSensitive>()) sensitive->applyFlashReduction(on);
    }
}

}  // namespace flash
