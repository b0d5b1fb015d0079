#pragma once
// The fixed-step accumulator: how many physics steps a frame of `delta` seconds runs, and how far
// the frame has come towards the next step. The engine keeps one; look-ahead code copies it to
// predict which later frames get a step, so the two can never disagree.
#include <algorithm>

namespace kv {

struct FixedStepClock {
    static constexpr double kTolerance = 1e-9;  // so that N frames of exactly one step give N steps

    double accumulator = 0;

    // Adds `delta` and takes out the steps it completes, at most `maxDelta` worth; the rest is dropped.
    int advance(double delta, double step, double maxDelta) {
        const int maxSteps = static_cast<int>(maxDelta / step + 1e-6);
        accumulator += delta;
        int steps = 0;
        while (accumulator + kTolerance >= step && steps < maxSteps) {
            accumulator -= step;
            ++steps;
        }
        if (steps == maxSteps && accumulator >= step) accumulator = 0;
        accumulator = std::max(0.0, accumulator);
        return steps;
    }

    // 0 just after a step, towards 1 just before the next: where drawing sits between two steps.
    float alpha(double step) const { return static_cast<float>(std::clamp(accumulator / step, 0.0, 1.0)); }
};

}  // namespace kv
