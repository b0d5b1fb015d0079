#pragma once
// What Death and DeathL2b share: the deaths counted since the scene was loaded, shown as a bare
// number in two texts, refreshed on every fixed physics step (not every frame).
#include "platform/core/Component.h"

class DeathCounter : public kv::Component {
public:
    int Deathss = 0;

    void Plus() { ++Deathss; }
    void fixedUpdate() override;
};
