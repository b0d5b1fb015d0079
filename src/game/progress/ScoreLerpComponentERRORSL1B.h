#pragma once
#include "game/progress/ScoreLerp.h"

// The deaths of world 1.
class ScoreLerpComponentERRORSL1B : public ScoreLerp {
public:
    ScoreLerpComponentERRORSL1B() : ScoreLerp({"ErrorsL1B"}, "ERRORS: ", "") {}
};
