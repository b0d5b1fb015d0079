#pragma once
#include "game/progress/CrysAudioBase.h"

// Plays the pickup sound for crystals tagged "GemL5B".
class CrysAudio5 : public CrysAudioBase {
public:
    CrysAudio5() : CrysAudioBase("GemL5B") {}
};
