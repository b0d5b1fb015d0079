#pragma once
#include "game/effects/OnBreak.h"

// World 2's break set piece, remembered under "BreakL2B".
class OnBreakL2B : public OnBreak {
public:
    OnBreakL2B() : OnBreak(2) {}
};
