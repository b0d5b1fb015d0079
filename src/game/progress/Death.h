#pragma once
// The death counter of a level scene, on the run controller's object. The run controller's
// GameOver adds 1; Save adds the count to the death total of the world whose level scene was
// active when the counter was created (build index 5 to 9, "ErrorsL1B" to "ErrorsL5B"), and writes
// nothing for any other scene. `instance` is the counter that started last, empty once it is gone.
#include "game/progress/DeathCounter.h"
#include "platform/core/Reflection.h"

class Death : public DeathCounter {
public:
    static kv::Ref<Death> instance;

    static void reflect(kv::TypeBuilder<Death>& t);

    void Save();
    int scene() const { return activeScene; }

    void awake() override;
    void start() override { instance = this; }

private:
    int activeScene = -1;
};
