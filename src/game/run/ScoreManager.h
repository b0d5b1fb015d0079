#pragma once
// A marker component of level scenes: no fields and no behaviour of its own.
#include "platform/core/Component.h"

class ScoreManager : public kv::Component {};
