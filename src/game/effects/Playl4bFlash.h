#pragma once
#include "game/effects/TapFlash.h"

// Sets "Play" on its own animator on every tap.
class Playl4bFlash : public TapFlash {
public:
    Playl4bFlash() : TapFlash("Play") {}
};
