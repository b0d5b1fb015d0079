/*
 * Runs a session inside an SDL window. Once the window and session are up, a loop pumps the
 * waiting SDL events, looks for a reason to stop, steps the session by the time that has passed,
 * and sleeps off the rest of the frame if vsync does not pace it. Mouse, touch and key events are
 * translated to the engine's form and queued on its input before the step. The window must outlive
 * the session that draws into it.
 */
#include "platform/app/Window.h"

#include <SDL.h>


#include "platform/app/StopSignals.h"
#include "platform/core/Log.h"

namespace kv {
namespace {

// An empty name means the key is not passed on. Letters become capitals whether or not Shift is
// held: SDLK_c is two past SDLK_a, which gives "C".
std::string keyName(SDL_Keycode key) {
    switch (key) {
        case SDLK_LEFT: return "Left";
        case SDLK_RIGHT: return "Right";
        case SDLK_UP: return "Up";
        case SDLK_DOWN: return "Down";
        case SDLK_ESCAPE: return "Escape";
        case SDLK_SPACE: return "Space";
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return "Return";
        case SDLK_TAB: return (SDL_GetModState() & KMOD_SHIFT) ? "BackTab" : "Tab";
        default: break;
    }
    if (key >= SDLK_a && key <= SDLK_z) return std::string(1, static_cast<char>('A' + (key - SDLK_a)));
    return {};
}

class Front {
public:
    // The session starts with the size from its options; the real output size replaces it here,
    // before the first event is pumped.
    Front(SDL_Window* window, Session& session) : window_(window), session_(session) { resized(); }

    // Window points to the engine's pixels: x from the left edge, y from the bottom edge.
    Vec2 toPixels(float x, float y) const {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        PixelSize out = session_.graphics().screen();
        // Window points and output pixels differ on high-DPI screens. With a 450 x 800 window and
        // a 900 x 1600 output both factors are 2, so the point (100, 200) becomes (200, 1200). The
        // max keeps a size of zero from dividing by zero.
        float sx = static_cast<float>(out.w) / static_cast<float>(std::max(ww, 1));
        float sy = static_cast<float>(out.h) / static_cast<float>(std::max(wh, 1));
        return {x * sx, static_cast<float>(out.h) - y * sy};
    }

    void resized() {
        PixelSize out = session_.graphics().screen();
        session_.engine().input().setScreenSize(out.w, out.h);
    }

    // False when the window was closed.
    bool pump() {
        Input& in = session_.engine().input();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT: return false;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                    in.queue({e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Down : InputEvent::Up,
                              toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), {}});
                    break;
                case SDL_MOUSEMOTION:
                    if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                    in.queue({InputEvent::Move, toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)), {}});
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP: finger(e.tfinger, e.type); break;
                case SDL_KEYDOWN:
                    // Holding a key makes SDL repeat it; the game gets one KeyDown per press.
                    if (e.key.repeat) break;
                    if (e.key.keysym.sym == SDLK_F11) {
                        bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                        break;
                    }
                    if (auto name = keyName(e.key.keysym.sym); !name.empty()) in.queue({InputEvent::KeyDown, {}, name});
                    break;
                case SDL_KEYUP:
                    if (e.key.keysym.sym == SDLK_TAB) {  // Shift may have been let go first
                        // Both names are released, because the state of Shift now does not tell
                        // which name the press was given.
                        in.queue({InputEvent::KeyUp, {}, "Tab"});
                        in.queue({InputEvent::KeyUp, {}, "BackTab"});
                    } else if (auto name = keyName(e.key.keysym.sym); !name.empty()) {
                        in.queue({InputEvent::KeyUp, {}, name});
                    }
                    break;
                case SDL_WINDOWEVENT: window(e.window.event); break;
                default: break;
            }
        }
        return true;
    }

