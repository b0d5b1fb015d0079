#pragma once
#include "game/progress/ScoreLerp.h"

// World 3's unlock progress: the four-world total its unlock compares, against 14.
class ScoreLerpComponentL1BUNLOCK : public ScoreLerp {
public:
    ScoreLerpComponentL1BUNLOCK() : ScoreLerp({"G1", "G2", "G3", "G4"}, "", "/14") {}
};
