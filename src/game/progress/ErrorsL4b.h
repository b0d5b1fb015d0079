#pragma once
#include "game/progress/TickingCounter.h"

// Ticks up to the deaths of world 4.
class ErrorsL4b : public ErrorsTicker {
public:
    ErrorsL4b() : ErrorsTicker("ErrorsL4B") {}
};
