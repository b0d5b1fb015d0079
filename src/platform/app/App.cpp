/*
 * Runs the program from its command line: runApp parses the options, sets up logging, checks the
 * data and preference paths, then hands over to a headless loop or a window. Both ways share
 * RunSetup, which reads and opens the files named by options before a session exists and then
 * starts the first scene. Bad input travels as DataError to runApp, which logs it and turns it
 * into the exit status.
 */
#include "platform/app/App.h"

#include <SDL.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>

#include "platform/app/Session.h"
#include "platform/app/StopSignals.h"
#include "platform/app/Window.h"
#include "platform/core/Log.h"
#include "platform/core/LogFile.h"
#include "platform/core/NumberText.h"
#include "platform/scene/DataFiles.h"

namespace kv {
namespace {

struct Options {
    int scene = 0;
    std::string window;
    bool fullscreen = false;
    std::string prefs;
    std::string data;
    uint32_t seed = 0;
    bool headless = false;
    long long frames = 0;
    double fps = 60;
    std::string input;
    std::string trace;
    std::vector<std::string> screenshots;
    bool autoplay = false;
    bool verbose = false;
};

// data/ beside the binary in a build tree; share/kelvane beside bin/ once installed.
std::filesystem::path defaultDataDir() {
    char* base = SDL_GetBasePath();
    std::filesystem::path dir = base ? std::filesystem::path(base) : std::filesystem::path(".");
    SDL_free(base);
    std::error_code ec;
    // The installed folder is chosen only when no build list lies beside the binary and that
    // folder exists. Otherwise the local path is returned even if it is missing, and
    // sessionOptions reports it. The error_code overloads keep a failed lookup from throwing.
    if (!std::filesystem::exists(dir / "data" / "build.json", ec) && std::filesystem::exists(dir / KELVANE_INSTALL_DATA, ec))
        return (dir / KELVANE_INSTALL_DATA).lexically_normal();
    return dir / "data";
}

std::string versionText(const char* commit) { return std::string("kelvane ") + KELVANE_VERSION + " (commit " + commit + ")"; }

// SDL's own messages join the log instead of the terminal.
void sdlLog(void*, int, SDL_LogPriority priority, const char* message) {
    // Critical messages rank above errors and are logged as errors too; warnings and everything
    // below become info.
    Log::write(priority >= SDL_LOG_PRIORITY_ERROR ? LogLevel::Error : LogLevel::Info, std::string("sdl: ") + message);
}

std::string readFile(const std::string& path, const char* what) {
    std::error_code ec;
    // Opening a folder as a stream can succeed on Linux and fail only when read, so it is ruled
    // out first to give a clear message.
    if (std::filesystem::is_directory(path, ec))
        throw DataError(path + ": cannot read the " + what + " file: it is a folder");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw DataError(path + ": cannot open the " + what + " file");
    try {
        return std::string(std::istreambuf_iterator<char>(in), {});
    } catch (const std::exception& e) {
        throw DataError(path + ": cannot read the " + what + " file (" + e.what() + ")");
    }
}

// Refuses signs, spaces and the empty string. The limit of 12 digits keeps the value within the
// range of std::stoll in screenshotSpec.
bool digitsOnly(const std::string& s) {
    return !s.empty() && s.size() <= 12 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::pair<int, int> windowSize(const std::string& text) {
    // Splits at the first x: "1280x720" gives 1280 and 720, "1280" leaves the height empty, and
    // "1280x720x2" leaves "720x2"; the last two fail the digit test.
    auto x = text.find('x');
    std::string w = text.substr(0, x), h = x == std::string::npos ? "" : text.substr(x + 1);
    if (!digitsOnly(w) || !digitsOnly(h)) throw DataError("--window: expected WIDTHxHEIGHT, got \"" + text + "\"");
    // Twelve digits can exceed an int, so the results are tested for a value before they are
    // compared with the limits.
    auto wi = parseInt(w), hi = parseInt(h);
    if (!wi || !hi || *wi < 1 || *hi < 1 || *wi > 16384 || *hi > 16384)
        throw DataError("--window: expected a size from 1x1 to 16384x16384");
    return {*wi, *hi};
}

// "shot.png@120" → ("shot.png", 120)
std::pair<std::string, long long> screenshotSpec(const std::string& text) {
    auto at = text.rfind('@');
    std::string frame = at == std::string::npos ? "" : text.substr(at + 1);
    if (at == std::string::npos || at == 0 || !digitsOnly(frame))
        throw DataError("--screenshot: expected FILE@FRAME, got \"" + text + "\"");
    return {text.substr(0, at), std::stoll(frame)};
}

SessionOptions sessionOptions(const Options& o, CLI::App& cli) {
    SessionOptions so;
    so.dataDir = o.data.empty() ? defaultDataDir() : std::filesystem::path(o.data);
    so.fps = o.fps;
    const char* env = std::getenv("KELVANE_PREFS");
    so.prefsPath = resolvePrefsPath(o.prefs, env);
    // Only a path the user chose is checked for being some other kind of file. An empty
    // KELVANE_PREFS counts as not set, and the message names the option when both are given.
    if (!o.prefs.empty() || (env && *env)) {
        if (auto why = foreignFileReason(so.prefsPath); !why.empty())
            throw DataError(std::string(o.prefs.empty() ? "KELVANE_PREFS" : "--prefs") + ": " + so.prefsPath + " is " + why +
                            ", not a preference store; it is left as it is");
    }
    // Asks whether the option was given rather than testing its value, so --seed 0 is a real seed
    // and no option leaves the session's own default.
    if (cli.count("--seed")) so.seed = o.seed;
    if (!std::filesystem::is_regular_file(so.dataDir / so.buildList))
        throw DataError((so.dataDir / so.buildList).string() + ": expected the build list of the data folder (--data DIR)");
    return so;
}

// What both front ends share: the trace file, screenshots and the first scene.
struct RunSetup {
    // The session's trace is given a pointer to this stream, so the setup has to outlive the
    // session.
    std::ofstream traceFile;
    std::vector<std::pair<std::string, long long>> shots;
    std::vector<ScriptEvent> script;

    explicit RunSetup(const Options& o) {
        for (auto& s : o.screenshots) shots.push_back(screenshotSpec(s));
        if (!o.trace.empty()) {
            traceFile.open(o.trace, std::ios::trunc);
            if (!traceFile) throw DataError(o.trace + ": cannot write the trace file");
        }
        if (!o.input.empty()) script = parseInputScript(readFile(o.input, "input"), o.input);
    }
    // Meant to be called once, as it moves the script out. The trace and the screenshots are set
    // up before the scene loads, so that loading and the earliest frames are covered; the
    // autopilot comes last, when there is a scene to play.
    void start(Session& session, int scene) {
        if (traceFile.is_open()) session.engine().trace().open(&traceFile);
        for (auto& [path, frame] : shots) session.graphics().requestScreenshot(path, frame);
        session.scenes().loadSceneNow(scene);
        session.play(std::move(script));
        if (autoplay) {
            if (!hooks.startAutoplay) throw DataError("--autoplay: this build has no autopilot");
            hooks.startAutoplay(session);
        }
    }
    bool autoplay = false;
    AppHooks hooks;
    static void end(Session& session, const std::string& reason) {
        session.engine().trace().emit("end", {{"frames", session.frame()}, {"reason", reason}});
    }
};

int runHeadless(const Options& o, SessionOptions so, const AppHooks& hooks) {
    if (!o.window.empty()) std::tie(so.width, so.height) = windowSize(o.window);
    RunSetup setup(o);
    setup.autoplay = o.autoplay;
    setup.hooks = hooks;
    Session session(so);
    setup.start(session, o.scene);
    std::string reason = "frames";
    // A frame count of 0 means no limit. The checks come after the step, so at least one frame
    // runs, and a quit in the last allowed frame is still reported as "quit". If a quit and a
    // signal coincide, the quit is the reason given.
    while (o.frames <= 0 || session.frame() < o.frames) {
        session.step();
        if (session.engine().quitRequested()) {
            reason = "quit";
            break;
        }
        if (auto signal = StopSignals::caught(); !signal.empty()) {
            reason = signal;
            break;
        }
    }
    RunSetup::end(session, reason);
    return 0;
}

int runInWindow(const Options& o, const SessionOptions& so, const AppHooks& hooks) {
    WindowOptions wo;
    if (!o.window.empty()) std::tie(wo.width, wo.height) = windowSize(o.window);
    wo.fullscreen = o.fullscreen;
    wo.title = std::string("Kelvane ") + KELVANE_VERSION;
    wo.frames = o.frames;
    // The callbacks below hold this by reference; it stays alive because runWindowed is called
    // before this function returns.
    RunSetup setup(o);
    setup.autoplay = o.autoplay;
    setup.hooks = hooks;
    return runWindowed(
        so, wo, [&](Session& s) { setup.start(s, o.scene); },
        [&](Session& s, const std::string& reason) { RunSetup::end(s, reason); });
}

}  // namespace

int runApp(int argc, char** argv, const AppHooks& hooks) {
    CLI::App cli{"Kelvane, a one-touch rhythm game"};
    Options o;
    cli.set_version_flag("--version", versionText(hooks.commit));
    cli.add_option("--scene", o.scene, "Build index of the first scene")->check(CLI::NonNegativeNumber);
    cli.add_option("--window", o.window, "Window (or headless screen) size, WIDTHxHEIGHT");
    cli.add_flag("--fullscreen", o.fullscreen, "Start in fullscreen (F11 switches)");
    cli.add_option("--prefs", o.prefs, "Preference store file (:memory: for none)");
    cli.add_option("--data", o.data, "Data folder (default: data/ beside the binary)");
    cli.add_option("--seed", o.seed, "Seed of the random numbers");
    cli.add_flag("--headless", o.headless, "Run without a window or sound card");
    cli.add_option("--frames", o.frames, "Frames to run (default: until the game quits or the window closes)")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--fps", o.fps, "Headless: frames per simulated second")->check(CLI::Range(1.0, 1000.0));
    cli.add_option("--input", o.input, "Input script (frame-stamped pointer and key events)");
    cli.add_option("--trace", o.trace, "Write a JSON-lines trace here");
    cli.add_flag("--autoplay", o.autoplay, "Let the autopilot play");
    cli.add_option("--screenshot", o.screenshots, "Write frame FRAME as a PNG, FILE@FRAME (repeatable)");
    cli.add_flag("--verbose", o.verbose, "Show the diagnostic log on standard error too");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int status = cli.exit(e);
        // --help and --version also arrive as a ParseError, with status 0. Real usage errors all
        // become 2, the same status as bad data.
        return status == 0 ? 0 : 2;
    }
    Log::setVerbose(o.verbose);
    SDL_LogSetOutputFunction(sdlLog, nullptr);
    // Declared outside the try block so that the file is still open when the handlers below log
    // the failure. It comes after parsing, so --help or a mistyped option creates no log.
    std::optional<LogFile> logFile;
    if (auto path = LogFile::defaultPath(std::getenv("XDG_STATE_HOME"), std::getenv("HOME")); !path.empty())
        logFile.emplace(path);
    Log::info(versionText(hooks.commit) + " starting");
    try {
        // Types are registered before any session exists, since loading a scene needs them.
        if (hooks.registerTypes) hooks.registerTypes();
        SessionOptions so = sessionOptions(o, cli);
        // Stays in scope for the whole run: the return value is computed before it is destroyed.
        StopSignals signals;
        return o.headless ? runHeadless(o, so, hooks) : runInWindow(o, so, hooks);
    } catch (const DataError& e) {
        Log::error(e.what());
        return 2;
    } catch (const std::exception& e) {
        Log::error(std::string("internal error: ") + e.what());
        return 1;
    }
}

}  // namespace kv
