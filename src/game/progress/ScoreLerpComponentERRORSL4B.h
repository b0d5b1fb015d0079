#pragma once
#include "game/progress/ScoreLerp.h"

// The deaths of world 4.
class ScoreLerpComponentERRORSL4B : public ScoreLerp {
public:
    ScoreLerpComponentERRORSL4B() : ScoreLerp({"ErrorsL4B"}, "ERRORS: ", "") {}
};
