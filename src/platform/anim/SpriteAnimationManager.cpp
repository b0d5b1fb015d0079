/*
 * Passes each request on to the managed animations whose name matches, searching the hierarchy
 * afresh per call; an unknown name does nothing.
 */
#include "platform/anim/SpriteAnimationManager.h"

#include "platform/core/GameObject.h"

namespace kv {

std::vector<SpriteAnimation*> SpriteAnimationManager::managed() const {
    return gameObject().getComponentsInChildren<SpriteAnimation>(true);
}

void SpriteAnimationManager::play(const std::string& name, bool reverse, bool loop, bool restart) {
    for (auto* a : managed())
        if (a->spriteAnimationName() == name) a->playSpriteAnimation(reverse, loop, restart);
}

void SpriteAnimationManager::pause(std::string name) {
    for (auto* a : managed())
        if (a->spriteAnimationName() == name) a->pauseSpriteAnimation();
}

void SpriteAnimationManager::resume(std::string name) {
    for (auto* a : managed())
        if (a->spriteAnimationName() == name) a->resumeSpriteAnimation();
}

// The first match in search order decides, so the answer can be false while a later animation of
// the same name is playing.
bool SpriteAnimationManager::isPlaying(const std::string& name) const {
    for (auto* a : managed())
        if (a->spriteAnimationName() == name) return a->spriteAnimationPlaying();
    return false;
}

}  // namespace kv
