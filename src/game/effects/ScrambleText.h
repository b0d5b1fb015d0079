#pragma once
// The shared part of the scramble texts (PereborCIFR, PereborCIFRMore, PereborText): for a while the
// UI Text on its own object shows random symbols, changed every `interval` seconds of scaled frame
// time starting on the first frame, then it settles on the final text once and for all.
// A member supplies its symbol table, its scrambled shape, its timing and its final text.
// Needs a Text on the same object (taken before the first frame; without one it logs an error and
// stays idle).
#include <array>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Text.h"

class ScrambleText : public kv::Component {
public:
    using Symbols = std::array<std::string, 16>;

    void start() override;
    void update() override;

    // For tests and tools.
    const Symbols& symbols() const { return symbol; }
    bool settled() const { return a; }

protected:
    ScrambleText(Symbols symbols, float interval, float scrambleTime)
        : timeleft(scrambleTime), symbol(std::move(symbols)), interval_(interval) {}

    // One symbol of the table, drawn uniformly.
    const std::string& r();
    virtual std::string scrambled() = 0;
    virtual std::string finalText() const = 0;

    kv::Ref<kv::Text> GemsW11;
    float timeleft;
    float time = 0;  // 0 at first, so the first frame already changes
    bool a = false;  // the final text stands
    Symbols symbol;

private:
    float interval_;
};

// The digit table shared by PereborCIFRMore and PereborText.
inline const ScrambleText::Symbols kDigitSymbols{"!", "@", "#", "$", "%", "/", "1", "2",
                                                 "3", "4", "5", "6", "7", "8", "9", "0"};
