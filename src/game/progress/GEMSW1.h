#pragma once
#include "game/progress/TickingCounter.h"

// Ticks up to every crystal carried to a finish.
class GEMSW1 : public GemsTicker {
public:
    GEMSW1() : GemsTicker({"G1", "G2", "G3", "G4", "G5"}) {}
};
