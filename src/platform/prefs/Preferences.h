#pragma once
// The preference store as an engine service, so components reach it with engine.service<Preferences>().
// Every write and delete becomes a `pref` trace event (value null for a delete).
#include <string>

#include "platform/core/Engine.h"
#include "platform/prefs/PrefStore.h"

namespace kv {

class Preferences : public Service {
public:
    Preferences(Engine& engine, std::string path) : store_(std::move(path)) {
        store_.setObserver([&engine](std::string_view key, const std::optional<PrefValue>& value) {
            nlohmann::json v = nullptr;
            if (value) std::visit([&v](auto x) { v = x; }, *value);
            engine.trace().emit("pref", {{"key", std::string(key)}, {"value", v}});
        });
    }
    PrefStore& store() { return store_; }

private:
    PrefStore store_;
};

}  // namespace kv
