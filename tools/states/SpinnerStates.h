#pragma once

// The states of tools a spinner made: waiting for the spinner to complete, and the mega
// spinner's bomb that blasts twice. Every tool registers them on its first reset.

#include "items/states/ItemState.h"
#include "platform/engine/Coroutine.h"
#include "tools/states/ToolStates.h"

namespace glimvale {

struct MegaSpinnerActivationCompletedEventArgs;
struct SpinnerActivationCompleteEventArgs;

// A tool a spinner made, resting on its cell until the spinner that made it (its
// creatorSpinnerId) completes: it then goes off, a rocket after floor(order / total x
// RocketDelayFrames) frames so that a spinner's rockets fire in its order, and a mini magic
// ball flies off to its target (StateMagicBallJrFlying). A mega spinner's first completion
// sets its bombs blasting (StateToolMegaSpinnerDetonation) and its minis flying; its rockets
// wait for the spinner completion that follows. Busy, and takes no hits.
class StateToolWaitingSpinnerDetonation final : public ItemState {
public:
    static constexpr int RocketDelayFrames = 20;

    StateToolWaitingSpinnerDetonation(Item& item, ItemStateController& controller);
    ~StateToolWaitingSpinnerDetonation() override;
    void EnterState() override;
    void ExitState() override;

    // The frames a rocket waits: none for a negative order or a total of 0.
    static int RocketDelayInFrames(int spinnerCreationOrder, int totalCreatedBySpinner);

private:
    void OnSpinnerActivationCompleted(const SpinnerActivationCompleteEventArgs& args);
    void OnMegaSpinnerActivationCompleted(const MegaSpinnerActivationCompletedEventArgs& args);
    engine::Routine WaitBeforeDetonationRoutine();
    void Listen(bool listen);

    bool _listening = false;
};

// A bomb a mega spinner made with a bomb: it blasts as it enters, stays on its cell with its
// look restored, and blasts again, under the mega spinner's secondary identity, on the mega
// spinner's second completion, then is destroyed. Any other tool detonates once as usual.
class StateToolMegaSpinnerDetonation final : public StateToolDetonating {
public:
    StateToolMegaSpinnerDetonation(Item& item, ItemStateController& controller);
    ~StateToolMegaSpinnerDetonation() override;
    void EnterState() override;
    void ExitState() override;

protected:
    engine::Routine DetonateToolRoutine() override;

private:
    void OnMegaSpinnerActivationCompleted(const MegaSpinnerActivationCompletedEventArgs& args);
    void Listen(bool listen);

    bool _listening = false;
};

}  // namespace glimvale
