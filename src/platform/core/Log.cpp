/*
 * Sends each log line to standard error, subject to the two flags, and to every registered sink.
 * One mutex guards the sink table and the flags, and it stays locked while sinks run. LogCapture
 * is itself such a sink, storing lines in a State with its own mutex, so reading captured lines
 * does not take the log's lock.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace kv {
namespace {

struct Sinks {
    std::mutex mutex;
    std::map<int, Log::Sink> sinks;
    // Starting at 1 leaves 0 free to mean no sink.
    int next = 1;
    bool toStderr = true;
    bool verbose = false;
};

Sinks& sinks() {
    // Built on first use, so code that logs during static initialisation finds it ready.
    static Sinks s;
    return s;
}

}  // namespace

void Log::info(std::string_view text) { write(LogLevel::Info, text); }
void Log::warning(std::string_view text) { write(LogLevel::Warning, text); }
void Log::error(std::string_view text) { write(LogLevel::Error, text); }

const char* logPrefix(LogLevel level) {
    switch (level) {
        case LogLevel::Warning: return "warning: ";
        case LogLevel::Error: return "error: ";
        default: return "";
    }
}

void Log::write(LogLevel level, std::string_view text) {
    auto& s = sinks();
    std::lock_guard lock(s.mutex);
    if (s.toStderr && (s.verbose || level != LogLevel::Info))
        std::fprintf(stderr, "kelvane: %s%.*s\n", logPrefix(level), static_cast<int>(text.size()), text.data());
    // Runs under the lock, so a sink must not call Log: the mutex is not recursive. Ids only grow,
    // so map order is the order of adding.
    for (auto& [id, sink] : s.sinks) sink(level, text);
}

int Log::addSink(Sink sink) {
    auto& s = sinks();
    std::lock_guard lock(s.mutex);
    int id = s.next++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

void Log::removeSink(int id) {
    auto& s = sinks();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(id);
}

void Log::setStderr(bool on) {
    auto& s = sinks();
    std::lock_guard lock(s.mutex);
    s.toStderr = on;
}

void Log::setVerbose(bool on) {
    auto& s = sinks();
    std::lock_guard lock(s.mutex);
    s.verbose = on;
}

struct LogCapture::State {
    mutable std::mutex mutex;
    std::vector<std::string> lines;
};

LogCapture::LogCapture() : state_(new State) {
    sink_ = Log::addSink([st = state_](LogLevel, std::string_view text) {
        std::lock_guard lock(st->mutex);
        st->lines.emplace_back(text);
    });
}

LogCapture::~LogCapture() {
    // Must precede the delete: it waits for a write in progress, after which no sink call can
    // reach the state.
    Log::removeSink(sink_);
    delete state_;
}

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard lock(state_->mutex);
    return state_->lines;
}

// Takes no lock here because count does.
bool LogCapture::contains(std::string_view part) const { return count(part) > 0; }

int LogCapture::count(std::string_view part) const {
    std::lock_guard lock(state_->mutex);
    int n = 0;
    // A line holding the text twice counts once, and an empty text matches every line.
    for (auto& l : state_->lines)
        if (l.find(part) != std::string::npos) ++n;
    return n;
}

void LogCapture::clear() {
    std::lock_guard lock(state_->mutex);
    state_->lines.clear();
}

}  // namespace kv
