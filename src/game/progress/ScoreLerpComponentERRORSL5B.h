#pragma once
#include "game/progress/ScoreLerp.h"

// The deaths of world 5.
class ScoreLerpComponentERRORSL5B : public ScoreLerp {
public:
    ScoreLerpComponentERRORSL5B() : ScoreLerp({"ErrorsL5B"}, "ERRORS: ", "") {}
};
