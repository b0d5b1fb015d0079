#pragma once
#include "game/effects/OnBreak.h"

// World 4's break set piece, remembered under "BreakL4B".
class OnBreakL4B : public OnBreak {
public:
    OnBreakL4B() : OnBreak(4) {}
};
