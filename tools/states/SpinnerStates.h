#pragma once

// The states of tools a spinner made: waiting for the spinner to complete, and the mega
// spinner's bomb that blasts twice. Every tool registers them on its first reset. A spinner
// adds the closing run's state on its own first reset.

#include <array>
#include <string_view>

#include "core/constants/Constants.h"
#include "items/states/ItemState.h"
#include "platform/engine/Coroutine.h"
#include "tools/states/ToolStates.h"

namespace glimvale {

class Spinner;
struct MegaSpinnerActivationCompletedEventArgs;
struct SpinnerActivationCompleteEventArgs;

// A tool a spinner made, resting on its cell until the spinner that made it (its
// creatorSpinnerId) completes: it then goes off, a rocket after floor(order / total x
// RocketDelayFrames) frames so that a spinner's rockets fire in its order, and a mini magic
// ball flies off to its target (StateMagicBallJrFlying). A mega spinner's first completion
// sets its bombs blasting (StateToolMegaSpinnerDetonation) and its minis flying; its rockets
// wait for the spinner completion that follows. A closing run stopped before its end lets its
// tools rest again (StateItemStill). Busy, and takes no hits.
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

// The spinner of the level's closing run (Spinner::LevelEndDetonation), which never sits on
// the board. It shows at the scene object tagged MoveCountPanel (where it was put when there
// is none), hidden, raises ToolStartedDetonating and takes its targets in order: a tool is
// made to wait for it; a piece takes a beam that turns it into a bomb or a rocket, one of the
// moves left is spent for it and the next target follows WaitBetweenEnergiesOnLevelEndInSeconds
// later. Once every beam has arrived and waitBeforeDetonationInSeconds have passed it is
// destroyed, and leaving raises SpinnerActivationCompleted: every tool waiting for it goes
// off. Stopped (Stop), it sets nothing off. Busy.
class StateSpinnerLevelEndDetonation final : public ItemState {
public:
    static constexpr std::string_view MoveCountPanelTag = "MoveCountPanel";
    // What a beam of the closing run turns a piece into.
    static constexpr std::array<Constants::ItemType, 3> LevelEndToolKinds = {
        Constants::ItemType::Bomb, Constants::ItemType::RocketHorizontal,
        Constants::ItemType::RocketVertical};

    StateSpinnerLevelEndDetonation(Item& item, ItemStateController& controller);
    void EnterState() override;
    void ExitState() override;

    // Ends the run where it stands (Spinner::StopLevelEndDetonation).
    void Stop();

private:
    Spinner& OwnerSpinner() const;
    engine::Routine LevelEndDetonationRoutine();

    bool _stopped = false;
};

}  // namespace glimvale
