/*
 * Tests the game from the outside as a separate process, then its input scripts and trace from the
 * inside. The outer tests start the binary through a shell or a fork and judge it by its exit
 * status, its output and the JSON lines of its trace. The inner ones call the script parser
 * directly or step a headless session in this process. Temporary names are built from the process
 * id, so tests in one process share them and must run one after another, removing what they made.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/app/InputScript.h"
#include "platform/core/Errors.h"
#include "support/Headless.h"

namespace fs = std::filesystem;

namespace {

// The status stays -1 when the command did not exit normally; an exit status lies between 0 and
// 255, so the two cannot be confused.
struct Run {
    int status = -1;
    std::string out, err;
};

// Runs the game binary with `args`, capturing its output.
Run kelvane(const std::string& args) {
    fs::path dir = fs::temp_directory_path() / ("kelvane-app-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The shell splits `args` at spaces and does the redirecting, so the string must already read
    // as a command line.
    std::string cmd = std::string(KELVANE_BINARY) + " " + args + " >" + (dir / "out").string() + " 2>" +
                      (dir / "err").string();
    int rc = std::system(cmd.c_str());
    Run r;
    // std::system returns a wait status and not the exit status itself: on Linux, exit 2 arrives
    // as 512, so the macros have to unpack it.
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    // A file that cannot be opened reads as an empty string. Both outputs are read before the
    // folder is removed.
    auto slurp = [](const fs::path& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    r.out = slurp(dir / "out");
    r.err = slurp(dir / "err");
    fs::remove_all(dir);
    return r;
}

std::string data() { return kvtest::testData().string(); }

// Makes a path and creates nothing; the test that uses it removes the file.
fs::path tempFile(const std::string& name) { return fs::temp_directory_path() / (std::to_string(::getpid()) + name); }

}  // namespace

TEST(App, HeadlessRunWritesATraceFromSceneToEnd) {
    auto trace = tempFile("trace.jsonl");
    auto r = kelvane("--headless --data " + data() + " --scene 2 --frames 120 --trace " + trace.string() +
                     " --prefs :memory:");
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream in(trace);
    std::vector<nlohmann::json> events;
    // Each line must be a complete JSON value by itself, as parse throws on one that is not and
    // the test fails.
    for (std::string line; std::getline(in, line);) events.push_back(nlohmann::json::parse(line));
    fs::remove(trace);
    // Stops the test here if lines are missing, because front() and back() need a filled vector,
    // and two events are needed for the first and last to differ.
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events.front()["ev"], "scene");
    EXPECT_EQ(events.front()["index"], 2);
    EXPECT_EQ(events.front()["name"], "plain");
    EXPECT_EQ(events.back()["ev"], "end");
    EXPECT_EQ(events.back()["frames"], 120);
    EXPECT_EQ(events.back()["reason"], "frames");
    for (auto& e : events) {
        EXPECT_TRUE(e.contains("frame") && e.contains("t")) << e.dump();
    }
}

TEST(App, ExitStatusAndMessages) {
    // Status 0 means the request was carried out, and 2 means a flag, the data or an input file
    // was refused. The cases that name a data folder also ask for one frame, so a run that is
    // wrongly accepted ends by itself instead of blocking the test.
    struct Case {
        std::string args;
        int status;
        std::string inOut, inErr;
    } cases[] = {
        {"--help", 0, "--headless", ""},
        {"--version", 0, "kelvane ", ""},
        {"--no-such-flag", 2, "", "--no-such-flag"},
        {"--headless --fps 0", 2, "", "--fps"},
        {"--headless --data " + data() + " --scene 2 --frames 1 --screenshot x.png --prefs :memory:", 2, "",
         "--screenshot: expected FILE@FRAME"},
        {"--headless --data " + data() + " --scene 9 --frames 1 --prefs :memory:", 2, "",
         "expected a scene at build index 9"},
        {"--headless --data " + data() + " --scene 3 --frames 1 --prefs :memory:", 2, "",
         "scenes/broken.json: /objects/0/components/0/type: expected a registered component type"},
        {"--headless --data /nonexistent --frames 1 --prefs :memory:", 2, "", "/nonexistent/build.json: expected the build list"},
        {"--headless --data " + data() + " --scene 2 --frames 1 --input /nonexistent.txt --prefs :memory:", 2, "",
         "/nonexistent.txt: cannot open the input file"},
        {"--headless --data " + data() + " --scene 2 --frames 1 --input " + data() + " --prefs :memory:", 2, "",
         data() + ": cannot read the input file: it is a folder"},
        {"--headless --data " + data() + " --scene 2 --frames 1 --window 10 --prefs :memory:", 2, "",
         "--window: expected WIDTHxHEIGHT"},
    };
    for (auto& c : cases) {
        auto r = kelvane(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        EXPECT_NE(r.out.find(c.inOut), std::string::npos) << c.args << "\n" << r.out;
        EXPECT_NE(r.err.find(c.inErr), std::string::npos) << c.args << "\n" << r.err;
    }
}

namespace {

// The game binary started in the background, headless and without end.
pid_t startEndless(const std::string& trace) {
    // A fork without a shell makes the returned pid the game's own, so a signal sent to it reaches
    // the game directly.
    pid_t pid = fork();
    if (pid == 0) {
        std::string d = data();
        // On success this does not return. The path is given twice because the second one becomes
        // argv[0], and the cast gives the variadic list the char pointer that must end it.
        execl(KELVANE_BINARY, KELVANE_BINARY, "--headless", "--data", d.c_str(), "--scene", "2", "--prefs", ":memory:",
              "--trace", trace.c_str(), static_cast<char*>(nullptr));
        // Reached when the binary could not be started. _exit leaves without running the exit
        // handlers or flushing the buffers that the child copied from the test process.
        _exit(127);
    }
    return pid;
}

std::vector<nlohmann::json> traceLines(const fs::path& trace) {
    std::ifstream in(trace);
    std::vector<nlohmann::json> out;
    // Parsing also checks the writing: a last line cut short by a kill would throw here.
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

// Waits (up to 20 s) until the trace holds the scene's line: it reaches the file while the run goes on.
bool sceneTraced(const fs::path& trace) {
    for (int i = 0; i < 2000; ++i) {
        // The file is opened anew in each round, since it may not exist at first and the search
        // must begin at its first line. The text is matched without spaces, as the trace writes
        // it.
        std::ifstream in(trace);
        std::string line;
        if (std::getline(in, line) && line.find("\"ev\":\"scene\"") != std::string::npos) return true;
        usleep(10000);
    }
    return false;
}

}  // namespace

// The trace used to be block-buffered: a killed run left almost none of it, and SIGTERM ended it
// with no end line at all.
TEST(App, TheTraceIsARecordUpToAKillAndAStopSignalEndsItWithItsName) {
    // SIGKILL cannot be handled, so it shows what had reached the file by then. The other two can
    // be handled, and the run gets to close its trace.
    for (int signal : {SIGKILL, SIGTERM, SIGINT}) {
        auto trace = tempFile("signal.jsonl");
        pid_t pid = startEndless(trace.string());
        // The signal has to wait for this line: sent earlier, it could hit a process that has not
        // yet opened its trace.
        ASSERT_TRUE(sceneTraced(trace)) << "no scene line while the run goes on";
        kill(pid, signal);
        int status = 0;
        // Waiting comes before reading, so that the process is gone and its last line written; it
        // also reaps the child.
        waitpid(pid, &status, 0);
        auto events = traceLines(trace);  // every line whole
        fs::remove(trace);
        ASSERT_FALSE(events.empty());
        if (signal == SIGKILL) {
            EXPECT_TRUE(WIFSIGNALED(status));
            continue;
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << strsignal(signal);
        EXPECT_EQ(events.back()["ev"], "end");
        EXPECT_EQ(events.back()["reason"], signal == SIGTERM ? "SIGTERM" : "SIGINT");
    }
}

// A file named for the store that is not one is refused, and left byte for byte as it was.
TEST(App, APrefsFileThatIsNotAStoreIsRefusedAndLeftAlone) {
    auto notes = tempFile("notes.json");
    const std::string text = "{\"scenes\": []}\n";
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the game starts.
    std::ofstream(notes) << text;
    const std::string args = "--headless --data " + data() + " --scene 2 --frames 1";
    for (bool byFlag : {true, false}) {
        // The variable is set in this process because the child inherits its environment. It is
        // unset right after the run, so later runs do not see it.
        if (!byFlag) setenv("KELVANE_PREFS", notes.c_str(), 1);
        auto r = kelvane(args + (byFlag ? " --prefs " + notes.string() : ""));
        unsetenv("KELVANE_PREFS");
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find(std::string(byFlag ? "--prefs: " : "KELVANE_PREFS: ") + notes.string() +
                             " is not an SQLite database, not a preference store; it is left as it is"),
                  std::string::npos)
            << r.err;
        std::ifstream in(notes);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
        // SQLite puts its write-ahead log in a file with this ending, and none may appear beside a
        // refused file.
        EXPECT_FALSE(fs::exists(notes.string() + "-wal"));
    }
    fs::remove(notes);
}

TEST(InputScript, ParsesEventsAndNamesTheLineOfAnError) {
    // Four lines hold events but five come out, because "key" stands for a press and its release.
    // The comment and the blank line yield none.
    auto events = kv::parseInputScript("# a run\n0 down 100 640\n3 up   # let go\n\n5 key Left\n7 move 1.5 2\n", "s.txt");
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].frame, 0);
    EXPECT_EQ(events[0].event.kind, kv::InputEvent::Down);
    EXPECT_EQ(events[0].event.position, (kv::Vec2{100, 640}));
    EXPECT_EQ(events[1].event.kind, kv::InputEvent::Up);
    EXPECT_EQ(events[2].event.kind, kv::InputEvent::KeyDown);
    EXPECT_EQ(events[3].frame, 6);  // "key" lets go one frame later
    EXPECT_EQ(events[3].event.kind, kv::InputEvent::KeyUp);
    EXPECT_EQ(events[4].event.position, (kv::Vec2{1.5f, 2}));

    // Lines are counted from 1. The 1e19 frame lies above the limit that the message for -1 spells
    // out, and 1e300 is finite as a double but too large for a float coordinate.
    struct Case {
        const char* text;
        const char* message;
    } bad[] = {
        {"x down 1 2", "s.txt: line 1: expected a frame number first"},
        {"0 down 1\n", "s.txt: line 1: expected \"down X Y\""},
        {"0 up\n1 jump", "s.txt: line 2: expected an event"},
        {"5 up\n2 up", "s.txt: line 2: expected frames in increasing order"},
        {"-1 up", "s.txt: line 1: expected a whole frame number from 0 to 9007199254740992 first"},
        {"0 move 1 y", "s.txt: line 1: expected a Y coordinate"},
        {"inf up", "s.txt: line 1: expected a whole frame number"},
        {"nan up", "s.txt: line 1: expected a whole frame number"},
        {"1e19 up", "s.txt: line 1: expected a whole frame number"},
        {"2.5 up", "s.txt: line 1: expected a whole frame number"},
        {"0 up\n1 down nan 5", "s.txt: line 2: expected an X coordinate that is a finite number"},
        {"0 move 3 -inf", "s.txt: line 1: expected a Y coordinate that is a finite number"},
        {"0 move 1e300 1", "s.txt: line 1: expected an X coordinate that is a finite number"},
    };
    for (auto& c : bad) {
        try {
            kv::parseInputScript(c.text, "s.txt");
            ADD_FAILURE() << c.text;
        } catch (const kv::DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(InputScript, DrivesThePointerFrameByFrameAndKeysPressTheirHalf) {
    kvtest::Headless game;
    game.load(2);
    game.session().play(kv::parseInputScript("1 down 100 200\n2 up\n4 keydown Right\n6 keyup Right\n", "s"));
    auto& in = game.engine().input();
    std::vector<std::string> seen;
    // Eight steps cover frames 0 to 7, one more than the last scripted event, to show what remains
    // after a release.
    for (int f = 0; f < 8; ++f) {
        game.step();
        seen.push_back(std::string(in.pressBegan() ? "B" : "") + (in.pressHeld() ? "H" : "") +
                       (in.pressReleased() ? "R" : "") + "@" + std::to_string(static_cast<int>(in.position().x)));
    }
    // B and R last one frame, H lasts from the press until the release. The pointer goes down in
    // frame 1 and up in frame 2, and x stays 100 in frame 3. The Right key presses at x 540 in
    // frame 4, holds through 5 and lets go in 6.
    EXPECT_EQ(seen, (std::vector<std::string>{"@0", "BH@100", "R@100", "@100", "BH@540", "H@540", "R@540", "@540"}));
}

TEST(Trace, LogLinesAndPreferenceWritesBecomeEvents) {
    kvtest::Headless game;
    game.load(2);
    game.session().prefs().setInt("Score", 3);
    game.session().prefs().deleteKey("Score");
    auto prefs = game.engine().trace().eventsOf("pref");
    ASSERT_EQ(prefs.size(), 2u);
    EXPECT_EQ(prefs[0]["key"], "Score");
    EXPECT_EQ(prefs[0]["value"], 3);
    // A deletion is traced as a write of null, which tells it apart from a stored number.
    EXPECT_TRUE(prefs[1]["value"].is_null());
}
