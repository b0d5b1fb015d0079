#pragma once
#include "game/effects/TapFlash.h"

// Sets "Flash2" on its own animator on every tap.
class Flshinger2L4b : public TapFlash {
public:
    Flshinger2L4b() : TapFlash("Flash2") {}
};
