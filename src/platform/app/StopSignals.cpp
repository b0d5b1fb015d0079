#include "platform/app/StopSignals.h"

#include <csignal>

namespace kv {
namespace {

// A signal handler can only leave a flag; the frame loop reads it.
volatile std::sig_atomic_t arrived = 0;

extern "C" void onStop(int signal) { arrived = signal; }

constexpr int kSignals[2] = {SIGTERM, SIGINT};

}  // namespace

StopSignals::StopSignals() {
    arrived = 0;
    struct sigaction action {};
    action.sa_handler = onStop;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < 2; ++i) sigaction(kSignals[i], &action, &previous_[i]);
}

StopSignals::~StopSignals() {
    for (int i = 0; i < 2; ++i) sigaction(kSignals[i], &previous_[i], nullptr);
}

std::string StopSignals::caught() {
    switch (arrived) {
        case SIGTERM: return "SIGTERM";
        case SIGINT: return "SIGINT";
        default: return {};
    }
}

}  // namespace kv
