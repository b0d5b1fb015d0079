#pragma once
// A component of level scenes with a reference that nothing reads and an operation that does nothing.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"

class Progress : public kv::Component {
public:
    kv::Ref<kv::GameObject> ProgressBar;

    static void reflect(kv::TypeBuilder<Progress>& t) {
        t.field("ProgressBar", &Progress::ProgressBar).op("UnlockProgress1", &Progress::UnlockProgress1);
    }
    void UnlockProgress1() {}
};
