#pragma once
// Colours a UI image with the beat: at each beat the image's colour runs to one of `beatColors`
// picked at random within the detector's time to beat (the routine "MoveToColor"); between beats it
// eases back towards `restColor`. With flashes reduced a beat goes only a quarter of the way from
// `restColor` to the colour drawn, so the image never flashes.
#include <vector>

#include "game/effects/BeatDetector.h"
#include "game/effects/FlashReduction.h"
#include "platform/ui/Image.h"

class AudioSyncColor : public BeatDetector, public FlashSensitive {
public:
    std::vector<kv::Color> beatColors;
    kv::Color restColor;

    static void reflect(kv::TypeBuilder<AudioSyncColor>& t) {
        fields(t);
        t.field("beatColors", &AudioSyncColor::beatColors).field("restColor", &AudioSyncColor::restColor);
    }

    void start() override;
    void OnUpdate() override;
    void OnBeat() override;
    void applyFlashReduction(bool on) override { reduced_ = on; }

    int randomIndex() const { return m_randomIndx; }

private:
    kv::Color RandomColor();
    kv::Routine MoveToColor(kv::Color target);

    int m_randomIndx = 0;
    kv::Ref<kv::Image> m_img;
    bool reduced_ = false;
};
