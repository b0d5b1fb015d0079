#pragma once
#include "game/effects/ScrollingBackground.h"

// A background tile of world 4, scrolling along x.
class BackL4b : public ScrollingBackground {
public:
    BackL4b() : ScrollingBackground(Axis::X) {}
};
