#pragma once
// The diagnostic log. Every module writes through it; lines carry a module tag where the engine
// writes them ("scene: ...") and the game's own text where the game writes them.
// Sinks receive every line (the trace, the log file). Standard error shows warnings and errors, the
// lines a player must see; info lines only when verbose. Thread-safe, so the audio thread may log too.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void info(std::string_view text);
    static void warning(std::string_view text);
    static void error(std::string_view text);
    static void write(LogLevel level, std::string_view text);

    // Returns an id for removeSink. Sinks are called one at a time, in the order they were added.
    static int addSink(Sink sink);
    static void removeSink(int id);
    // Standard error stays on unless setStderr(false) turned it off (tests keep their output clean
    // that way); setVerbose(true) lets info lines through as well.
    static void setStderr(bool on);
    static void setVerbose(bool on);
};

// "error: " and "warning: " for those levels, "" for info: how files and terminals mark a line.
const char* logPrefix(LogLevel level);

// Collects every line written while it lives; tests read it.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const;
    bool contains(std::string_view part) const;  // some line contains `part`
    int count(std::string_view part) const;      // lines containing `part`
    void clear();

private:
    struct State;
    State* state_;
    int sink_;
};

}  // namespace kv
