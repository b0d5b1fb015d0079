#pragma once
#include "game/progress/TickingCounter.h"

// Ticks up to the deaths of world 5.
class ErrorsL5b : public ErrorsTicker {
public:
    ErrorsL5b() : ErrorsTicker("ErrorsL5B") {}
};
