#pragma once
// Scrambles a fixed spaced pattern ("Y r r   r A r   r r   I r", each r a random digit or sign)
// every 0.03 s for 0.7 s, then shows the scene-set `text`.
#include "game/effects/ScrambleText.h"

class PereborText : public ScrambleText {
public:
    std::string text;

    PereborText() : ScrambleText(kDigitSymbols, 0.03f, kScrambleTime) {}

    static void reflect(kv::TypeBuilder<PereborText>& t) { t.field("text", &PereborText::text); }

    void start() override {
        timeleft = kScrambleTime;
        a = false;
        time = 0;
        ScrambleText::start();
    }

protected:
    static constexpr float kScrambleTime = 0.7f;

    std::string scrambled() override {
        // Each r() is its own draw, in the order of the pieces.
        std::string s = "Y ";
        for (const char* gap : {" ", "   ", " A ", "   ", " ", "   I "}) {
            s += r();
            s += gap;
        }
        return s + r();
    }
    std::string finalText() const override { return text; }
};
