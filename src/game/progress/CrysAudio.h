#pragma once
#include "game/progress/CrysAudioBase.h"

// Plays the pickup sound for crystals tagged "GemL1B".
class CrysAudio : public CrysAudioBase {
public:
    CrysAudio() : CrysAudioBase("GemL1B") {}
};
