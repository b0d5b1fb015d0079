#pragma once
#include "game/progress/CrysAudioBase.h"

// Plays the pickup sound for crystals tagged "GemL3B".
class CrysAudio3 : public CrysAudioBase {
public:
    CrysAudio3() : CrysAudioBase("GemL3B") {}
};
