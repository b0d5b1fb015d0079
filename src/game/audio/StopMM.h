#pragma once
// Removes the kept sound managers: the first active objects named "AudioManager" and
// "AudioManager (1)". A name that matches no object is skipped.
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

class StopMM : public kv::Component {
public:
    static void reflect(kv::TypeBuilder<StopMM>& t) { t.op("STOPmm", &StopMM::STOPmm); }
    void STOPmm() { removeSoundManagers(engine()); }

    // Also what the break set pieces do.
    static void removeSoundManagers(kv::Engine& engine);
};
