#pragma once
// The rating request: each time its object is enabled, shows `ratePanel` once the four-world total
// has reached 14, if "RateEnabled" (absent: 1) is exactly 1, and then writes "RateEnabled" = 0.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"

class RateScript : public kv::Component {
public:
    static void reflect(kv::TypeBuilder<RateScript>& t) { t.field("ratePanel", &RateScript::ratePanel); }
    void onEnable() override;

private:
    kv::Ref<kv::GameObject> ratePanel;
};
