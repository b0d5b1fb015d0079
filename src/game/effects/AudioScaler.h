#pragma once
// Pulses its object with the beat: at each beat the local scale runs to `beatScale` within the
// detector's time to beat (the routine "MoveToScale"); between beats it eases back towards
// `restScale` by the rest smoothing rate.
#include "game/effects/BeatDetector.h"
#include "platform/core/Math.h"

class AudioScaler : public BeatDetector {
public:
    kv::Vec3 beatScale{1, 1, 1};
    kv::Vec3 restScale{1, 1, 1};

    static void reflect(kv::TypeBuilder<AudioScaler>& t) {
        fields(t);
        t.field("beatScale", &AudioScaler::beatScale).field("restScale", &AudioScaler::restScale);
    }

    void OnUpdate() override;
    void OnBeat() override;

private:
    kv::Routine MoveToScale(kv::Vec3 target);
};
