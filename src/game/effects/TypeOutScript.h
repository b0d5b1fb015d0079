#pragma once
// The type-out: reveals `FinalText` on the UI Text of its own object one typing step at a time, with
// a flickering random character after the typed part, until the whole text stands. All of it runs in
// the GUI pass, so it does nothing while its object is inactive. Lengths count 16-bit text units.
// Callers: the game-over panel's screen controller (OnText on show, OffText on restart), the
// welcome-back unlock (OnText), Startanim (sets On before its first frame).
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Text.h"

class TypeOutScript : public kv::Component {
public:
    bool On = true;
    bool reset = false;  // pending: clear the text and rewind in the next GUI pass
    std::string FinalText;
    float TotalTypeTime = -1;  // -1: use TypeRate; else the time for the whole text
    float TypeRate = 0;        // seconds per typing step
private:
    float LastTime = 0;  // scaled clock at the last typing step
public:
    std::string RandomCharactor;
    float RandomCharacterChangeRate = 0.1f;
private:
    float RandomCharacterTime = 0;  // scaled clock at the last flicker change
public:
    int i = 0;  // units of FinalText typed; keeps counting past the end

    static void reflect(kv::TypeBuilder<TypeOutScript>& t) {
        t.field("On", &TypeOutScript::On)
            .field("reset", &TypeOutScript::reset)
            .field("FinalText", &TypeOutScript::FinalText)
            .field("TotalTypeTime", &TypeOutScript::TotalTypeTime)
            .field("TypeRate", &TypeOutScript::TypeRate)
            .field("RandomCharactor", &TypeOutScript::RandomCharactor)
            .field("RandomCharacterChangeRate", &TypeOutScript::RandomCharacterChangeRate)
            .field("i", &TypeOutScript::i)
            .op("OnText", &TypeOutScript::OnText)
            .op("OffText", &TypeOutScript::OffText)
            .op("Skip", &TypeOutScript::Skip);
    }

    // Typing starts or goes on from where `i` stands.
    void OnText();
    // The text is cleared and `i` rewound in the next GUI pass; `On` stays as it is.
    void OffText();
    // The whole text at once; typing stops.
    void Skip();

    void onGUI() override;

private:
    kv::Text* label();
    // One character, ASCII 41 to 127 (the rare top draw 128 gives "?").
    std::string RandomChar();
    bool reportedMissingText_ = false;
};
