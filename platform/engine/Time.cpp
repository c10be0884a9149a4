/*
 * Reads and clamps the one static clock state that all callers share, keeping the clocks as
 * doubles and narrowing them to float on return.
 */
#include "platform/engine/Time.h"

#include <algorithm>

namespace engine {

Time::State Time::_state;

float Time::deltaTime() { return _state.inFixedStep ? _state.fixedDeltaTime : _state.deltaTime; }
float Time::smoothDeltaTime() { return _state.smoothDeltaTime; }
float Time::unscaledDeltaTime() { return _state.unscaledDeltaTime; }
// Near 65536 seconds neighbouring floats lie about 0.008 apart, so a long run loses precision
// here; TimeAsDouble picks its clock the same way without that loss.
float Time::time() {
    return static_cast<float>(_state.inFixedStep ? _state.fixedTime : _state.time);
}
float Time::unscaledTime() { return static_cast<float>(_state.unscaledTime); }
float Time::fixedDeltaTime() { return _state.fixedDeltaTime; }
float Time::fixedTime() { return static_cast<float>(_state.fixedTime); }
float Time::timeScale() { return _state.timeScale; }
float Time::maximumDeltaTime() { return _state.maximumDeltaTime; }
float Time::realtimeSinceStartup() { return static_cast<float>(_state.realtime); }
int Time::frameCount() { return _state.frameCount; }
bool Time::inFixedTimeStep() { return _state.inFixedStep; }
double Time::TimeAsDouble() { return _state.inFixedStep ? _state.fixedTime : _state.time; }
double Time::RealtimeAsDouble() { return _state.realtime; }

// A negative scale is stored as 0.
void Time::SetTimeScale(float scale) { _state.timeScale = std::max(0.0f, scale); }
void Time::SetFixedDeltaTime(float seconds) { _state.fixedDeltaTime = std::max(0.0001f, seconds); }
void Time::SetMaximumDeltaTime(float seconds) {
    // The current fixed step is the floor, so set that one first: with a step of 0.02, asking for
    // 0.01 stores 0.02.
    _state.maximumDeltaTime = std::max(_state.fixedDeltaTime, seconds);
}

}  // namespace engine
