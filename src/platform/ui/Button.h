#pragma once
// A button: a click (the pointer released over the button that took the press, or a key for its
// keyboard role) runs its scene bindings in order, then its C++ listeners; nothing happens unless it
// is active, enabled and interactable. The keyboard role marks the scene's pause, resume and restart
// buttons: Escape clicks the active pause button, else the active resume button; R clicks the
// restart button (see EventSystem).
#include <functional>
#include <vector>

#include "platform/ui/Binding.h"
#include "platform/ui/Listeners.h"
#include "platform/ui/Selectable.h"

namespace kv {

enum class KeyRole { None, Pause, Resume, Restart, Back };
template <> struct EnumNames<KeyRole> { static constexpr std::array names{"None", "Pause", "Resume", "Restart", "Back"}; };

class Button : public Selectable {
public:
    static void reflect(TypeBuilder<Button>& t);

    void click() override;
    std::vector<Binding>& onClick() { return onClick_; }
    const std::vector<Binding>& onClick() const { return onClick_; }
    KeyRole keyboardRole() const { return keyboardRole_; }
    void setKeyboardRole(KeyRole r) { keyboardRole_ = r; }

    // `owner`, when given, drops the listener once that object is destroyed.
    int addListener(std::function<void()> fn, const Object* owner = nullptr) { return listeners_.add(std::move(fn), owner); }
    void removeListener(int id) { listeners_.remove(id); }

private:
    std::vector<Binding> onClick_;
    KeyRole keyboardRole_ = KeyRole::None;
    Listeners<> listeners_;
};

}  // namespace kv
