#pragma once
// The diagnostic log on disk: every line of the log, time-stamped, appended to one file. Once the
// file passes `maxBytes` it is moved aside to FILE.1 (replacing the one before), so the log never
// takes more than about twice that. A file that cannot be written leaves the game running without
// it; the one error line says where it tried.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "platform/core/Log.h"

namespace kv {

class LogFile {
public:
    static constexpr std::uintmax_t kDefaultMaxBytes = 2u << 20;

    explicit LogFile(std::filesystem::path path, std::uintmax_t maxBytes = kDefaultMaxBytes);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    bool isOpen() const { return file_ != nullptr; }
    const std::filesystem::path& path() const { return path_; }

    // $XDG_STATE_HOME/kelvane/kelvane.log, else ~/.local/state/kelvane/kelvane.log; empty when
    // neither variable is set.
    static std::filesystem::path defaultPath(const char* xdgStateHome, const char* home);

private:
    bool openFile();
    void write(LogLevel level, std::string_view text);
    void rotate();

    std::filesystem::path path_;
    std::uintmax_t maxBytes_;
    std::FILE* file_ = nullptr;
    std::uintmax_t size_ = 0;
    int sink_ = 0;
};

}  // namespace kv
