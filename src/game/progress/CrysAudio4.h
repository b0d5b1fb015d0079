#pragma once
#include "game/progress/CrysAudioBase.h"

// Plays the pickup sound for crystals tagged "GemL4B".
class CrysAudio4 : public CrysAudioBase {
public:
    CrysAudio4() : CrysAudioBase("GemL4B") {}
};
