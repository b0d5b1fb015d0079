#pragma once
// Starts one type-out when its own object begins: sets `On` of `Ontext` before its first frame.
// Needs `Ontext` set in the scene; nothing per frame.
#include "game/effects/TypeOutScript.h"
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

class Startanim : public kv::Component {
public:
    kv::Ref<TypeOutScript> Ontext;

    static void reflect(kv::TypeBuilder<Startanim>& t) { t.field("Ontext", &Startanim::Ontext); }

    void start() override { Ontext->On = true; }
};
