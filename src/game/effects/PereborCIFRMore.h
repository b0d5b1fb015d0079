#pragma once
// Scrambles four digits or signs followed by "#_tiMe" every 0.05 s for 2 s, then shows "4389#_tiMe".
#include "game/effects/ScrambleText.h"

class PereborCIFRMore : public ScrambleText {
public:
    PereborCIFRMore() : ScrambleText(kDigitSymbols, 0.05f, 2.0f) {}

protected:
    std::string scrambled() override {
        std::string s;
        for (int k = 0; k < 4; ++k) s += r();
        return s + "#_tiMe";
    }
    std::string finalText() const override { return "4389#_tiMe"; }
};
