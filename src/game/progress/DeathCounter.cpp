#include "game/progress/DeathCounter.h"

void DeathCounter::fixedUpdate() {}
