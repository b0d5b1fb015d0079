#pragma once
// The number-animation counter: rolls its text from the number it showed last to the sum of the
// five world crystal totals ("G1" .. "G5") over `_data._animationTime` seconds, slowing down at the
// end (ease-out quartic), and keeps that sum followed by "/109" in `Allgems` for the scene to show.
// Animate runs before the first frame with `_data`, and again whenever a control calls it; a new roll
// cancels every tween on the object first and goes on from the last shown number.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Text.h"

struct NumAnimData {
    int _total = 0;
    int _animationTime = 0;  // whole seconds
    static void reflect(kv::TypeBuilder<NumAnimData>& t) {
        t.field("_total", &NumAnimData::_total).field("_animationTime", &NumAnimData::_animationTime);
    }
};

class NumAnimController : public kv::Component {
public:
    kv::Ref<kv::Text> _numberText;
    NumAnimData _data;
    int m_currentNum = 0;
    std::string Allgems;

    static void reflect(kv::TypeBuilder<NumAnimController>& t) {
        t.field("_numberText", &NumAnimController::_numberText)
            .field("_data", &NumAnimController::_data)
            .field("m_currentNum", &NumAnimController::m_currentNum)
            .field("Allgems", &NumAnimController::Allgems)
            .op("Animate", &NumAnimController::AnimateData)
            .op("UpdateUI", &NumAnimController::UpdateUI);
    }

    void Animate(NumAnimData& d);
    void UpdateUI(float v);

    void start() override { Animate(_data); }

private:
    void AnimateData() { Animate(_data); }
};
