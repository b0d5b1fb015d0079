#pragma once
// The engine service that runs animators: in the frame's animator step it advances every animator
// that is enabled on an active object, in creation order, by the scaled delta (nothing at all happens
// in a step of delta 0). It also keeps the controllers, parsed once per path from the scene
// manager's data folder and shared by every animator that names them.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"

namespace kv {

class AnimatorService : public Service {
public:
    explicit AnimatorService(Engine& engine) : engine_(engine) {}

    void animStep(float dt) override;

    // The controller at `path` under data/, loaded once. `where` names the referrer in errors for a
    // path that is refused or missing; errors inside the file name the file and JSON pointer.
    // Throws DataError.
    std::shared_ptr<const AnimatorController> load(const std::string& path, const std::string& where);

    // Animators join when they wake and leave when they are destroyed.
    void add(Animator& animator) { animators_.emplace_back(animator); }

private:
    Engine& engine_;
    std::map<std::string, std::shared_ptr<const AnimatorController>> cache_;
    std::vector<Ref<Animator>> animators_;
};

}  // namespace kv
