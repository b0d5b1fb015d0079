#pragma once
#include "game/effects/OnBreak.h"

// World 3's break set piece, remembered under "BreakL3B".
class OnBreakL3B : public OnBreak {
public:
    OnBreakL3B() : OnBreak(3) {}
};
