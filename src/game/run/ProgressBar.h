#pragma once
// The level's progress bar: fills with the run's elapsed time (scaled, so it stands still while
// paused) and, once the run has ended (`isDeath`), winds back 30 times faster until it is below the
// screen controller's TimeProgress, where the next run starts. Fill = progress / FinallyCheck,
// unclamped (the image shows it clamped). The screen controller writes its fields; a
// FinallyCheck that is not positive is logged once and leaves the fill alone.
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Image.h"

class ProgressBar : public kv::Component {
public:
    float progress = 0;
    kv::Ref<kv::Image> progressBar;
    float FinallyCheck = 0;
    bool isDeath = false;

    static void reflect(kv::TypeBuilder<ProgressBar>& t);

    void update() override;

private:
    bool warned_ = false;
};
