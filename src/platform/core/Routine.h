#pragma once
// Timed routines: C++20 coroutines owned by the component that started them.
//
//     kv::Routine Spawner::loop() {
//         while (true) { spawnOne(); co_await kv::waitRealSeconds(0.5f); }
//     }
//     startRoutine(loop(), "loop");
//
// A routine waits a frame, scaled seconds (they stand still at time scale 0) or real seconds, and may
// co_await another Routine to run it to its end first. The scheduler resumes routines at one point of
// the frame, after the per-frame callbacks. Stopping a routine while it runs lets it reach its next
// wait, then ends it.
#include <coroutine>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kv {

class Component;

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };
    struct promise_type {
        std::coroutine_handle<> continuation;
        std::exception_ptr exception;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }
    };

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() { reset(); }
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle handle() const { return h_; }

    // Awaiting a routine runs it now, as part of the awaiting one, until it ends.
    struct Awaiter {
        Handle child;
        bool await_ready() { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) {
            child.promise().continuation = parent;
            return child;
        }
        void await_resume() {
            if (child && child.promise().exception) std::rethrow_exception(child.promise().exception);
        }
    };
    Awaiter operator co_await() & { return {h_}; }
    Awaiter operator co_await() && { return {h_}; }

private:
    Handle h_;
};

enum class WaitKind { Frame, Scaled, Real };

// The awaitables.
struct Wait {
    WaitKind kind;
    double seconds;
    bool absolute = false;  // `seconds` is a point of game time, not a span
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};
inline Wait nextFrame() { return {WaitKind::Frame, 0}; }
inline Wait waitSeconds(double s) { return {WaitKind::Scaled, s}; }
inline Wait waitRealSeconds(double s) { return {WaitKind::Real, s}; }
// Until game time reaches `t`: schedules that must not drift by a frame each round.
inline Wait waitUntilGameTime(double t) { return {WaitKind::Scaled, t, true}; }
double currentGameTime();  // inside a routine

struct RoutineEntry;

// A handle to a started routine; empty once it has ended or been stopped.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineEntry> e) : entry_(std::move(e)) {}
    bool running() const;
    std::shared_ptr<RoutineEntry> entry() const { return entry_.lock(); }

private:
    std::weak_ptr<RoutineEntry> entry_;
};

struct RoutineEntry {
    Component* owner = nullptr;  // null for engine-owned schedules (delayed destruction)
    std::string name;
    bool isInvoke = false;  // invokes outlive deactivation; only cancel and destruction end them
    Routine top;
    std::coroutine_handle<> leaf;
    WaitKind wait = WaitKind::Frame;
    double until = 0;
    long long frame = 0;
    bool running = false;
    bool stopped = false;
};

// The clocks the scheduler compares waits against.
struct RoutineClock {
    long long frame = 0;
    double gameTime = 0;
    double realTime = 0;
};

class Scheduler {
public:
    explicit Scheduler(const RoutineClock& clock) : clock_(clock) {}
    ~Scheduler();

    RoutineHandle start(Routine routine, Component* owner, std::string name, bool isInvoke = false);
    void stop(const std::shared_ptr<RoutineEntry>& entry);
    void stopByName(const Component* owner, const std::string& name, bool invokes);
    enum class Which { Routines, Invokes, All };
    void stopAll(const Component* owner, Which which);
    bool has(const Component* owner, const std::string& name, bool invokes) const;
    // Resumes every routine whose wait has passed. Routines started meanwhile wait for the next frame.
    void resumeDue();
    size_t count() const { return entries_.size(); }

    // The entry being run, for the awaitables.
    static RoutineEntry* current();

private:
    void run(RoutineEntry& e, std::coroutine_handle<> h);
    void finish(RoutineEntry& e);
    void sweep();

    const RoutineClock& clock_;
    std::vector<std::shared_ptr<RoutineEntry>> entries_;
};

}  // namespace kv
