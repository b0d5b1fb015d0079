#pragma once
// The effects suites' fixture: a headless game at 64 frames a second (1/64 s is exact in binary,
// so clocks and waits fall on known frames), the game's types registered, the log kept off stderr.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "game/GameTypes.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"
#include "support/Headless.h"

namespace kvtest {

class EffectsTest : public ::testing::Test {
protected:
    static constexpr double kFps = 64;

    void SetUp() override {
        registerGameTypes();
        kv::Log::setStderr(false);
    }
    void TearDown() override { kv::Log::setStderr(true); }

    // A scene of tests/data/effects/.
    void loadFile(const std::string& name) {
        std::ifstream in(testData() / "effects" / name);
        std::stringstream all;
        all << in.rdbuf();
        ASSERT_FALSE(all.str().empty()) << name;
        game.loadText(all.str(), name);
    }
    // The object at `path` ("Panel/Title"), active or not; fails the test when there is none.
    kv::GameObject& object(const std::string& path) {
        kv::GameObject* at = nullptr;
        std::stringstream parts(path);
        std::string name;
        while (std::getline(parts, name, '/')) {
            kv::GameObject* next = nullptr;
            if (!at) {
                for (auto& o : game.engine().objects())
                    if (!o->transform().parent() && o->name() == name && !next) next = o.get();
            } else {
                for (auto* child : at->transform().children())
                    if (child->gameObject().name() == name && !next) next = &child->gameObject();
            }
            if (!next) throw std::runtime_error("no object " + path);
            at = next;
        }
        if (!at) throw std::runtime_error("no object " + path);
        return *at;
    }
    template <class T>
    T& component(const std::string& path) {
        auto* c = object(path).getComponent<T>();
        if (!c) throw std::runtime_error("no component on " + path);
        return *c;
    }
    // The text shown by the UI Text on `path`.
    std::string text(const std::string& path) { return component<kv::Text>(path).text(); }

    Headless game{testData(), kFps};
};

}  // namespace kvtest
