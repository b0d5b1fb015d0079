#pragma once
#include "game/progress/ScoreLerp.h"

// Every crystal carried to a finish, against 109.
class ScoreLerpComponent : public ScoreLerp {
public:
    ScoreLerpComponent() : ScoreLerp({"G1", "G2", "G3", "G4", "G5"}, "", "/109") {}
};
