#pragma once
#include "game/effects/OnBreak.h"

// World 5's break set piece, remembered under "BreakL5B".
class OnBreakL5B : public OnBreak {
public:
    OnBreakL5B() : OnBreak(5) {}
};
