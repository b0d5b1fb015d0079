/*
 * Rolls its text to the saved "G4", followed by "/28", as kWorlds counts world 4.
 */
#pragma once
#include "game/progress/ScoreLerp.h"

// World 4's crystals.
class ScoreLerpComponentL4B : public ScoreLerp {
public:
    ScoreLerpComponentL4B() : ScoreLerp({"G4"}, "", "/28") {}
};
