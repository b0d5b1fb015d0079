/*
 * Rolls its text to the saved "G5", followed by "/34", as kWorlds counts world 5.
 */
#pragma once
#include "game/progress/ScoreLerp.h"

// World 5's crystals.
class ScoreLerpComponentL5B : public ScoreLerp {
public:
    ScoreLerpComponentL5B() : ScoreLerp({"G5"}, "", "/34") {}
};
