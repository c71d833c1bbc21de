#pragma once
// Engine time, as components read it. The values belong to the running engine and change once per
// frame, at its start.
namespace engine {

class Time {
public:
    // Scaled seconds since the engine started, and the scaled length of this frame.
    static float time();
    static float deltaTime();
    // Seconds as the wall clock (or the fixed step) counts them, ignoring the time scale.
    static float unscaledTime();
    static float unscaledDeltaTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static long frameCount();
    // Seconds since the engine started, real even under a fixed step; for diagnostics only.
    static double realtimeSinceStartup();
};

struct TimeState {
    double time = 0.0;
    double unscaledTime = 0.0;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    long frameCount = 0;
};

}  // namespace engine
