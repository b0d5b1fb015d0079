#pragma once
#include "game/progress/TickingCounter.h"

// Ticks up to world 2's crystals.
class GEMSL2b : public GemsTicker {
public:
    GEMSL2b() : GemsTicker({"G2"}) {}
};
