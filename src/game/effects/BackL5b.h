#pragma once
#include "game/effects/ScrollingBackground.h"

// A background tile of world 5, scrolling along y.
class BackL5b : public ScrollingBackground {
public:
    BackL5b() : ScrollingBackground(Axis::Y) {}
};
