#pragma once
#include "game/progress/TickingCounter.h"

// Ticks up to world 3's crystals.
class GEMSL3b : public GemsTicker {
public:
    GEMSL3b() : GemsTicker({"G3"}) {}
};
