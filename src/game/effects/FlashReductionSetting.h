#pragma once
// The flash-reduction switch of a settings panel. Bind a toggle's change to SetFlashReduction (it
// takes the toggle's value) or a button to ToggleFlashReduction; both save the setting and apply it
// to the scene at once. Before its first frame it shows the saved setting on `toggle` (without
// notifying) and on `label` ("FLASHES: GENTLE" / "FLASHES: FULL").
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

class FlashReductionSetting : public kv::Component {
public:
    kv::Ref<kv::Toggle> toggle;
    kv::Ref<kv::Text> label;

    static void reflect(kv::TypeBuilder<FlashReductionSetting>& t) {
        t.field("toggle", &FlashReductionSetting::toggle)
            .field("label", &FlashReductionSetting::label)
            .op("SetFlashReduction", &FlashReductionSetting::SetFlashReduction)
            .op("ToggleFlashReduction", &FlashReductionSetting::ToggleFlashReduction);
    }

    void start() override;
    void SetFlashReduction(bool on);
    void ToggleFlashReduction();

private:
    void show(bool on);
};
