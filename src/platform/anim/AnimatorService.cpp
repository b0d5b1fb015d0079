/*
 * Advances the registered animators and caches parsed controllers by path. Both the list and the
 * cache may be used while a step is running, because animators can call into game code.
 */
#include "platform/anim/AnimatorService.h"

#include "platform/scene/DataFiles.h"
#include "platform/scene/SceneManager.h"

namespace kv {

void AnimatorService::animStep(float dt) {
    if (dt <= 0) return;
    std::erase_if(animators_, [](const Ref<Animator>& a) { return !a; });
    // Animators that wake during this step start with the next one.
    const size_t n = animators_.size();
    // Indexed rather than iterated, since an add during the step may reallocate the list. Nothing
    // is erased here; an animator destroyed midway just reads as null.
    for (size_t i = 0; i < n; ++i) {
        Animator* a = animators_[i].get();
        if (a && a->isActiveAndEnabled()) engine_.dispatch(*a, "Animator step", [&] { a->advance(dt); });
    }
}

std::shared_ptr<const AnimatorController> AnimatorService::load(const std::string& path, const std::string& where) {
    if (auto it = cache_.find(path); it != cache_.end()) return it->second;
    auto* scenes = engine_.service<SceneManager>();
    if (!scenes) throw DataError(where + ": expected a controller, but no scene manager gives a data folder");
    auto json = parseJson(readDataFile(scenes->dataDir(), path, where), path);
    auto controller = std::make_shared<const AnimatorController>(parseController(json, path));
    // Stored only after parsing succeeds, so a failed load is tried again next time.
    cache_[path] = controller;
    return controller;
}

}  // namespace kv
