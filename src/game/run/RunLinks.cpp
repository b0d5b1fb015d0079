/*
 * Looks up scene managers that may be missing and makes the scene changes that pausing, resetting
 * and streaming share. The two lookups return a raw pointer that callers test in an if, so a
 * missing manager costs a log line and a skipped call rather than a crash. The other helpers act
 * on the engine's time, sound and gravity, or on the blocks and the marker, and keep no state of
 * their own between calls.
 */
#include "game/run/RunLinks.h"

#include "game/audio/AudioManager.h"
#include "game/audio/anamuz.h"
#include "game/run/Obstacle.h"
#include "game/run/Player.h"
#include "platform/physics/Physics.h"
#include "platform/render/Renderers.h"
#include "platform/scene/Template.h"
#include "platform/ui/Text.h"
#include "platform/audio/Audio.h"
#include "platform/core/Log.h"

AudioManager* soundManager(const char* who, const char* call) {
    if (auto* sound = AudioManager::Instance()) return sound;
    kv::Log::info(std::string(who) + ": no sound manager in the scene; " + call + " skipped");
    return nullptr;
}

void showText(const kv::Ref<kv::Text>& element, std::string text) {
    if (element) element->setText(std::move(text));
}

anamuz* levelMusic(const char* who, const char* call) {
    if (auto* music = anamuz::Instance()) return music;
    kv::Log::info(std::string(who) + ": no level music in the scene; " + call + " skipped");
    return nullptr;
}

void resumeTimeAndSound(kv::Engine& engine) {
    engine.setTimeScale(1);
    if (auto* audio = engine.service<kv::Audio>()) audio->setPaused(false);
}

void pauseTimeAndSound(kv::Engine& engine) {
    engine.setTimeScale(0);
    if (auto* audio = engine.service<kv::Audio>()) audio->setPaused(true);
}

void clearRunScene(kv::Engine& engine, const kv::Ref<kv::GameObject>& player) {
    constexpr float kMarkerY = -2.5f;
    for (auto* block : engine.findGameObjectsWithTag("Obstacle")) engine.destroy(*block);
    if (player) {
        if (auto* sprite = player->getComponent<kv::SpriteRenderer>()) sprite->setEnabled(true);
        if (auto* marker = player->getComponent<Player>()) {
            // Position, side and gravity are reset together: the marker stands at positive x, its
            // side says Right, and kRunGravity pulls along negative x, back to the line.
            player->transform().setPosition({marker->distanceFromCenter, kMarkerY, 0});
            marker->side = Player::Side::Right;
        }
    }
    kv::Physics::of(engine).setGravity(kRunGravity);
}

kv::GameObject* spawnBlock(kv::Engine& engine, const kv::Template& tpl, int index, float speed, float fallen,
                           const std::string& who) {
    if (!tpl) {
        kv::Log::error(who + ": obstaclePrefabs/" + std::to_string(index) + " is empty; the stream ends");
        return nullptr;
    }
    // A block that is due partway down starts lower: with fallen at 1.5 it appears at y 18.5
    // instead of 20.
    kv::GameObject& block = engine.instantiate(*tpl.root, kSpawnAt - kv::Vec3{0, fallen, 0});
    engine.trace().emit("spawn", {{"template", index}});
    // A block without an Obstacle is still returned, so a non-null result does not prove that its
    // speed was set.
    if (auto* obstacle = block.getComponent<Obstacle>()) obstacle->speed = speed;
    else kv::Log::error(who + ": template " + tpl.path + " has no Obstacle on its root; the block stands still");
    return &block;
}
