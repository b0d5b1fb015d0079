/*
 * Rolls its text to the saved "G2", followed by "/8", as kWorlds counts world 2.
 */
#pragma once
#include "game/progress/ScoreLerp.h"

// World 2's crystals.
class ScoreLerpComponentL2B : public ScoreLerp {
public:
    ScoreLerpComponentL2B() : ScoreLerp({"G2"}, "", "/8") {}
};
