#pragma once
// The shipped menus on the real session: a game started on a build index with chosen saved keys,
// driven by input-script text, watched through the trace.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/GameTypes.h"
#include "platform/app/InputScript.h"
#include "platform/app/Session.h"
#include "platform/core/Log.h"

namespace menutest {

class MenuGame {
public:
    explicit MenuGame(std::string prefsPath = ":memory:", int width = 720, int height = 1280) {
        registerGameTypes();
        kv::Log::setStderr(false);
        kv::SessionOptions o;
        o.dataDir = KELVANE_DATA_DIR;
        o.seed = 1;
        o.prefsPath = std::move(prefsPath);
        o.width = width;
        o.height = height;
        session_ = std::make_unique<kv::Session>(o);
        engine().trace().keep(true);
    }
    ~MenuGame() { kv::Log::setStderr(true); }

    kv::Engine& engine() { return session_->engine(); }
    kv::Session& session() { return *session_; }
    kv::PrefStore& prefs() { return session_->prefs(); }
    void set(const std::map<std::string, int>& keys) {
        for (auto& [k, v] : keys) prefs().setInt(k, v);
    }
    void load(int index) { session_->scenes().loadSceneNow(index); }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) session_->step();
    }
    // Plays an input script whose frame numbers count from now.
    void play(const std::string& script) {
        auto events = kv::parseInputScript(script, "test script");
        for (auto& e : events) e.frame += session_->frame();
        session_->play(std::move(events));
    }
    // Build indices of the scenes loaded, in order.
    std::vector<int> scenes() {
        std::vector<int> out;
        for (auto& e : engine().trace().eventsOf("scene")) out.push_back(e["index"]);
        return out;
    }
    bool logged(const std::string& text) {
        for (auto& e : engine().trace().events())
            if ((e["ev"] == "log" || e["ev"] == "error") && e["text"].get<std::string>().find(text) != std::string::npos) return true;
        return false;
    }
    int active() { return session_->scenes().activeSceneIndex(); }
    kv::GameObject* find(const std::string& path) { return engine().find(path); }

private:
    std::unique_ptr<kv::Session> session_;
};

// Canvas units of the 720 × 1280 design (centre origin, y up) to script pixels on a 720 × 1280 screen.
inline std::string at(float x, float y) { return std::to_string(360 + x) + " " + std::to_string(640 + y); }
// A tap at canvas (x, y) at `frame`, released on the next frame.
inline std::string tap(int frame, float x, float y) {
    return std::to_string(frame) + " down " + at(x, y) + "\n" + std::to_string(frame + 1) + " up\n";
}

}  // namespace menutest
