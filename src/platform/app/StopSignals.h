#pragma once
// SIGTERM and SIGINT end a run between frames instead of at once: a save in progress completes, the
// store closes, and the trace ends with the signal's name as the reason. One lives for the run.
#include <signal.h>

#include <string>

namespace kv {

class StopSignals {
public:
    StopSignals();   // takes over both signals
    ~StopSignals();  // gives them back
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // "SIGTERM" or "SIGINT" once one has arrived, else empty.
    static std::string caught();

private:
    struct sigaction previous_[2];
};

}  // namespace kv
