/*
 * Checks the global logger and the places its lines go: a capture in memory, standard error, and a
 * log file that rotates by size. A LogCapture or LogFile receives lines from its construction to
 * its destruction, so the tests use scopes to set that span. The stderr and verbose switches are
 * shared by the whole process, and a test that changes one has to set it back.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/core/LogFile.h"
#include "support/TempDir.h"

TEST(Log, CaptureSeesLinesWrittenWhileItLives) {
    kv::Log::info("before");
    {
        kv::LogCapture capture;
        kv::Log::info("scene: one");
        kv::Log::error("scene: two");
        // Captured text is the bare message, without level or time stamp.
        EXPECT_EQ(capture.lines(), (std::vector<std::string>{"scene: one", "scene: two"}));
        EXPECT_EQ(capture.count("scene:"), 2);
        EXPECT_FALSE(capture.contains("before"));
    }
}

// Standard error carries what a player must see; the rest waits for --verbose.
TEST(Log, StandardErrorShowsWarningsAndErrorsUnlessVerbose) {
    testing::internal::CaptureStderr();
    kv::Log::info("audio: quiet");
    kv::Log::warning("audio: running silent");
    kv::Log::error("scene: broken");
    kv::Log::setVerbose(true);
    kv::Log::info("audio: now shown");
    kv::Log::setVerbose(false);
    // The first info line is absent: turning verbose on does not bring back lines that were
    // already dropped. Info lines carry no level word.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "kelvane: warning: audio: running silent\nkelvane: error: scene: broken\nkelvane: audio: now shown\n");
}

namespace {

// "2026-12-23 22:55:16 text"
bool stamped(const std::string& line, const std::string& text) {
    const std::string shape = "dddd-dd-dd dd:dd:dd ";
    // The exact length is tested first, so the loop below can index the line by the shape's
    // positions.
    if (line.size() != shape.size() + text.size() || line.substr(shape.size()) != text) return false;
    // A 'd' in the shape accepts any digit; other characters must match exactly.
    for (size_t i = 0; i < shape.size(); ++i)
        if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(line[i])) : line[i] != shape[i]) return false;
    return true;
}

std::vector<std::string> linesOf(const std::filesystem::path& path) {
    // A file that cannot be opened gives an empty list.
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

TEST(LogFile, KeepsStampedLinesAndRotatesPastItsLimit) {
    kv::test::TempDir dir;
    auto path = dir.path() / "state" / "kelvane.log";  // the folder is made on open
    kv::Log::setStderr(false);
    {
        // With its 20-character stamp and newline a line here takes about 28 bytes, so the 42
        // lines come to some 1170 and the 400-byte limit is crossed more than once.
        kv::LogFile file(path, 400);
        ASSERT_TRUE(file.isOpen());
        kv::Log::info("first");
        kv::Log::error("second");
        // Read while the log is still open, so lines must reach the disk as they are written.
        auto lines = linesOf(path);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_TRUE(stamped(lines[0], "first")) << lines[0];
        EXPECT_TRUE(lines[1].ends_with(" error: second")) << lines[1];
        for (int i = 0; i < 40; ++i) kv::Log::info("line " + std::to_string(i));
    }
    kv::Log::info("after the file closed");
    kv::Log::setStderr(true);
    auto old = path;
    // Appends to the file name itself, giving "kelvane.log.1" in the same folder.
    old += ".1";
    ASSERT_TRUE(std::filesystem::exists(old));
    EXPECT_LE(std::filesystem::file_size(path), 400u);
    EXPECT_LE(std::filesystem::file_size(old), 400u + 64u);  // the line that crossed the limit stays whole
    auto newest = linesOf(path);
    ASSERT_FALSE(newest.empty());
    EXPECT_TRUE(newest.back().ends_with(" line 39"));
    EXPECT_TRUE(linesOf(old).back().ends_with(" line " + std::to_string(39 - static_cast<int>(newest.size()))));

    // A file already past the limit is moved aside before the next launch writes to it.
    kv::LogFile again(path, 10);
    EXPECT_TRUE(linesOf(path).empty());
}

TEST(LogFile, AFolderItCannotWriteLeavesTheGameRunning) {
    kv::test::TempDir dir;
    // The temporary stream closes at once and leaves a plain file behind.
    std::ofstream(dir.path() / "file") << "x";
    kv::LogCapture capture;
    kv::Log::setStderr(false);
    kv::LogFile file(dir.path() / "file" / "kelvane.log");  // a file stands where the folder should be
    kv::Log::info("still logging");
    kv::Log::setStderr(true);
    EXPECT_FALSE(file.isOpen());
    EXPECT_TRUE(capture.contains("cannot write the log file " + (dir.path() / "file" / "kelvane.log").string()));
    EXPECT_TRUE(capture.contains("still logging"));
}

TEST(LogFile, LivesInTheStateFolder) {
    struct Case {
        const char *xdg, *home, *expected;
    } cases[] = {
        {"/s", "/h", "/s/kelvane/kelvane.log"},
        {"", "/h", "/h/.local/state/kelvane/kelvane.log"},
        {"relative", "/h", "/h/.local/state/kelvane/kelvane.log"},  // not absolute: ignored
        {nullptr, "/h", "/h/.local/state/kelvane/kelvane.log"},
        {nullptr, nullptr, ""},
    };
    // Streaming a null char pointer is undefined, so null is printed as a word.
    for (auto& c : cases) EXPECT_EQ(kv::LogFile::defaultPath(c.xdg, c.home).string(), c.expected) << (c.xdg ? c.xdg : "null");
}