private:
    void finger(const SDL_TouchFingerEvent& f, Uint32 type) {
        // Only the first touch steers; a second finger is ignored until the first lifts.
        if (type == SDL_FINGERDOWN && touching_) return;
        if (type != SDL_FINGERDOWN && (!touching_ || f.fingerId != finger_)) return;
        PixelSize out = session_.graphics().screen();
        // Touch positions are fractions of the window with y pointing down: y 0.25 on a height of
        // 1600 becomes 1200.
        Vec2 at{f.x * static_cast<float>(out.w), (1.0f - f.y) * static_cast<float>(out.h)};
        Input& in = session_.engine().input();
        if (type == SDL_FINGERDOWN) {
            touching_ = true;
            finger_ = f.fingerId;
            in.queue({InputEvent::Down, at, {}});
        } else if (type == SDL_FINGERMOTION) {
            in.queue({InputEvent::Move, at, {}});
        } else {
            touching_ = false;
            // The pointer is first brought to the place of the lift, so the release does not
            // happen at an older position.
            in.queue({InputEvent::Move, at, {}});
            in.queue({InputEvent::Up, at, {}});
        }
    }

    void window(Uint8 event) {
        switch (event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED: resized(); break;
            // Minimizing can bring a focus loss as well, so the engine may be told the same state
            // twice.
            case SDL_WINDOWEVENT_FOCUS_LOST:
            case SDL_WINDOWEVENT_MINIMIZED: session_.engine().applicationFocus(false); break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
            case SDL_WINDOWEVENT_RESTORED: session_.engine().applicationFocus(true); break;
            default: break;
        }
    }

    SDL_Window* window_;
    Session& session_;
    bool touching_ = false;
    SDL_FingerID finger_ = 0;
};

}  // namespace

int runWindowed(SessionOptions options, const WindowOptions& w, const std::function<void(Session&)>& start,
                const std::function<void(Session&, const std::string& reason)>& stop) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // StopSignals has them, and tells them from a close
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::error(std::string("cannot open a window (") + SDL_GetError() + "); run with --headless for a run without one");
        return 2;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (w.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    SDL_Window* window = SDL_CreateWindow(w.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w.width, w.height, flags);
    if (!window) {
        Log::error(std::string("cannot open a window (") + SDL_GetError() + "); run with --headless for a run without one");
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return 2;
    }
    {
        // A set window makes the session create a WindowRenderDevice, which the cast to that type
        // below relies on.
        options.window = window;
        options.headless = false;  // a real sound device
        // The enclosing block ends the session, and its renderer with it, before the window is
        // destroyed.
        Session session(options);
        Front front(window, session);
        start(session);
        bool vsync = dynamic_cast<WindowRenderDevice&>(session.graphics().device()).vsync();
        Uint64 freq = SDL_GetPerformanceFrequency();
        // The clock starts after start has run, so the time to load the first scene is not part of
        // the first delta.
        Uint64 last = SDL_GetPerformanceCounter();
        std::string reason;
        for (;;) {
            // The first match wins: a closed window is reported as "closed" even if the game quit
            // in the same frame. The checks come before the step, so with a limit of 3 no step is
            // made once the frame count is 3.
            if (!front.pump()) reason = "closed";
            else if (session.engine().quitRequested()) reason = "quit";
            else if (w.frames > 0 && session.frame() >= w.frames) reason = "frames";
            else reason = StopSignals::caught();
            if (!reason.empty()) break;
            Uint64 now = SDL_GetPerformanceCounter();
            double delta = static_cast<double>(now - last) / static_cast<double>(freq);
            last = now;
            session.step(delta);
            if (!vsync) {  // pace to the target rate ourselves
                int rate = session.engine().time().targetFrameRate;
                // A target of zero or less falls back to 60. At 60 a frame lasts 16.67 ms; if the
                // step took 5 ms, 11.67 remain and the cast makes it a sleep of 11.
                double frame = 1.0 / (rate > 0 ? rate : 60);
                double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / static_cast<double>(freq);
                if (spent < frame) SDL_Delay(static_cast<Uint32>((frame - spent) * 1000));
            }
        }
        stop(session, reason);
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return 0;
}

}  // namespace kv
