/*
 * Sets the nine listed flags to false on whichever animator enters a state carrying this
 * behaviour, whatever their values were before.
 */
#include "items/blockers/BlockerAnimatorTransition.h"

#include "platform/presentation/Animator.h"

namespace glimvale {

void BlockerAnimatorTransition::OnStateEnter(engine::Animator& animator,
                                             const engine::AnimatorStateInfo&, int) {
    for (std::string_view parameter : BlockerAnimatorDefaultParameters)
        animator.SetBool(parameter, false);
}

}  // namespace glimvale
