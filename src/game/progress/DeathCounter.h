#pragma once
// What Death and DeathL2b share: the deaths counted since the scene was loaded, shown as a bare
// number in two texts, refreshed on every fixed physics step (not every frame).
#include "platform/core/Component.h"
#include "platform/ui/Text.h"

class DeathCounter : public kv::Component {
public:
    kv::Ref<kv::Text> Deaths;
    kv::Ref<kv::Text> Deaths2;
    int Deathss = 0;

    void Plus() { ++Deathss; }
    void fixedUpdate() override;
};
