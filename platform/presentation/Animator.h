#pragma once

#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/MonoBehaviour.h"
#include "platform/presentation/AnimatorController.h"

namespace engine {

// A parameter or state named in a call: by its name, or by the hash made once
// from it (Animator::StringToHash). Only for passing; it may view a caller's string.
class AnimatorKey {
public:
    constexpr AnimatorKey(std::string_view name)  // NOLINT: implicit, names read naturally
        : _hash(AnimatorHash(name)), _name(name) {}
    constexpr AnimatorKey(const char* name) : AnimatorKey(std::string_view(name)) {}  // NOLINT
    AnimatorKey(const std::string& name) : AnimatorKey(std::string_view(name)) {}     // NOLINT
    constexpr AnimatorKey(int hash) : _hash(hash) {}                                  // NOLINT

    constexpr int hash() const { return _hash; }
    // The name for messages; empty when the key came as a hash.
    constexpr std::string_view name() const { return _name; }

private:
    int _hash;
    std::string_view _name;
};

struct AnimatorStateInfo {
    int shortNameHash = 0;
    int fullPathHash = 0;
    // Time in the state over the clip's length: 1 when played through once, on
    // past 1 as it holds or loops. A state of no length reads as played through.
    float normalizedTime = 0.0f;
    float length = 0.0f;
    bool loop = false;

    // True for the state's own name and for its "Base Layer." path.
    bool IsName(std::string_view name) const {
        int hash = AnimatorHash(name);
        return hash == shortNameHash || hash == fullPathHash;
    }
};

// Runs an AnimatorController on a game object: parameters set by game code
// drive the transitions, evaluated each frame in game time; states can also be
// played by name. Switching the object off and on starts it afresh from the
// first state with the parameters at their defaults. Naming a parameter or
// state the controller lacks, or using a parameter as the wrong type, does
// nothing but warn.
class Animator : public MonoBehaviour {
public:
    static constexpr int StringToHash(std::string_view name) { return AnimatorHash(name); }
    static constexpr float KeepTimeIfPlaying = -std::numeric_limits<float>::infinity();

    const std::shared_ptr<const AnimatorController>& runtimeAnimatorController() const {
        return _controller;
    }
    // Starts the controller from its first state with default parameters.
    void SetController(std::shared_ptr<const AnimatorController> controller);

    void SetBool(AnimatorKey parameter, bool value);
    // Triggers read as bools too: true while set and not yet used by a transition.
    bool GetBool(AnimatorKey parameter) const;
    void SetInteger(AnimatorKey parameter, int value);
    int GetInteger(AnimatorKey parameter) const;
    // Stays set until a transition uses it or it is reset.
    void SetTrigger(AnimatorKey parameter);
    void ResetTrigger(AnimatorKey parameter);

    // Enters the state at once (its behaviours are told) at the given
    // normalised time. With KeepTimeIfPlaying a state already playing goes on
    // where it is, and any other starts from its beginning. Only layer 0
    // exists; -1 means it too.
    void Play(AnimatorKey state, int layer = -1, float normalizedTime = KeepTimeIfPlaying);
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layerIndex) const;

    // Back to the first state with every parameter at its default.
    void Rebind();

    void OnEnable() override;
    void Update() override;

private:
    const AnimatorController::State* CurrentState() const;
    int ParameterIndex(AnimatorKey parameter, AnimatorParameterType type, bool forReading) const;
    void Enter(int state, float normalizedTime);
    bool CanTake(const AnimatorController::Transition& transition) const;

    std::shared_ptr<const AnimatorController> _controller;
    std::vector<int> _values;  // by parameter index; bools and triggers as 0 or 1
    int _state = -1;
    float _stateTime = 0.0f;
};

}  // namespace engine
