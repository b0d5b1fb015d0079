#pragma once
// A headless game for tests: the real session (engine, services, scene manager) on a data folder,
// stepped with a fixed frame time, with the pointer driven by hand and the trace kept in memory.
#include <filesystem>
#include <string>

#include "platform/app/Session.h"

namespace kvtest {

// tests/data as assembled in the build tree, with the generated audio in audio/.
inline std::filesystem::path testData() { return KELVANE_TEST_DATA; }

class Headless {
public:
    explicit Headless(std::filesystem::path data = testData(), double fps = 60, std::string prefs = ":memory:")
        : session_(options(data, fps, prefs)) {
        engine().trace().keep(true);
    }

    kv::Engine& engine() { return session_.engine(); }
    kv::SceneManager& scenes() { return session_.scenes(); }
    kv::Session& session() { return session_; }

    void load(int buildIndex) { scenes().loadSceneNow(buildIndex); }
    void loadText(const std::string& json, const std::string& name = "inline") { scenes().loadSceneText(json, name); }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) session_.step();
    }
    void press(float x, float y) { engine().input().queue({kv::InputEvent::Down, {x, y}, {}}); }
    void release() { engine().input().queue({kv::InputEvent::Up, {}, {}}); }
    kv::GameObject* find(const std::string& name) { return engine().find(name); }
    template <class T>
    T* component(const std::string& object) {
        auto* o = find(object);
        return o ? o->getComponent<T>() : nullptr;
    }

private:
    static kv::SessionOptions options(const std::filesystem::path& data, double fps, const std::string& prefs) {
        kv::SessionOptions o;
        o.prefsPath = prefs;
        o.dataDir = data;
        o.fps = fps;
        o.seed = 1;
        o.mixAllAudio = true;  // tests read what is mixed
        return o;
    }
    kv::Session session_;
};

}  // namespace kvtest
