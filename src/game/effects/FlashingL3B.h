#pragma once
#include "game/effects/TapFlash.h"

// Sets "FlashL3B" on its own animator on every tap.
class FlashingL3B : public TapFlash {
public:
    FlashingL3B() : TapFlash("FlashL3B") {}
};
