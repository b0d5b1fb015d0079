#pragma once
#include "game/progress/TickingCounter.h"

// Ticks up to the deaths of world 2.
class ErrorsL2b : public ErrorsTicker {
public:
    ErrorsL2b() : ErrorsTicker("ErrorsL2B") {}
};
