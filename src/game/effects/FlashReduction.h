#pragma once
// The flash-reduction setting, saved under "FlashReduction" (1 on, 0 off). While the key is absent
// (a first run, or after the progress is wiped) it follows the desktop's wish for reduced motion.
// With it on, nothing on screen is brighter than a gentle fade: the camera glitch, the side flashes
// and the other animator flashes switch to their gentle controllers (FlashReduced), beat colours
// move only part of the way (AudioSyncColor), and the death and finish bursts drop their flash.
//
// Components whose look depends on it implement FlashSensitive: they read the setting before their
// first frame, and setReduced() tells every one in the scene at once.
#include <string_view>

#include "platform/core/Engine.h"

namespace flash {
inline constexpr std::string_view kKey = "FlashReduction";
// How far a beat colour goes from the rest colour while flashes are reduced.
inline constexpr float kGentleBeat = 0.25f;

bool reduced(kv::Engine& engine);
void setReduced(kv::Engine& engine, bool on);
}  // namespace flash

class FlashSensitive {
public:
    virtual ~FlashSensitive() = default;
    virtual void applyFlashReduction(bool on) = 0;
};
