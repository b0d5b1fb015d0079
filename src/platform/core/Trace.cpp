#include "platform/core/Trace.h"

#include "platform/core/Time.h"

namespace kv {

void Trace::emit(const std::string& ev, nlohmann::json fields) {
    if (!on()) return;
    nlohmann::json line = {{"frame", time_.frameCount}, {"t", time_.time}, {"ev", ev}};
    for (auto& [k, v] : fields.items()) line[k] = v;
    // Flushed line by line: a run that is killed leaves its trace up to the moment it died.
    if (out_) *out_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << std::endl;
    if (keep_) kept_.push_back(std::move(line));
}

std::vector<nlohmann::json> Trace::eventsOf(const std::string& ev) const {
    std::vector<nlohmann::json> out;
    for (auto& e : kept_)
        if (e.value("ev", "") == ev) out.push_back(e);
    return out;
}

}  // namespace kv
