#pragma once
// Removes its own object `selfdestruct_in` scaled seconds after its first frame; 0 keeps it for good.
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"

class SelfDestruct : public kv::Component {
public:
    float selfdestruct_in = 4;

    static void reflect(kv::TypeBuilder<SelfDestruct>& t) { t.field("selfdestruct_in", &SelfDestruct::selfdestruct_in); }

    void start() override {
        if (selfdestruct_in != 0) engine().destroy(gameObject(), selfdestruct_in);
    }
};
