#pragma once
// A running game: the engine with its services, the data folder, and the frame driver. The windowed
// and headless front ends and the test fixture all run one, so what is tested is what is played.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/InputScript.h"
#include "platform/core/Engine.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/Graphics.h"
#include "platform/scene/SceneManager.h"

struct SDL_Window;

namespace kv {

class Audio;

struct SessionOptions {
    std::filesystem::path dataDir;
    double fps = 60;  // headless: the fixed frame time is 1 / fps
    std::optional<uint32_t> seed;
    int width = 720, height = 1280;
    std::string buildList = "build.json";
    std::string prefsPath = ":memory:";  // the app resolves --prefs, KELVANE_PREFS and the user folder
    SDL_Window* window = nullptr;  // null: headless, drawing offscreen at width x height when asked
    bool headless = true;  // audio: the simulated clock; false opens the sound device
    // Headless audio mixes every frame even when nothing listens (for tests that read the samples).
    bool mixAllAudio = false;
};

class Session {
public:
    explicit Session(const SessionOptions& options);
    ~Session();

    Engine& engine() { return *engine_; }
    SceneManager& scenes() { return *scenes_; }
    PrefStore& prefs() { return prefs_->store(); }
    Graphics& graphics() { return *graphics_; }
    const SessionOptions& options() const { return options_; }

    // Queues a script's events; each is given to the input step of its frame.
    void play(std::vector<ScriptEvent> events);
    // One frame of fixed time (1 / fps), or of `realDelta` seconds (the window's clock).
    void step();
    void step(double realDelta);
    long long frame() const { return engine_->time().frameCount; }

private:
    SessionOptions options_;
    std::unique_ptr<Engine> engine_;
    SceneManager* scenes_ = nullptr;
    Preferences* prefs_ = nullptr;
    Graphics* graphics_ = nullptr;
    Audio* audio_ = nullptr;
    std::vector<ScriptEvent> script_;
    size_t scriptAt_ = 0;
};

// Registers the engine's own component types (the game registers its own beside them).
void registerPlatformTypes();

}  // namespace kv
