/*
 * Caches three animators at start and plays a fixed state on each one found when the tagged object
 * enters.
 */
#include "game/effects/OpenAnim.h"

#include "game/run/RunLinks.h"

void OpenAnim::start() {
    AnimR = animatorOn(RF);
    AnimL = animatorOn(LF);
    Off = animatorOn(off);
}

void OpenAnim::onTriggerEnter(kv::GameObject& other) {
    if (!other.compareTag("Player2")) return;
    if (AnimL) AnimL->play("OpenFinish1", 0);
    if (AnimR) AnimR->play("OpenFinish2", 0);
    if (Off) Off->play("ANNN", 0);
}
