/*
 * Builds and checks the description an animator runs. Parameters and states are appended to lists
 * and known by their index from then on, so they must be added before the transitions that name
 * them. Adding a transition turns its names into indices and refuses conditions that do not suit
 * the parameter's type, which lets the animator index its lists at run time without further
 * checks. The add methods throw before changing any list, and return the controller so that calls
 * can be chained.
 */
#include "platform/presentation/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/engine/Format.h"

namespace engine {
namespace {

// For example, "Idle" becomes "Base Layer.Idle".
std::string FullPath(std::string_view stateName) {
    std::string path(AnimatorController::BaseLayerName);
    path += '.';
    path += stateName;
    return path;
}

}  // namespace

AnimatorController& AnimatorController::AddParameter(std::string name, AnimatorParameterType type,
                                                     int defaultValue) {
    int hash = AnimatorHash(name);
    // Compares hashes, so two different names with the same hash are refused as well; lookups
    // could not tell them apart.
    if (FindParameter(hash) >= 0)
        throw std::invalid_argument(Format("Animator parameter '{0}' is declared twice", name));
    // Stores bools as 0 or 1, so a default of 5 becomes 1. A trigger starts unset whatever default
    // was given.
    if (type != AnimatorParameterType::Int)
        defaultValue = defaultValue != 0 ? 1 : 0;
    if (type == AnimatorParameterType::Trigger)
        defaultValue = 0;
    _parameters.push_back({std::move(name), hash, type, defaultValue});
    return *this;
}

AnimatorController& AnimatorController::AddState(
    std::string name, float lengthSeconds, bool loop,
    std::vector<std::shared_ptr<StateMachineBehaviour>> behaviours) {
    if (name.empty() || name == AnyState)
        throw std::invalid_argument(Format("'{0}' cannot name an animator state", name));
    int shortHash = AnimatorHash(name);
    int fullHash = AnimatorHash(FullPath(name));
    // Both hashes are checked because FindState matches either one. After "Idle", a state named
    // "Base Layer.Idle" is refused, since its short name equals the first one's path.
    if (FindState(shortHash) >= 0 || FindState(fullHash) >= 0)
        throw std::invalid_argument(Format("Animator state '{0}' is declared twice", name));
    if (!std::isfinite(lengthSeconds) || lengthSeconds < 0.0f)
        throw std::invalid_argument(
            Format("Animator state '{0}' has an invalid length {1}", name, lengthSeconds));
    // Animator::Enter calls each behaviour without a null check, so null entries are dropped here.
    std::erase(behaviours, nullptr);
    _states.push_back(
        {std::move(name), shortHash, fullHash, lengthSeconds, loop, std::move(behaviours)});
    return *this;
}

int AnimatorController::RequireState(std::string_view name) const {
    int index = FindState(AnimatorHash(name));
    if (index < 0)
        throw std::invalid_argument(Format("No animator state '{0}'", name));
    return index;
}

// Works on a local copy and inserts it last, so a refused transition leaves the list as it was. A
// negative exit time is stored as NoExitTime.
AnimatorController& AnimatorController::AddTransition(const AnimatorTransitionDesc& transition) {
    Transition resolved{transition.from == AnyState ? AnyStateIndex : RequireState(transition.from),
                        RequireState(transition.to),
                        {},
                        transition.exitTime >= 0.0f ? transition.exitTime : NoExitTime,
                        transition.canTransitionToSelf};
    for (const AnimatorCondition& condition : transition.conditions) {
        int index = FindParameter(AnimatorHash(condition.parameter));
        if (index < 0)
            throw std::invalid_argument(Format("No animator parameter '{0}'", condition.parameter));
        bool testsTruth = condition.mode == AnimatorConditionMode::If ||
                          condition.mode == AnimatorConditionMode::IfNot;
        AnimatorParameterType type = _parameters[static_cast<size_t>(index)].type;
        // Ints take the comparisons, bools take If and IfNot, and triggers take If alone.
        bool fits = type == AnimatorParameterType::Int ? !testsTruth
                    : type == AnimatorParameterType::Trigger
                        ? condition.mode == AnimatorConditionMode::If
                        : testsTruth;
        if (!fits)
            throw std::invalid_argument(
                Format("Animator parameter '{0}' cannot be tested that way", condition.parameter));
        resolved.conditions.push_back({index, condition.mode, condition.threshold});
    }
    // With neither a condition nor an exit time, such a transition would be ready on every update,
    // whatever state is playing.
    if (resolved.from == AnyStateIndex && resolved.conditions.empty() && resolved.exitTime < 0.0f)
        throw std::invalid_argument(
            Format("A transition from any state to '{0}' needs a condition", transition.to));
    // Any-state transitions are tried first, each group in the order added.
    auto position = resolved.from == AnyStateIndex
                        ? std::find_if(_transitions.begin(), _transitions.end(),
                                       [](const Transition& t) { return t.from != AnyStateIndex; })
                        : _transitions.end();
    // Goes in before the first transition with a definite source state. Adding any-state B to
    // [any-state A, Idle to Run] gives A, B, Idle to Run.
    _transitions.insert(position, std::move(resolved));
    return *this;
}

// Returns the position in the list, which stays valid because parameters are only ever appended.
int AnimatorController::FindParameter(int hash) const {
    auto it = std::find_if(_parameters.begin(), _parameters.end(),
                           [hash](const Parameter& p) { return p.hash == hash; });
    return it == _parameters.end() ? -1 : static_cast<int>(it - _parameters.begin());
}

int AnimatorController::FindState(int hash) const {
    auto it = std::find_if(_states.begin(), _states.end(), [hash](const State& s) {
        return s.shortNameHash == hash || s.fullPathHash == hash;
    });
    return it == _states.end() ? -1 : static_cast<int>(it - _states.begin());
}

}  // namespace engine
