/*
 * Rolls its text to the saved "G1", followed by "/16", the crystal count kWorlds gives world 1.
 */
#pragma once
#include "game/progress/ScoreLerp.h"

// World 1's crystals.
class ScoreLerpComponentL1B : public ScoreLerp {
public:
    ScoreLerpComponentL1B() : ScoreLerp({"G1"}, "", "/16") {}
};
