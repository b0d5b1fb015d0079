#pragma once
// A placeholder that scenes may carry beside a UI bar: no fields, no behaviour.
#include "platform/core/Component.h"

class SliderControllerUI : public kv::Component {};
