#pragma once
#include "game/effects/TapFlash.h"

// Sets "FlashTriangleL4b" on its own animator on every tap.
class Playtrianglel4b : public TapFlash {
public:
    Playtrianglel4b() : TapFlash("FlashTriangleL4b") {}
};
