/*
 * Maps a tween's progress to eased progress, one formula per curve, without state or clamping of
 * t.
 */
#include "platform/tween/Ease.h"

namespace kv {

float ease(Ease curve, float t, float overshoot) {
    switch (curve) {
        case Ease::Linear: return t;
        case Ease::OutQuart: {
            float u = t - 1;
            return 1 - u * u * u * u;
        }
        case Ease::InOutBack: {
            float s = overshoot * 1.525f;
            float u = t * 2;
            // With the default overshoot, t = 0.25 gives about -0.1; both halves meet at 0.5.
            if (u < 1) return 0.5f * (u * u * ((s + 1) * u - s));
            u -= 2;
            return 0.5f * (u * u * ((s + 1) * u + s) + 2);
        }
        case Ease::OutQuad: break;
    }
    return -t * (t - 2);  // OutQuad, also for values outside the enum
}

}  // namespace kv
