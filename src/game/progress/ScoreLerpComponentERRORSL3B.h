#pragma once
#include "game/progress/ScoreLerp.h"

// The deaths of world 3.
class ScoreLerpComponentERRORSL3B : public ScoreLerp {
public:
    ScoreLerpComponentERRORSL3B() : ScoreLerp({"ErrorsL3B"}, "ERRORS: ", "") {}
};
