/*
 * Plays a controller's state machine for one object. The controller is shared and read-only; what
 * differs per animator is kept here: the parameter values, the current state's index and the time
 * spent in it. Setters change values by index, and the per-frame update then advances the time and
 * takes at most one transition whose conditions hold. Starting, playing a state by name and taking
 * a transition all go through Enter, which tells the state's behaviours. Those behaviours may call
 * back into the animator, so the fields are brought up to date before they run.
 */
#include "platform/presentation/Animator.h"

#include <cmath>

#include "platform/engine/Debug.h"
#include "platform/engine/Format.h"
#include "platform/engine/Time.h"

namespace engine {
namespace {

// A key made from a hash carries no name, so messages show it as "#" and the number.
std::string Describe(AnimatorKey key) {
    return key.name().empty() ? Format("#{0}", key.hash()) : std::string(key.name());
}

// A state with no length counts as played through, which also avoids dividing by zero. The result
// is not wrapped: 3 seconds into a 2 second clip gives 1.5.
float NormalizedTime(float time, float length) {
    return length > 0.0f ? time / length : 1.0f;
}

}  // namespace

// The rebind must follow at once, since the values and state index belong to the old controller's
// lists.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    _controller = std::move(controller);
    Rebind();
}

void Animator::Rebind() {
    _values.clear();
    _state = -1;
    _stateTime = 0.0f;
    if (!_controller)
        return;
    // One value per parameter, in the same order, so an index from FindParameter fits both lists.
    // This has to be done before Enter, whose behaviours may read or set parameters.
    for (const auto& parameter : _controller->parameters())
        _values.push_back(parameter.defaultValue);
    if (!_controller->states().empty())
        Enter(0, 0.0f);
}

void Animator::OnEnable() {
    Rebind();
}

// The shared check behind the parameter accessors: returns an index valid for _values, or warns
// and returns -1. With forReading a trigger may be read as a bool, but SetBool on a trigger is
// still refused.
int Animator::ParameterIndex(AnimatorKey parameter, AnimatorParameterType type,
                             bool forReading) const {
    if (!_controller) {
        Debug::LogWarning(Format("Animator '{0}' has no controller (parameter {1})", name(),
                                 Describe(parameter)));
        return -1;
    }
    int index = _controller->FindParameter(parameter.hash());
    if (index < 0) {
        Debug::LogWarning(Format("Parameter '{0}' does not exist.", Describe(parameter)));
        return -1;
    }
    AnimatorParameterType actual = _controller->parameters()[static_cast<size_t>(index)].type;
    bool boolReadsTrigger = forReading && type == AnimatorParameterType::Bool &&
                            actual == AnimatorParameterType::Trigger;
    if (actual != type && !boolReadsTrigger) {
        Debug::LogWarning(Format("Parameter '{0}' is not of that type.", Describe(parameter)));
        return -1;
    }
    return index;
}

void Animator::SetBool(AnimatorKey parameter, bool value) {
    int index = ParameterIndex(parameter, AnimatorParameterType::Bool, false);
    if (index >= 0)
        _values[static_cast<size_t>(index)] = value ? 1 : 0;
}

// A parameter that is missing or of the wrong type reads as false, and in GetInteger as 0.
bool Animator::GetBool(AnimatorKey parameter) const {
    int index = ParameterIndex(parameter, AnimatorParameterType::Bool, true);
    return index >= 0 && _values[static_cast<size_t>(index)] != 0;
}

void Animator::SetInteger(AnimatorKey parameter, int value) {
    int index = ParameterIndex(parameter, AnimatorParameterType::Int, false);
    if (index >= 0)
        _values[static_cast<size_t>(index)] = value;
}

int Animator::GetInteger(AnimatorKey parameter) const {
    int index = ParameterIndex(parameter, AnimatorParameterType::Int, true);
    return index >= 0 ? _values[static_cast<size_t>(index)] : 0;
}

// The value stays 1 over any number of frames until Update takes a transition that tests it, or
// until ResetTrigger or Rebind clears it.
void Animator::SetTrigger(AnimatorKey parameter) {
    int index = ParameterIndex(parameter, AnimatorParameterType::Trigger, false);
    if (index >= 0)
        _values[static_cast<size_t>(index)] = 1;
}

void Animator::ResetTrigger(AnimatorKey parameter) {
    int index = ParameterIndex(parameter, AnimatorParameterType::Trigger, false);
    if (index >= 0)
        _values[static_cast<size_t>(index)] = 0;
}

