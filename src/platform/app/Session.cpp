/*
 * Builds a running game from its options and drives it frame by frame. The constructor registers
 * the component types, creates the engine and hands it the services; the engine owns them, and the
 * session keeps plain pointers to the ones it uses itself. After that each step feeds the script
 * events that are due into the input queue and then ticks the engine once.
 */
#include "platform/app/Session.h"

#include <algorithm>
#include <stdexcept>

#include "platform/anim/AnimatorService.h"
#include "platform/app/Shell.h"
#include "platform/audio/Audio.h"
#include "platform/physics/Physics.h"
#include "platform/tween/Tween.h"

#include "platform/ui/EventSystem.h"
#include "platform/ui/UiRenderer.h"
#include "platform/ui/UiTypes.h"

namespace kv {

void registerPlatformTypes() {
    TypeRegistry::instance();  // the transform registers itself
    registerRenderTypes();
    registerPhysicsTypes();
    registerAnimTypes();
    registerAudioTypes();
    registerUiTypes();
}

Session::Session(const SessionOptions& options) : options_(options) {
    registerPlatformTypes();
    engine_ = std::make_unique<Engine>();
    if (options_.seed) engine_->random().seed(*options_.seed);
    engine_->input().setScreenSize(options_.width, options_.height);
    prefs_ = &engine_->addService(std::make_unique<Preferences>(*engine_, options_.prefsPath));
    audio_ = &engine_->addService(std::make_unique<Audio>(*engine_, options_.dataDir, options_.headless, nullptr,
                                                      options_.mixAllAudio));
    scenes_ = &engine_->addService(std::make_unique<SceneManager>(*engine_, options_.dataDir));
    engine_->addService(std::make_unique<Physics>(*engine_));
    std::unique_ptr<RenderDevice> device;
    if (options_.window) device = WindowRenderDevice::create(options_.window);
    else device = OffscreenRenderDevice::create(options_.width, options_.height);
    if (!device) throw std::runtime_error("cannot create a renderer");
    graphics_ = &engine_->addService(std::make_unique<Graphics>(*engine_, std::move(device), options_.dataDir));
    graphics_->setDrawEveryFrame(options_.window != nullptr);
    engine_->addService(std::make_unique<TweenService>());
    engine_->addService(std::make_unique<AnimatorService>(*engine_));
    engine_->addService(std::make_unique<EventSystem>(*engine_));
    engine_->addService(std::make_unique<UiRenderer>(*engine_, *graphics_));
    engine_->addService(std::make_unique<Shell>(*engine_, options_.window == nullptr));
    // Comes last, when types and services are in place. A data folder without this file is
    // accepted, and no build list is loaded.
    if (std::filesystem::exists(options_.dataDir / options_.buildList)) scenes_->loadBuildList(options_.buildList);
}

Session::~Session() = default;

void Session::play(std::vector<ScriptEvent> events) {
    script_.insert(script_.end(), events.begin(), events.end());
    // Only the part not yet delivered is sorted, since scriptAt_ must keep pointing just past the
    // delivered events. The sort is stable, so events of one frame keep the order they were queued
    // in.
    std::stable_sort(script_.begin() + static_cast<long>(scriptAt_), script_.end(),
                     [](auto& a, auto& b) { return a.frame < b.frame; });
}

void Session::step() { step(1.0 / options_.fps); }

void Session::step(double realDelta) {
    // An event whose frame has already passed goes in at the next step: one written for frame 5
    // and added when the count is 8 arrives at 8.
    while (scriptAt_ < script_.size() && script_[scriptAt_].frame <= frame())
        engine_->input().queue(script_[scriptAt_++].event);
    audio_->setLooksSeen(graphics_->drawsAhead());
    engine_->tick(realDelta);
}

}  // namespace kv
