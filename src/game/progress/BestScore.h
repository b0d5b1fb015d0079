#pragma once
// The best endless-mode time after "BEST TIME: ", written once when it starts.
#include "game/progress/SavedKeys.h"
#include "game/run/RunLinks.h"
#include "platform/core/Component.h"
#include "platform/core/NumberText.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Text.h"

class BestScore : public kv::Component {
public:
    kv::Ref<kv::Text> BestScorez;

    static void reflect(kv::TypeBuilder<BestScore>& t) { t.field("BestScorez", &BestScore::BestScorez); }
    void start() override {
        showText(BestScorez, "BEST TIME: " + kv::formatFloat(SavedKeys(engine()).getFloat(keys::BestScore)));
    }
};
