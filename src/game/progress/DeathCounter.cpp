/*
 * Copies the running count into whichever of the two texts are set.
 */
#include "game/progress/DeathCounter.h"

#include "platform/core/NumberText.h"

void DeathCounter::fixedUpdate() {
    if (Deaths) Deaths->setText(kv::formatInt(Deathss));
    if (Deaths2) Deaths2->setText(kv::formatInt(Deathss));
}
