#pragma once
#include "game/progress/TickingCounter.h"

// Ticks up to the deaths of world 3.
class ErrorsL3b : public ErrorsTicker {
public:
    ErrorsL3b() : ErrorsTicker("ErrorsL3B") {}
};
