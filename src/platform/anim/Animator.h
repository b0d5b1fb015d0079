#pragma once
// The Animator component: runs one controller (data/anim/*.json) on its object. Owns its current
// state, the state's time and the triggers that are set; the controller itself is shared and
// immutable. Needs the AnimatorService, which advances it in the frame's animator step (scaled
// delta; a frame of delta 0 changes nothing) while it is enabled on an active object.
//
// One step: a ready transition is taken (any-state ones first, then the state's own, in file order;
// taking one clears its trigger), the state's time advances (an exit time reached on the way switches
// state there and the rest of the step goes on in the next state; a state entered is left only after
// time has passed in it), the tracks of the state reached are applied, then the events passed on the
// way call their operations in time order, once per pass of the clip: on the first component of the
// object whose type has the operation (reflection), traced as a `call`.
// Enabling the animator (activating its object) starts it over in the default state, triggers clear.
// Unknown state or trigger names, targets that are missing and events without a receiver are logged
// ("anim: ..."), never thrown.
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"

namespace kv {

class HasColor;
class HasFill;

// A controller field: the file path under data/ and the parsed controller, loaded once per path.
struct ControllerFile {
    std::string path;
    std::shared_ptr<const AnimatorController> data;
    explicit operator bool() const { return static_cast<bool>(data); }
};

template <>
struct FieldTraits<ControllerFile> : PlainFieldTraits<ControllerFile> {
    // A path under data/ ("anim/door.json") or null; loaded through the AnimatorService's cache.
    static void read(const Json& j, ControllerFile& out, ReadContext& ctx, const std::string& p);
    static Json write(const ControllerFile& c) { return c.path.empty() ? Json(nullptr) : Json(c.path); }
};

class Animator : public Component {
public:
    // Fields: "controller". Operations: SetTrigger(string), ResetTrigger(string), Play(string).
    static void reflect(TypeBuilder<Animator>& t);

    const ControllerFile& controller() const { return controller_; }
    // Switches to another controller (or none) and starts it in its default state.
    void setController(ControllerFile file);
    // Loads `path` under data/ through the service's cache; throws DataError.
    void setController(const std::string& path);

    // A set trigger stays set until a transition uses it.
    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);
    bool isTriggerSet(const std::string& name) const;

    // Without a time: starts the state at 0 unless it is the one playing. With a normalized time
    // (1 = the clip's last frame): starts it there even if it plays. Takes effect at once and applies
    // the state's values at that time; events are passed only from the next step on.
    void play(const std::string& state);
    void play(const std::string& state, float normalizedTime);

    const std::string& currentState() const;  // "" without a controller
    // Seconds in the current state over the clip's length; it grows past 1 (and keeps growing in
    // looping clips).
    float normalizedTime() const;

    // One step of `dt` scaled seconds (the service's animator step calls it).
    void advance(float dt);

    void awake() override;
    void onEnable() override;

private:
    // Track targets of one state, found on first use.
    struct Binding {
        Ref<GameObject> object;
        Ref<Component> component;  // the HasColor / HasFill one, for those properties
        HasColor* color = nullptr;
        HasFill* fill = nullptr;
    };
    struct Fired {
        int state;
        int event;
    };
    void playAt(int state, double seconds);
    bool lookUp(const std::string& what, const std::string& name, int found) const;
    void enter(int state, double seconds);
    void restart();
    void startIfNeeded();
    const AnimTransition* readyTransition() const;
    bool ready(const AnimTransition& t) const;
    std::optional<double> nextExit() const;
    void pass(double from, double to, bool includeFrom, std::vector<Fired>& fired) const;
    void apply();
    bool bind(Binding& b, const AnimTrack& track);
    void fire(const AnimatorController& c, const Fired& f);
    void report(const std::string& what);
    const AnimClip& clip() const;
    double clipTime() const;

    const AnimatorController* data() const { return controller_.data.get(); }

    ControllerFile controller_;
    int state_ = -1;
    double time_ = 0;            // seconds in the state, not wrapped
    bool includeStart_ = false;  // events at the entry time are still due
    std::vector<char> triggers_;
    std::vector<std::vector<Binding>> bindings_;  // [state][track]
    std::set<std::string> reported_;                // missing things already logged once
};

// Registers the Animator component type.
// Animator and SpriteAnimationManager.
void registerAnimTypes();

}  // namespace kv
