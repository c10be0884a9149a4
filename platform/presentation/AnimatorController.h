#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Animator;
struct AnimatorStateInfo;

// The hash an animator knows parameters and states by, so game code can make
// its keys once from their names. 32-bit FNV-1a.
constexpr int AnimatorHash(std::string_view name) {
    std::uint32_t hash = 2166136261u;
    for (char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return static_cast<int>(hash);
}

// Game code attached to animator states, told when one of them is entered.
class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;
    virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*stateInfo*/,
                              int /*layerIndex*/) {}
};

enum class AnimatorParameterType { Bool, Trigger, Int };
// If / IfNot test a bool or trigger; the others compare an int with the threshold.
enum class AnimatorConditionMode { If, IfNot, Equals, NotEqual, Greater, Less };

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    int threshold = 0;
};

struct AnimatorTransitionDesc {
    std::string from;  // a state name, or AnimatorController::AnyState
    std::string to;
    std::vector<AnimatorCondition> conditions;
    // Also waits until the state has played this far (normalised time); none when negative.
    float exitTime = -1.0f;
    // Whether a transition from any state may re-enter the state already playing.
    bool canTransitionToSelf = false;
};

// The state machine an animator runs, described by the game as data: the
// parameters, the states with their clip lengths, the transitions. One layer,
// "Base Layer"; the first state added is where the animator starts. Transitions
// are immediate (no blending). Descriptions that name something missing, repeat
// a name, or use a trigger or int wrongly are refused with std::invalid_argument.
class AnimatorController {
public:
    static constexpr std::string_view BaseLayerName = "Base Layer";
    static constexpr std::string_view AnyState = "Any State";
    static constexpr float NoExitTime = -1.0f;

    struct Parameter {
        std::string name;
        int hash;
        AnimatorParameterType type;
        int defaultValue;
    };
    struct State {
        std::string name;
        int shortNameHash;
        int fullPathHash;
        float lengthSeconds;
        bool loop;
        // Shared by every animator that runs this controller.
        std::vector<std::shared_ptr<StateMachineBehaviour>> behaviours;
    };
    struct Condition {
        int parameter;  // index into parameters()
        AnimatorConditionMode mode;
        int threshold;
    };
    struct Transition {
        int from;  // index into states(), or AnyStateIndex
        int to;
        std::vector<Condition> conditions;
        float exitTime;
        bool canTransitionToSelf;
    };
    static constexpr int AnyStateIndex = -1;

    AnimatorController& AddParameter(std::string name, AnimatorParameterType type,
                                     int defaultValue = 0);
    AnimatorController& AddState(
        std::string name, float lengthSeconds, bool loop = false,
        std::vector<std::shared_ptr<StateMachineBehaviour>> behaviours = {});
    AnimatorController& AddTransition(const AnimatorTransitionDesc& transition);

    const std::vector<Parameter>& parameters() const { return _parameters; }
    const std::vector<State>& states() const { return _states; }
    // Transitions from any state first, then in the order added.
    const std::vector<Transition>& transitions() const { return _transitions; }

    // The index of the parameter or state with this hash, or -1. A state is
    // found by its own name or by its "Base Layer." path.
    int FindParameter(int hash) const;
    int FindState(int hash) const;

private:
    int RequireState(std::string_view name) const;

    std::vector<Parameter> _parameters;
    std::vector<State> _states;
    std::vector<Transition> _transitions;
};

}  // namespace engine
