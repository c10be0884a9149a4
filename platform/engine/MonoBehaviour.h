#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"

namespace engine {

class Collider2D;

// A scripted component: the engine calls its life-cycle methods in its order
// (Awake, OnEnable, Start before the first update, FixedUpdate, Update,
// LateUpdate, OnDisable, OnDestroy) and runs its routines.
class MonoBehaviour : public Behaviour {
public:
    ~MonoBehaviour() override;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}

    // Runs the routine's first step at once, inside this call. A component that
    // is disabled or inactive starts nothing and returns no handle.
    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(Coroutine handle);
    void StopAllCoroutines();

protected:
    MonoBehaviour() = default;
    // A copy starts a fresh life: no routines, not awoken, not started.
    MonoBehaviour(const MonoBehaviour& other) : Behaviour(other), _callbacks(other._callbacks) {}

private:
    friend class Engine;
    friend class GameObject;
    friend class RoutineScheduler;

    void EnabledChanged() final;

    detail::RoutineRun* _lastRun = nullptr;  // its runs, linked from the last started
    std::size_t _engineSlot = 0;
    std::uint64_t _creation = 0;  // the engine's creation order
    std::uint8_t _callbacks = 0xFF;
    bool _inPhases = false;
    bool _registered = false;
    bool _awoken = false;
    bool _started = false;
    bool _enableCalled = false;
    bool _pendingStart = false;
};

namespace detail {
inline constexpr std::uint8_t CallsFixedUpdate = 1 << 0;
inline constexpr std::uint8_t CallsUpdate = 1 << 1;
inline constexpr std::uint8_t CallsLateUpdate = 1 << 2;

// Which frame callbacks a type overrides, so the frame loop skips the rest. A
// callback redeclared out of reach counts as overridden.
template <class T>
constexpr std::uint8_t FrameCallbackMask() {
    using Plain = void (MonoBehaviour::*)();
    std::uint8_t mask = 0;
    if constexpr (!requires { &T::FixedUpdate; }) mask |= CallsFixedUpdate;
    else if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), Plain>) mask |= CallsFixedUpdate;
    if constexpr (!requires { &T::Update; }) mask |= CallsUpdate;
    else if constexpr (!std::is_same_v<decltype(&T::Update), Plain>) mask |= CallsUpdate;
    if constexpr (!requires { &T::LateUpdate; }) mask |= CallsLateUpdate;
    else if constexpr (!std::is_same_v<decltype(&T::LateUpdate), Plain>) mask |= CallsLateUpdate;
    return mask;
}
}  // namespace detail

}  // namespace engine
