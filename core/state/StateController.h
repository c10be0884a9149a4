#pragma once

#include <concepts>
#include <stdexcept>
#include <typeinfo>

namespace glimvale {

// A state of one of the game's state machines.
class IState {
public:
    virtual ~IState() = default;
    virtual void EnterState() = 0;
    virtual void ExitState() = 0;
    virtual void UpdateState() = 0;
};

template <class T>
class IStateController {
public:
    virtual ~IStateController() = default;
    virtual T* CurrentState() const = 0;
    virtual void Initialize(T* state) = 0;
    virtual void UpdateState() = 0;
    virtual void ChangeState(T* newState) = 0;
};

// The shared base of the board, game, touch and item state machines. The owner
// calls UpdateState; states (and event handlers) call ChangeState. States are
// owned by the concrete controller.
template <class T>
    requires std::derived_from<T, IState>
class StateController : public IStateController<T> {
public:
    T* CurrentState() const final { return _currentState; }

    void Initialize(T* state) final {
        if (_initialized) throw std::logic_error("State controller is already initialized!");
        RequireState(state);
        _currentState = state;
        state->EnterState();
        _initialized = true;
    }

    void UpdateState() final {
        if (!_initialized) throw std::logic_error("StateController not initialized!");
        _currentState->UpdateState();
    }

    // A change before Initialize, or to the current state object, does nothing.
    // The current state is replaced before the new one is entered, so an
    // EnterState may change state again.
    void ChangeState(T* newState) override {
        if (!_currentState) return;
        RequireState(newState);
        if (newState == _currentState) return;
        _currentState->ExitState();
        _currentState = newState;
        newState->EnterState();
    }

    // Releases the states and the controller's event subscriptions.
    virtual void Dispose() = 0;

    // True when the current state's class is exactly S (a subclass does not count).
    template <class S>
    bool CurrentStateIs() const {
        return _currentState && typeid(*_currentState) == typeid(S);
    }

protected:
    void SetCurrentState(T* state) { _currentState = state; }
    // Back to before Initialize, so the machine can be started again.
    void Uninitialize() {
        _currentState = nullptr;
        _initialized = false;
    }

private:
    // An absent state is refused before the current one is left.
    static void RequireState(const T* state) {
        if (!state) throw std::invalid_argument("Value cannot be null. (Parameter 'newState')");
    }

    T* _currentState = nullptr;
    bool _initialized = false;
};

}  // namespace glimvale
