#pragma once
#include "game/progress/TickingCounter.h"

// Ticks up to the deaths of world 1.
class ErrorsL1b : public ErrorsTicker {
public:
    ErrorsL1b() : ErrorsTicker("ErrorsL1B") {}
};
