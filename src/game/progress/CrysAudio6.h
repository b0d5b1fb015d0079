#pragma once
#include "game/progress/CrysAudioBase.h"

// Plays the pickup sound for crystals tagged "PL1B".
class CrysAudio6 : public CrysAudioBase {
public:
    CrysAudio6() : CrysAudioBase("PL1B") {}
};
