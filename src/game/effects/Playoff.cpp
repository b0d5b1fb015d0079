/*
 * Caches one animator at start and plays a state on it when the tagged object enters.
 */
#include "game/effects/Playoff.h"

#include "game/run/RunLinks.h"
#include "platform/core/Log.h"

void Playoff::start() { anim = animatorOn(PlayoffAnim); }

void Playoff::onTriggerEnter(kv::GameObject& other) {
    if (!other.compareTag("FinishOFF")) return;
    if (anim) anim->play("Playoff", 0);
    kv::Log::info("Animation");
}
