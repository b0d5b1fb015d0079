#pragma once
#include "game/effects/TapFlash.h"

// Sets "FlashL1B" on its own animator on every tap.
class FlashingL1B : public TapFlash {
public:
    FlashingL1B() : TapFlash("FlashL1B") {}
};
