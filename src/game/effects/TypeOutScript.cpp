#include "game/effects/TypeOutScript.h"

#include <climits>

#include "game/effects/TextUnits.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"

void TypeOutScript::OnText() { On = true; }

void TypeOutScript::OffText() { reset = true; }

void TypeOutScript::Skip() {
    if (auto* text = label()) text->setText(FinalText);
    On = false;
}

kv::Text* TypeOutScript::label() {
    auto* text = gameObject().getComponent<kv::Text>();
    if (!text && !reportedMissingText_) {
        reportedMissingText_ = true;
        kv::Log::error("effects: TypeOutScript on '" + gameObject().name() + "' has no Text on its object");
    }
    return text;
}

std::string TypeOutScript::RandomChar() {
    int code = static_cast<int>(engine().random().range(41.0f, 128.0f));
    if (code > 127) return "?";  // what an ASCII decode makes of a byte above 127
    return std::string(1, static_cast<char>(code));
}

void TypeOutScript::onGUI() {
    kv::Text* text = label();
    if (!text) return;
    const float clock = static_cast<float>(engine().time().time);
    const std::u16string final = effects::toUnits(FinalText);
    const int length = static_cast<int>(final.size());

    // An empty text has no rate to derive; the division would leave TypeRate infinite or NaN.
    if (TotalTypeTime != -1 && length > 0) TypeRate = TotalTypeTime / static_cast<float>(length);
    if (i < 0) i = 0;  // a scene may set i; a negative one would cut before the text

    if (On) {
        if (clock - RandomCharacterTime >= RandomCharacterChangeRate) {
            RandomCharactor = RandomChar();
            RandomCharacterTime = clock;
        }
        if (i <= length) text->setText(effects::fromUnits(std::u16string_view(final).substr(0, static_cast<size_t>(i))) + RandomCharactor);
        if (clock - LastTime >= TypeRate) {
            if (i < INT_MAX) ++i;  // past the end it only has to stay past the end
            LastTime = clock;
        }
        while (i < length - 1 && final[static_cast<size_t>(i)] == u' ') ++i;
        if (effects::unitLength(text->text()) == length + 1) text->setText(FinalText);
    }
    if (reset) {
        text->setText("");
        i = 0;
        reset = false;
    }
}
