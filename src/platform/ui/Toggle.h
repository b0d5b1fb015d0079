#pragma once
// An on/off toggle. Setting a new value notifies its scene bindings (an operation that takes a bool
// and has no argument of its own gets the new value), then its C++ listeners; setting the value it
// already has notifies nothing, nor does setIsOnWithoutNotify. A click flips it (when active,
// enabled and interactable). The value read from a scene is set without notifying.
#include <functional>
#include <vector>

#include "platform/ui/Binding.h"
#include "platform/ui/Listeners.h"
#include "platform/ui/Selectable.h"

namespace kv {

class Toggle : public Selectable {
public:
    static void reflect(TypeBuilder<Toggle>& t);

    bool isOn() const { return isOn_; }
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on) { isOn_ = on; }
    void click() override;

    std::vector<BoolBinding>& onValueChanged() { return onValueChanged_; }
    int addListener(std::function<void(bool)> fn, const Object* owner = nullptr) { return listeners_.add(std::move(fn), owner); }
    void removeListener(int id) { listeners_.remove(id); }

private:
    bool isOn_ = true;
    std::vector<BoolBinding> onValueChanged_;
    Listeners<bool> listeners_;
};

}  // namespace kv
