#pragma once
#include "game/effects/OnBreak.h"

// World 1's break set piece, remembered under "BreakL1B".
class OnBreakL1B : public OnBreak {
public:
    OnBreakL1B() : OnBreak(1) {}
};
