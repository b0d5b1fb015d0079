#pragma once
#include "game/effects/TapFlash.h"

// Sets "Flash" on its own animator on every tap.
class PlayOBSTFLASHL4B : public TapFlash {
public:
    PlayOBSTFLASHL4B() : TapFlash("Flash") {}
};
