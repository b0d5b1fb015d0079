#pragma once
// Small interfaces through which animators and tweens drive a component's look without knowing its
// type: sprite renderers and UI images implement them.
#include "platform/core/Math.h"

namespace kv {

class HasColor {
public:
    virtual ~HasColor() = default;
    virtual Color color() const = 0;
    virtual void setColor(Color c) = 0;
};

class HasFill {
public:
    virtual ~HasFill() = default;
    virtual float fillAmount() const = 0;
    virtual void setFillAmount(float f) = 0;
};

}  // namespace kv
