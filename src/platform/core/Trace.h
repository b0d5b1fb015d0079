#pragma once
// The JSON-lines trace of a run: one event an object, each with `frame`, `t` (game time) and `ev`.
// Off unless the app opens it; tests may read it in memory.
#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

namespace kv {

struct Time;

class Trace {
public:
    explicit Trace(const Time& time) : time_(time) {}
    void open(std::ostream* out) { out_ = out; }
    // Keeps every event in memory as well (tests read them).
    void keep(bool on) { keep_ = on; }
    bool on() const { return out_ || keep_; }

    void emit(const std::string& ev, nlohmann::json fields = nlohmann::json::object());
    const std::vector<nlohmann::json>& events() const { return kept_; }
    std::vector<nlohmann::json> eventsOf(const std::string& ev) const;

private:
    const Time& time_;
    std::ostream* out_ = nullptr;
    bool keep_ = false;
    std::vector<nlohmann::json> kept_;
};

}  // namespace kv
