#pragma once
#include "game/progress/ScoreLerp.h"

// The deaths of world 2.
class ScoreLerpComponentERRORSL2B : public ScoreLerp {
public:
    ScoreLerpComponentERRORSL2B() : ScoreLerp({"ErrorsL2B"}, "ERRORS: ", "") {}
};
