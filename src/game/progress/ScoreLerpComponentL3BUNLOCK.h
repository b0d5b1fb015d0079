#pragma once
#include "game/progress/ScoreLerp.h"

// World 3's unlock progress: the four-world total its unlock compares, against 14.
class ScoreLerpComponentL3BUNLOCK : public ScoreLerp {
public:
    ScoreLerpComponentL3BUNLOCK() : ScoreLerp({"G1", "G2", "G3", "G4"}, "", "/14") {}
};
