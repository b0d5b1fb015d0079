// Main-thread CPU time of a windowed frame (thread CPU clock, so waiting on vsync does not count):
// world 1 as the autopilot plays it, and world 1 with all 205 of its steps standing on screen; and
// of the frames from a restart to the next press the game takes.
// Reports the median and the 99th percentile in milliseconds. Needs a display: run it under
// xvfb-run (bench/whole_process.sh does). The sound goes to SDL's dummy driver.
//
// With KELVANE_FRAME_SHOTS=DIR the sound runs on the simulated clock instead, so every run draws the
// same frames, and each benchmark writes its last frame as DIR/autoplayed.png or DIR/all-blocks.png from the window's own
// pixels: compare the windowed picture of two builds with it.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/GameTypes.h"
#include "game/autoplay/Autopilot.h"
#include "game/run/GameManager.h"
#include "game/run/Obstacle.h"
#include "game/run/UIManager.h"
#include "platform/app/Session.h"
#include "platform/core/Log.h"

namespace {

std::filesystem::path dataDir() {
    if (const char* d = std::getenv("KELVANE_DATA_DIR")) return d;
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "data";
}

double threadMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

const char* shotDir() { return std::getenv("KELVANE_FRAME_SHOTS"); }

// A 450 x 800 window (the yardstick's) with the game in it.
struct Windowed {
    SDL_Window* window = nullptr;
    std::unique_ptr<kv::Session> session;

    Windowed() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return;
        window = SDL_CreateWindow("bench", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 450, 800,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window) return;
        kv::SessionOptions o;
        o.dataDir = dataDir();
        o.seed = 1;
        o.window = window;
        o.headless = shotDir() == nullptr;
        session = std::make_unique<kv::Session>(o);
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        session->engine().input().setScreenSize(w, h);
    }
    ~Windowed() {
        session.reset();
        kv::Log::setStderr(true);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    void pump() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {}
    }
};

// World 1 in the window, the game's types registered and the log kept off the terminal; null, the
// benchmark skipped, without a display.
std::unique_ptr<Windowed> world1(benchmark::State& state) {
    registerGameTypes();
    kv::Log::setStderr(false);
    auto w = std::make_unique<Windowed>();
    if (!w->session) {
        state.SkipWithError("no display (run under xvfb-run)");
        return nullptr;
    }
    w->session->scenes().loadSceneNow(5);
    return w;
}

void measure(benchmark::State& state, Windowed& w, const char* name) {
    std::vector<double> ms;
    const auto last = static_cast<long long>(state.max_iterations) - 1;
    if (const char* dir = shotDir())
        w.session->graphics().requestScreenshot(std::string(dir) + "/" + name + ".png",
                                                w.session->engine().time().frameCount + last);
    for (auto _ : state) {
        double t0 = threadMs();
        w.pump();
        w.session->step();
        ms.push_back(threadMs() - t0);
    }
    std::sort(ms.begin(), ms.end());
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["objects"] = static_cast<double>(w.session->engine().objects().size());
}

void BM_WindowedWorld1Autoplayed(benchmark::State& state) {
    auto world = world1(state);
    if (!world) return;
    Windowed& w = *world;
    autoplay::startAutoplay(*w.session);
    for (int i = 0; i < 60; ++i) w.session->step();
    measure(state, w, "autoplayed");
}
BENCHMARK(BM_WindowedWorld1Autoplayed)->Iterations(3000)->Unit(benchmark::kMicrosecond);

// Every step of the chart at once, standing still across the field from its bottom to its top.
void BM_WindowedWorld1AllBlocksOnScreen(benchmark::State& state) {
    auto world = world1(state);
    if (!world) return;
    Windowed& w = *world;
    w.session->step();
    auto& engine = w.session->engine();
    auto& run = *engine.findObjectOfType<GameManager>();
    float y = -9, dy = 20.0f / static_cast<float>(run.obstaclePrefabs.size());
    for (const kv::Template& t : run.obstaclePrefabs) {
        auto& block = engine.instantiate(*t.root, kv::Vec3{0, y, 0});
        block.getComponent<Obstacle>()->speed = 0;
        y += dy;
    }
    for (int i = 0; i < 10; ++i) w.session->step();
    measure(state, w, "all-blocks");
}
BENCHMARK(BM_WindowedWorld1AllBlocksOnScreen)->Iterations(600)->Unit(benchmark::kMicrosecond);

// Restart to the next accepted press: a run is started with a tap and ended by the game over that
// a collision would call; R restarts it (as the restart button would), and a tap two frames later
// (the pointer is up for the frame between, as a player's would be) starts the next run. Measured
// is the main-thread CPU of the frame that handles R plus that of the frame whose input step takes
// the tap and starts the run; `frames` counts the frames from R to that one (3 when the game takes
// the first tap). The frames of the runs themselves are not measured.
void BM_WindowedWorld1RestartToNextPress(benchmark::State& state) {
    auto world = world1(state);
    if (!world) return;
    Windowed& w = *world;
    for (int i = 0; i < 30; ++i) w.session->step();
    auto& engine = w.session->engine();
    auto& in = engine.input();
    const kv::Vec2 field{std::round(in.screenWidth() * 0.25f), std::round(in.screenHeight() * 0.3f)};
    auto* run = engine.findObjectOfType<GameManager>();
    UIManager* ui = run ? run->uIManager.get() : nullptr;
    if (!ui) {
        state.SkipWithError("world 1 has no run controller");
        return;
    }
    auto timedStep = [&] {
        const double t0 = threadMs();
        w.pump();
        w.session->step();
        return threadMs() - t0;
    };
    std::vector<double> total, restart;
    int frames = 0;
    for (auto _ : state) {
        in.queue({kv::InputEvent::Down, field, {}});
        for (int i = 0; i < 20; ++i) {
            w.session->step();
            if (i == 0) in.queue({kv::InputEvent::Up, {}, {}});
        }
        if (ui->gameState != GameState::PLAYING) {
            state.SkipWithError("the tap did not start a run");
            break;
        }
        run->GameOver();
        for (int i = 0; i < 60; ++i) w.session->step();  // the autopilot's wait on the game-over panel
        in.queue({kv::InputEvent::KeyDown, {}, "R"});
        const double r = timedStep();
        in.queue({kv::InputEvent::KeyUp, {}, "R"});
        double t = r;
        int n = 1;
        for (; ui->gameState != GameState::PLAYING && n < 120; n += 2) {
            w.session->step();  // the pointer is up
            in.queue({kv::InputEvent::Down, field, {}});
            t += timedStep();
            in.queue({kv::InputEvent::Up, {}, {}});
        }
        w.session->step();
        if (ui->gameState != GameState::PLAYING) {
            state.SkipWithError("no press was taken within 120 frames of the restart");
            break;
        }
        restart.push_back(r);
        total.push_back(t);
        frames += n;
    }
    if (total.empty()) return;
    auto pct = [](std::vector<double>& v, int p) {
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, v.size() * static_cast<std::size_t>(p) / 100)];
    };
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(total.size());
    state.counters["restart_p99_ms"] = pct(restart, 99);
    state.counters["p50_ms"] = pct(total, 50);
    state.counters["p99_ms"] = pct(total, 99);
}
BENCHMARK(BM_WindowedWorld1RestartToNextPress)->Iterations(40)->Unit(benchmark::kMicrosecond);

}  // namespace
