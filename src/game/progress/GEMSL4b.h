#pragma once
#include "game/progress/TickingCounter.h"

// Ticks up to world 4's crystals.
class GEMSL4b : public GemsTicker {
public:
    GEMSL4b() : GemsTicker({"G4"}) {}
};
