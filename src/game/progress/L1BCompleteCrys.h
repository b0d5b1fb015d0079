#pragma once
// A marker component of crystal objects: no fields and no behaviour of its own.
#include "platform/core/Component.h"

class L1BCompleteCrys : public kv::Component {};
