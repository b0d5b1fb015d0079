#pragma once
#include "game/effects/TapFlash.h"

// Sets "FlashL2B" on its own animator on every tap.
class FlashingL2B : public TapFlash {
public:
    FlashingL2B() : TapFlash("FlashL2B") {}
};
