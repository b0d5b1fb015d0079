#pragma once
#include "game/progress/TickingCounter.h"

// Ticks up to world 5's crystals.
class GEMSL5b : public GemsTicker {
public:
    GEMSL5b() : GemsTicker({"G5"}) {}
};
