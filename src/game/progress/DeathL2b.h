#pragma once
// A death counter that always saves into world 2's total ("ErrorsL2B"), whatever scene is loaded.
// Nothing in the game calls it; scene controls may.
#include "game/progress/DeathCounter.h"
#include "platform/core/Reflection.h"

class DeathL2b : public DeathCounter {
public:
    static kv::Ref<DeathL2b> instance;

    static void reflect(kv::TypeBuilder<DeathL2b>& t);

    void Save();
    void start() override;
};