void Animator::Play(AnimatorKey state, int layer, float normalizedTime) {
    if (layer != -1 && layer != 0) {
        Debug::LogWarning(Format("Animator '{0}' has no layer {1}", name(), layer));
        return;
    }
    int index = _controller ? _controller->FindState(state.hash()) : -1;
    if (index < 0) {
        Debug::LogWarning(
            Format("Animator '{0}': state '{1}' could not be found", name(), Describe(state)));
        return;
    }
    // Any time that is not finite, NaN included, means "keep the time". Playing the current state
    // that way does nothing and tells no behaviours, whereas an explicit 0 enters it again from
    // the start.
    bool keepTime = !std::isfinite(normalizedTime);
    if (keepTime && index == _state)
        return;
    Enter(index, keepTime ? 0.0f : normalizedTime);
}

// The pointer leads into the controller's own list, so it must not be kept after the controller
// could be replaced.
const AnimatorController::State* Animator::CurrentState() const {
    return _state >= 0 ? &_controller->states()[static_cast<size_t>(_state)] : nullptr;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layerIndex) const {
    const AnimatorController::State* state = CurrentState();
    // Unlike Play, -1 is not accepted as layer 0 here; it gives the default, empty info.
    if (!state || layerIndex != 0)
        return {};
    return {state->shortNameHash, state->fullPathHash,
            NormalizedTime(_stateTime, state->lengthSeconds), state->lengthSeconds, state->loop};
}

void Animator::Enter(int state, float normalizedTime) {
    // The behaviours may swap the controller; keep this one alive while they run.
    std::shared_ptr<const AnimatorController> controller = _controller;
    _state = state;
    const AnimatorController::State& entered = controller->states()[static_cast<size_t>(state)];
    // Time is kept in seconds: entering a 2 second clip at 0.5 sets it to 1. A state with no
    // length starts at 0 whatever was asked.
    _stateTime = normalizedTime * entered.lengthSeconds;
    // Taken once before the loop, so each behaviour gets the same info even if an earlier one
    // moves the animator to another state.
    AnimatorStateInfo info = GetCurrentAnimatorStateInfo(0);
    for (const auto& behaviour : entered.behaviours)
        behaviour->OnStateEnter(*this, info, 0);
}

bool Animator::CanTake(const AnimatorController::Transition& transition) const {
    // A transition from any state skips the test on the current state, but unless allowed it may
    // not restart the state it leads to.
    if (transition.from == AnimatorController::AnyStateIndex) {
        if (transition.to == _state && !transition.canTransitionToSelf)
            return false;
    } else if (transition.from != _state) {
        return false;
    }
    // A negative exit time means there is none. With exit time 1 and a 2 second clip, 1.5 seconds
    // reads as 0.75 and has to wait; a state with no length reads as 1 and passes at once.
    if (transition.exitTime >= 0.0f &&
        NormalizedTime(_stateTime, CurrentState()->lengthSeconds) < transition.exitTime)
        return false;
    // Every condition must hold. With none, the exit time alone decides, or the transition is
    // taken on the next update.
    for (const auto& condition : transition.conditions) {
        int value = _values[static_cast<size_t>(condition.parameter)];
        bool holds = false;
        switch (condition.mode) {
            case AnimatorConditionMode::If:
                holds = value != 0;
                break;
            case AnimatorConditionMode::IfNot:
                holds = value == 0;
                break;
            case AnimatorConditionMode::Equals:
                holds = value == condition.threshold;
                break;
            case AnimatorConditionMode::NotEqual:
                holds = value != condition.threshold;
                break;
            case AnimatorConditionMode::Greater:
                holds = value > condition.threshold;
                break;
            case AnimatorConditionMode::Less:
                holds = value < condition.threshold;
                break;
        }
        if (!holds)
            return false;
    }
    return true;
}

void Animator::Update() {
    if (!CurrentState())
        return;
    _stateTime += Time::deltaTime();
    // Keeps the transition list alive while Enter runs, as a behaviour may replace the controller.
    std::shared_ptr<const AnimatorController> controller = _controller;
    for (const auto& transition : controller->transitions()) {
        if (!CanTake(transition))
            continue;
        // Uses up the triggers this transition tested and leaves other triggers set. Doing it
        // before Enter matters: a trigger that a behaviour sets on entry would otherwise be wiped.
        for (const auto& condition : transition.conditions)
            if (controller->parameters()[static_cast<size_t>(condition.parameter)].type ==
                AnimatorParameterType::Trigger)
                _values[static_cast<size_t>(condition.parameter)] = 0;
        Enter(transition.to, 0.0f);
        // One transition per frame; a chain of ready transitions takes one frame for each step.
        // The list order decides which goes first.
        return;
    }
}

}  // namespace engine
