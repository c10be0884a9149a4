#pragma once

#include <cstdint>

namespace engine {

class Engine;

// Waits and delays are given in float seconds while the clocks add float frame
// times; a point in time counts as reached within this much.
inline constexpr double TimeTolerance = 1e-5;

// Frame and physics time, read by game code as the engine's statics. Only the
// engine's frame loop advances it. Inside a physics step, deltaTime is the
// fixed step and time is the physics clock, as the game expects.
class Time {
public:
    static float deltaTime();
    // The frame time smoothed over recent frames (an exponential average, SmoothingWeight of
    // each new frame), scaled as deltaTime is: 0 while the time scale is 0. The first frame
    // of an engine takes its own time.
    static float smoothDeltaTime();
    static float unscaledDeltaTime();
    static float time();
    static float unscaledTime();
    static float fixedDeltaTime();
    static float fixedTime();
    static float timeScale();
    static float maximumDeltaTime();
    static float realtimeSinceStartup();
    static int frameCount();
    static bool inFixedTimeStep();

    static void SetTimeScale(float scale);
    static void SetFixedDeltaTime(float seconds);
    static void SetMaximumDeltaTime(float seconds);

    // Double-precision clocks for the engine's own bookkeeping.
    static double TimeAsDouble();
    static double RealtimeAsDouble();

    static constexpr float SmoothingWeight = 0.2f;

private:
    friend class Engine;
    struct State {
        double time = 0.0;
        double unscaledTime = 0.0;
        double fixedTime = 0.0;
        double realtime = 0.0;
        float deltaTime = 0.0f;
        float unscaledDeltaTime = 0.0f;
        float smoothDeltaTime = 0.0f;
        float fixedDeltaTime = 0.02f;
        float timeScale = 1.0f;
        float maximumDeltaTime = 1.0f / 3.0f;
        int frameCount = 0;
        bool inFixedStep = false;
    };
    static State _state;
};

}  // namespace engine
