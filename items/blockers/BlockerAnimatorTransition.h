#pragma once

#include <array>
#include <string_view>

#include "platform/presentation/AnimatorController.h"

namespace glimvale {

// Carried by states of a blocker's animator: entering such a state clears every item-state
// flag the animator was driven by, so the next request starts from a clean set.
class BlockerAnimatorTransition : public engine::StateMachineBehaviour {
public:
    static constexpr std::array<std::string_view, 9> BlockerAnimatorDefaultParameters{
        "Created", "Damaged", "Destroyed", "Fall", "Fly", "Idle", "Pass", "Placed", "Touched"};

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo,
                      int layerIndex) override;
};

}  // namespace glimvale
