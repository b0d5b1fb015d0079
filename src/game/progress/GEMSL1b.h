#pragma once
#include "game/progress/TickingCounter.h"

// Ticks up to world 1's crystals.
class GEMSL1b : public GemsTicker {
public:
    GEMSL1b() : GemsTicker({"G1"}) {}
};
