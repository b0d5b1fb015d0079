#pragma once
#include "game/progress/CrysAudioBase.h"

// Plays the pickup sound for crystals tagged "GemL2B".
class CrysAudio2 : public CrysAudioBase {
public:
    CrysAudio2() : CrysAudioBase("GemL2B") {}
};
