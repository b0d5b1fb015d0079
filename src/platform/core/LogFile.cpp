#include "platform/core/LogFile.h"

#include <ctime>
#include <string>
#include <system_error>

namespace kv {

namespace fs = std::filesystem;

LogFile::LogFile(fs::path path, std::uintmax_t maxBytes) : path_(std::move(path)), maxBytes_(maxBytes) {
    std::error_code ec;
    if (path_.has_parent_path()) fs::create_directories(path_.parent_path(), ec);
    if (auto size = fs::file_size(path_, ec); !ec && size >= maxBytes_) rotate();
    if (!file_ && !openFile()) {
        Log::error("log: cannot write the log file " + path_.string() + "; going on without it");
        return;
    }
    // Added last, so the error above never reaches a half-made sink.
    sink_ = Log::addSink([this](LogLevel level, std::string_view text) { write(level, text); });
}

LogFile::~LogFile() {
    if (sink_) Log::removeSink(sink_);
    if (file_) std::fclose(file_);
}

fs::path LogFile::defaultPath(const char* xdgStateHome, const char* home) {
    // The base directory rules: a relative XDG value is invalid and ignored.
    if (xdgStateHome && *xdgStateHome && fs::path(xdgStateHome).is_absolute())
        return fs::path(xdgStateHome) / "kelvane" / "kelvane.log";
    if (home && *home) return fs::path(home) / ".local" / "state" / "kelvane" / "kelvane.log";
    return {};
}

bool LogFile::openFile() {
    file_ = std::fopen(path_.c_str(), "a");
    if (!file_) return false;
    std::error_code ec;
    size_ = fs::file_size(path_, ec);
    if (ec) size_ = 0;
    return true;
}

// Called by the log with its lock held, so lines never interleave.
void LogFile::write(LogLevel level, std::string_view text) {
    if (!file_) return;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S ", &local);
    int n = std::fprintf(file_, "%s%s%.*s\n", stamp, logPrefix(level), static_cast<int>(text.size()), text.data());
    std::fflush(file_);  // a crash keeps everything up to its last line
    if (n > 0) size_ += static_cast<std::uintmax_t>(n);
    if (size_ >= maxBytes_) rotate();
}

void LogFile::rotate() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    std::error_code ec;
    fs::path old = path_;
    old += ".1";
    fs::rename(path_, old, ec);
    openFile();
}

}  // namespace kv
