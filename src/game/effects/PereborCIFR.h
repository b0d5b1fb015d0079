#pragma once
// Scrambles one symbol every 0.05 s for 2 s, then shows "T".
#include "game/effects/ScrambleText.h"

class PereborCIFR : public ScrambleText {
public:
    PereborCIFR()
        : ScrambleText({"!", "@", "#", "$", "%", "/", "c", "b", "z", "t", "i", ">", "q", "p", "r", "m"}, 0.05f, 2.0f) {}

protected:
    std::string scrambled() override { return r(); }
    std::string finalText() const override { return "T"; }
};
