/*
 * Runs coroutines as scheduler entries that are resumed when their wait is over. start runs a
 * routine up to its first wait; Wait::await_suspend then records the innermost coroutine and its
 * due time in the current entry, and resumeDue compares that with the clock and calls run again.
 * Stopping marks an entry and frees its frame, or leaves that to run if the routine is executing;
 * sweep drops the entry later.
 */
#include "platform/core/Routine.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace kv {
namespace {
RoutineEntry* g_current = nullptr;   // the routine being resumed on the main thread
const RoutineClock* g_clock = nullptr;
}  // namespace

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    // Returning the parent's handle resumes it directly when an awaited routine ends. A top
    // routine has no parent, and the no-op handle returns control to Scheduler::run.
    if (auto c = h.promise().continuation) return c;
    return std::noop_coroutine();
}

void Wait::await_suspend(std::coroutine_handle<> h) const {
    RoutineEntry* e = Scheduler::current();
    if (!e) throw std::logic_error("a routine waited outside the scheduler; start it with startRoutine");
    // The leaf may be an awaited child, so resuming continues there and not at the top routine.
    e->leaf = h;
    e->wait = kind;
    e->frame = g_clock->frame;
    // At game time 10, waitSeconds(2) and waitUntilGameTime(12) both store 12.
    if (kind == WaitKind::Scaled) e->until = absolute ? seconds : g_clock->gameTime + seconds;
    if (kind == WaitKind::Real) e->until = g_clock->realTime + seconds;
}

double currentGameTime() { return g_clock ? g_clock->gameTime : 0; }

bool RoutineHandle::running() const {
    auto e = entry_.lock();
    return e && !e->stopped;
}

RoutineEntry* Scheduler::current() { return g_current; }

Scheduler::~Scheduler() {
    // Frees the frames even if a shared_ptr from RoutineHandle::entry() outlives the scheduler.
    for (auto& e : entries_) e->top.reset();
}

RoutineHandle Scheduler::start(Routine routine, Component* owner, std::string name, bool isInvoke) {
    auto e = std::make_shared<RoutineEntry>();
    e->owner = owner;
    e->name = std::move(name);
    e->isInvoke = isInvoke;
    e->top = std::move(routine);
    entries_.push_back(e);
    // Runs before start returns, so the handle may already report an ended routine.
    run(*e, e->top.handle());
    return RoutineHandle(e);
}

void Scheduler::run(RoutineEntry& e, std::coroutine_handle<> h) {
    // Saved and restored because a routine can start another, which nests run inside h.resume().
    RoutineEntry* saved = g_current;
    const RoutineClock* savedClock = g_clock;
    g_current = &e;
    g_clock = &clock_;
    e.running = true;
    h.resume();
    e.running = false;
    g_current = saved;
    g_clock = savedClock;
    // The frame still exists here even after a stop, since finish keeps it while `running` is set.
    // A child's exception is rethrown in its parent, so checking the top one is enough.
    auto top = e.top.handle();
    if (top && top.done()) {
        if (auto ex = top.promise().exception) {
            try {
                std::rethrow_exception(ex);
            } catch (const std::exception& err) {
                std::string where = e.owner ? "'" + e.owner->gameObject().name() + "' " + e.owner->typeName() : "engine";
                Log::error("core: routine " + (e.name.empty() ? std::string("(unnamed)") : e.name) + " of " +
                           where + " failed: " + err.what());
            }
        }
        e.stopped = true;
    }
    if (e.stopped) finish(e);
}

// May be called twice for an entry: first by a stop during the run, then by run itself, which
// frees the frame.
void Scheduler::finish(RoutineEntry& e) {
    e.stopped = true;
    if (!e.running) e.top.reset();
}

void Scheduler::stop(const std::shared_ptr<RoutineEntry>& entry) {
    if (entry) finish(*entry);
}

void Scheduler::stopByName(const Component* owner, const std::string& name, bool invokes) {
    for (auto& e : entries_)
        if (e->owner == owner && !e->stopped && e->isInvoke == invokes && e->name == name) {
            finish(*e);
            if (!invokes) return;  // a routine name stops the first; an invoke name cancels them all
        }
}

void Scheduler::stopAll(const Component* owner, Which which) {
    // Entries are marked, not erased, so the loop's iterators hold.
    for (auto& e : entries_)
        if (e->owner == owner && (which == Which::All || e->isInvoke == (which == Which::Invokes))) finish(*e);
}

bool Scheduler::has(const Component* owner, const std::string& name, bool invokes) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](auto& e) {
        return e->owner == owner && !e->stopped && e->isInvoke == invokes && e->name == name;
    });
}

void Scheduler::resumeDue() {
    // Absorbs rounding in summed clocks: ten steps of 0.1 make 0.9999999999999999, which must
    // count as 1.
    constexpr double kTolerance = 1e-6;
    // Fixed before the loop, so routines appended by a resumed one are not visited in this pass.
    size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        auto e = entries_[i];  // keep it alive across the resume
        // A wait begun in frame 10 resumes in frame 11 at the earliest, even for zero seconds.
        if (e->stopped || !e->leaf || clock_.frame <= e->frame) continue;
        bool due = e->wait == WaitKind::Frame ||
                   (e->wait == WaitKind::Scaled && clock_.gameTime + kTolerance >= e->until) ||
                   (e->wait == WaitKind::Real && clock_.realTime + kTolerance >= e->until);
        if (due) run(*e, e->leaf);
    }
    sweep();
}

void Scheduler::sweep() {
    // A stopped entry that is still running stays until run has freed its frame.
    std::erase_if(entries_, [](auto& e) { return e->stopped && !e->running; });
}

}  // namespace kv
