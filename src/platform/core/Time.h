#pragma once
// The engine's clocks, set at the start of every frame. Components read these, never the wall clock.
namespace kv {

struct Time {
    float deltaTime = 0;          // scaled; equals fixedDeltaTime inside fixed steps
    float unscaledDeltaTime = 0;  // real frame time, capped at maximumDeltaTime
    float smoothDeltaTime = 0;    // mean of the last frames' real times, times the time scale
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    float timeScale = 1;  // set through Engine::setTimeScale; negatives are ignored
    double time = 0;      // game time (scaled)
    double realtimeSinceStartup = 0;
    int targetFrameRate = -1;  // -1: as fast as the display allows
    long long frameCount = 0;  // the number of the frame being run, from 0
    bool inFixedStep = false;
};

}  // namespace kv
