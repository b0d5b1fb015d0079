/*
 * Rolls its text to the saved "G3", followed by "/23", as kWorlds counts world 3.
 */
#pragma once
#include "game/progress/ScoreLerp.h"

// World 3's crystals.
class ScoreLerpComponentL3B : public ScoreLerp {
public:
    ScoreLerpComponentL3B() : ScoreLerp({"G3"}, "", "/23") {}
};
