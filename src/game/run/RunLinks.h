#pragma once
// Small helpers the run's components share for references the scene may leave empty.
#include <string>

#include "game/run/MarkerTuning.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/GameObject.h"

// Clears, then sets an animation trigger: the next transition on it starts afresh. Nothing when the
// animator is absent.
inline void retrigger(const kv::Ref<kv::Animator>& anim, const std::string& trigger) {
    if (!anim) return;
    anim->resetTrigger(trigger);
    anim->setTrigger(trigger);
}

// Shows or hides a panel with its children; nothing when the reference is empty.
inline void showPanel(const kv::Ref<kv::GameObject>& panel, bool on) {
    if (panel) panel->setActive(on);
}

// The animator on `object`, or an empty handle.
inline kv::Ref<kv::Animator> animatorOn(const kv::Ref<kv::GameObject>& object) {
    return object ? kv::Ref<kv::Animator>(object->getComponent<kv::Animator>()) : kv::Ref<kv::Animator>();
}

class anamuz;
class AudioManager;
namespace kv {
struct Template;
class Text;
}

// The live sound manager, or null after one log line naming `who` and the skipped `call`.
AudioManager* soundManager(const char* who, const char* call);
// Writes `text` into a text element the scene may leave empty.
void showText(const kv::Ref<kv::Text>& element, std::string text);

// The live level-music component, or null after one log line naming `who` and the skipped `call`.
anamuz* levelMusic(const char* who, const char* call);

// Time scale 1 and the engine's sound going again: every way out of PAUSED.
void resumeTimeAndSound(kv::Engine& engine);
// Time scale 0 and the engine's sound paused (the level track, on the music bus, plays on).
void pauseTimeAndSound(kv::Engine& engine);

// Towards the centre line from the right, where the marker starts.
inline constexpr kv::Vec2 kRunGravity{-tuning::kGravity, 0};

// What both run controllers' ClearScene do: every block tagged "Obstacle" goes, the marker (the
// object `player`, when set) is shown again on the right of the line at its rest distance, and
// gravity points to the line from the right.
void clearRunScene(kv::Engine& engine, const kv::Ref<kv::GameObject>& player);

// Where a block of the stream appears, above the top of the view.
inline constexpr kv::Vec3 kSpawnAt{0, 20, 0};

// One block of a run controller's stream: template `index` made `fallen` units below the spawn
// point, falling at `speed`, traced as `spawn`. Null, after a log line naming `who`, when the
// template is empty (the stream ends there).
kv::GameObject* spawnBlock(kv::Engine& engine, const kv::Template& tpl, int index, float speed, float fallen,
                           const std::string& who);
