#include "platform/app/Session.h"

#include <algorithm>

#include "platform/ui/EventSystem.h"
#include "platform/ui/UiTypes.h"

namespace kv {

void registerPlatformTypes() {
    TypeRegistry::instance();  // the transform registers itself
    registerUiTypes();
}

Session::Session(const SessionOptions& options) : options_(options) {
    registerPlatformTypes();
    engine_ = std::make_unique<Engine>();
    if (options_.seed) engine_->random().seed(*options_.seed);
    engine_->input().setScreenSize(options_.width, options_.height);
    scenes_ = &engine_->addService(std::make_unique<SceneManager>(*engine_, options_.dataDir));
    engine_->addService(std::make_unique<EventSystem>(*engine_));
    if (std::filesystem::exists(options_.dataDir / options_.buildList)) scenes_->loadBuildList(options_.buildList);
}

Session::~Session() = default;

void Session::play(std::vector<ScriptEvent> events) {
    script_.insert(script_.end(), events.begin(), events.end());
    std::stable_sort(script_.begin() + static_cast<long>(scriptAt_), script_.end(),
                     [](auto& a, auto& b) { return a.frame < b.frame; });
}

void Session::step() {
    while (scriptAt_ < script_.size() && script_[scriptAt_].frame <= frame())
        engine_->input().queue(script_[scriptAt_++].event);
    engine_->tick(1.0 / options_.fps);
}

}  // namespace kv
