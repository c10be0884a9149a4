/*
 * Carries tools made by a spinner from waiting to going off, and runs the spinner that closes a
 * level. The states talk through EventManager: a waiting tool hears each completion and acts on
 * the one whose tool ID equals its creatorSpinnerId. The closing run puts tools into that same
 * wait, and its own exit raises the completion that ends it. Subscriptions follow the state's
 * entry and exit, with the destructor as a backstop, so a handler is not left bound to a state
 * that is gone.
 */
#include "tools/states/SpinnerStates.h"

#include <cmath>

#include "core/events/EventManager.h"
#include "items/states/BasicItemStates.h"
#include "items/states/ItemStateController.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tween.h"
#include "tools/Spinner.h"
#include "tools/ToolKinds.h"
#include "tools/states/MagicBallStates.h"

namespace glimvale {

namespace {

// The cast is unchecked, so these states may be registered on tools only.
Tool& ToolOf(Item& item) {
    return static_cast<Tool&>(item);
}

bool IsRocket(const Tool& tool) {
    return engine::ComponentAs<RocketTool>(&tool) != nullptr;
}

bool IsMini(const Tool& tool) {
    return engine::ComponentAs<MagicBallJr>(&tool) != nullptr;
}

// A mini magic ball trembles on its cell while it waits.
constexpr float MiniAngleInDegrees = 45.0f;
// One shake lasts this long; EnterState loops it without end, so ExitState has to kill it.
constexpr float MiniTrembleDurationInSeconds = 1.0f;
constexpr float MiniTrembleStrength = 0.03f;
constexpr int MiniTrembleVibrato = 50;

}  // namespace

// --- Waiting for the spinner ---------------------------------------------------------------

StateToolWaitingSpinnerDetonation::StateToolWaitingSpinnerDetonation(
    Item& item, ItemStateController& controller)
    : ItemState(item, controller, {.busy = true}) {
    // The mini magic ball's flight joins these with the mini (StateMagicBallJrFlying).
    Allow<StateToolDetonating, StateToolMegaSpinnerDetonation, StateItemStill>();
    // Adds this state to the successors of creation and rest, so a tool can start waiting from
    // either. Those two states must already be registered on the controller by then.
    JoinAllowedNextStatesOf<StateToolWaitingSpinnerDetonation, StateItemCreate, StateItemStill>();
}

// Covers a state destroyed while still current, when ExitState has not run. The events hold this
// pointer and would otherwise call into freed memory.
StateToolWaitingSpinnerDetonation::~StateToolWaitingSpinnerDetonation() {
    Listen(false);
}

// Repeated calls with the same value do nothing, so ExitState, the rocket branch and the
// destructor may each call Listen(false) without unsubscribing twice. The two subscriptions are
// made and dropped together.
void StateToolWaitingSpinnerDetonation::Listen(bool listen) {
    if (listen == _listening)
        return;
    _listening = listen;
    using Self = StateToolWaitingSpinnerDetonation;
    if (listen) {
        EventManager::OnSpinnerActivationCompleted.Subscribe(this,
                                                             &Self::OnSpinnerActivationCompleted);
        EventManager::OnMegaSpinnerActivationCompleted.Subscribe(
            this, &Self::OnMegaSpinnerActivationCompleted);
    } else {
        EventManager::OnSpinnerActivationCompleted.Unsubscribe(
            this, &Self::OnSpinnerActivationCompleted);
        EventManager::OnMegaSpinnerActivationCompleted.Unsubscribe(
            this, &Self::OnMegaSpinnerActivationCompleted);
    }
}

void StateToolWaitingSpinnerDetonation::EnterState() {
    ItemState::EnterState();
    Tool& tool = ToolOf(OwnerItem());
    Listen(true);
    // ExitState does not turn the idle particles back on; a tool released to rest gets them back
    // from StateSpinnerLevelEndDetonation::Stop.
    if (auto* idle = tool.idleParticleSystemGroup.Get())
        idle->SetActive(false);
    if (IsMini(tool)) {
        engine::Transform& self = tool.transform();
        self.SetEulerAngles(engine::Vector3(0.0f, 0.0f, MiniAngleInDegrees));
        tween::ShakePosition(self, MiniTrembleStrength, MiniTrembleDurationInSeconds,
                             MiniTrembleVibrato)
            .SetLoops(tween::Endless);
    }
}

void StateToolWaitingSpinnerDetonation::ExitState() {
    // Ends the mini's endless shake before another state moves the transform. The 45 degree angle
    // is left as it is.
    tween::Kill(OwnerItem().transform());
    Listen(false);
}

int StateToolWaitingSpinnerDetonation::RocketDelayInFrames(int spinnerCreationOrder,
                                                          int totalCreatedBySpinner) {
    if (spinnerCreationOrder < 0 || totalCreatedBySpinner == 0)
        return 0;
    // The division is done in floats, since an integer one would give 0 for each order below the
    // total. With a total of 3, orders 0, 1 and 2 wait 0, 6 and 13 frames: 1 / 3 x 20 is 6.67,
    // floored to 6.
    return static_cast<int>(std::floor(static_cast<float>(spinnerCreationOrder) /
                                       static_cast<float>(totalCreatedBySpinner) *
                                       static_cast<float>(RocketDelayFrames)));
}

void StateToolWaitingSpinnerDetonation::OnSpinnerActivationCompleted(
    const SpinnerActivationCompleteEventArgs& args) {
    const Spinner* spinner = args.spinner.Get();
    Tool& tool = ToolOf(OwnerItem());
    // Each waiting tool hears every spinner's completion, so the ID comparison is what keeps one
    // spinner from setting off another's tools.
    if (!spinner || spinner->GetToolID() != tool.creatorSpinnerId)
        return;
    if (IsRocket(tool)) {
        // The rocket stays in this state while it counts its frames, so it stops listening first;
        // a further matching completion would start a second countdown.
        Listen(false);
        StartOwnRoutine(WaitBeforeDetonationRoutine());
        return;
    }
    // A mini flies off to the tile the targeting picks for it.
    if (IsMini(tool)) {
        OwnerController().ChangeState<StateMagicBallJrFlying>();
        return;
    }
    OwnerController().ChangeState<StateToolDetonating>();
}

void StateToolWaitingSpinnerDetonation::OnMegaSpinnerActivationCompleted(
    const MegaSpinnerActivationCompletedEventArgs& args) {
    const MegaSpinner* megaSpinner = args.MegaSpinner.Get();
    Tool& tool = ToolOf(OwnerItem());
    // Rockets wait for the spinner completion that follows.
    if (!megaSpinner || megaSpinner->GetToolID() != tool.creatorSpinnerId || IsRocket(tool))
        return;
    // Bombs alone get the state that blasts twice. Any other tool that is neither a mini nor a
    // rocket goes off once, as it would for a plain spinner.
    if (IsMini(tool))
        OwnerController().ChangeState<StateMagicBallJrFlying>();
    else if (engine::ComponentAs<Bomb>(&tool))
        OwnerController().ChangeState<StateToolMegaSpinnerDetonation>();
    else
        OwnerController().ChangeState<StateToolDetonating>();
}

engine::Routine StateToolWaitingSpinnerDetonation::WaitBeforeDetonationRoutine() {
    const Tool& tool = ToolOf(OwnerItem());
    const int frames = RocketDelayInFrames(tool.spinnerCreationOrder, tool.totalCreatedBySpinner);
    // With a delay of 0 the loop is skipped and the tool detonates without waiting a frame.
    for (int frame = 0; frame < frames; ++frame)
        co_await engine::NextFrame{};
    OwnerController().ChangeState<StateToolDetonating>();
}

// --- The mega spinner's bomb -----------------------------------------------------------------

StateToolMegaSpinnerDetonation::StateToolMegaSpinnerDetonation(Item& item,
                                                               ItemStateController& controller)
    : StateToolDetonating(item, controller) {}

StateToolMegaSpinnerDetonation::~StateToolMegaSpinnerDetonation() {
    Listen(false);
}

void StateToolMegaSpinnerDetonation::Listen(bool listen) {
    if (listen == _listening)
        return;
    _listening = listen;
    using Self = StateToolMegaSpinnerDetonation;
    if (listen)
        EventManager::OnMegaSpinnerActivationCompleted.Subscribe(
            this, &Self::OnMegaSpinnerActivationCompleted);
    else
        EventManager::OnMegaSpinnerActivationCompleted.Unsubscribe(
            this, &Self::OnMegaSpinnerActivationCompleted);
}

// The base entry announces the detonation and starts DetonateToolRoutine, which is virtual, so the
// override below is the one that runs.
void StateToolMegaSpinnerDetonation::EnterState() {
    StateToolDetonating::EnterState();
    Listen(true);
}

// The state lasts through both blasts, so the base exit raises ToolDetonationFinished once for the
// two.
void StateToolMegaSpinnerDetonation::ExitState() {
    StateToolDetonating::ExitState();
    Listen(false);
}

engine::Routine StateToolMegaSpinnerDetonation::DetonateToolRoutine() {
    Tool& tool = OwnerTool();
    // A tool that is not a bomb runs the base routine, which ends in StateItemDestroy. The bomb's
    // path below changes no state, which leaves it here, listening for the second completion.
    if (!engine::ComponentAs<Bomb>(&tool)) {
        co_await StateToolDetonating::DetonateToolRoutine();
        co_return;
    }
    tool.PlayAnimation(Item::AnimationType::Detonate);
    co_await tool.DetonateRoutine();
    // The first wave is out; the bomb shows again and waits for the second.
    tool.EnableSpriteRenderer(true);
    tool.ResetAnimationState();
    tool.PlayAnimation(Item::AnimationType::Creation, -1, Item::AnimationPlay::Once, 1000.0f);
}

void StateToolMegaSpinnerDetonation::OnMegaSpinnerActivationCompleted(
    const MegaSpinnerActivationCompletedEventArgs& args) {
    const MegaSpinner* megaSpinner = args.MegaSpinner.Get();
    Tool& tool = OwnerTool();
    // The first completion is the one that set the bomb off.
    if (args.IsFirstActivation || !megaSpinner || megaSpinner->GetToolID() != tool.creatorSpinnerId)
        return;
    // Dropped before the second blast starts, so no later completion can start a third.
    Listen(false);
    // Must be set before the routine starts, so that the second blast runs under the secondary ID.
    // The comparison above still needed the first one.
    tool.creatorSpinnerId = megaSpinner->GetSecondaryToolID();
    // The second wave runs as any detonation does, and destroys the bomb.
    StartOwnRoutine(StateToolDetonating::DetonateToolRoutine());
}

// --- The closing run's spinner --------------------------------------------------------------

StateSpinnerLevelEndDetonation::StateSpinnerLevelEndDetonation(Item& item,
                                                               ItemStateController& controller)
    : ItemState(item, controller, {.busy = true}) {
    Allow<StateItemDestroy>();
    JoinAllowedNextStatesOf<StateSpinnerLevelEndDetonation, StateItemCreate>();
}

Spinner& StateSpinnerLevelEndDetonation::OwnerSpinner() const {
    return static_cast<Spinner&>(OwnerItem());
}

void StateSpinnerLevelEndDetonation::EnterState() {
    ItemState::EnterState();
    // Cleared on entry because ExitState reads it to choose between raising the completion and
    // leaving silently.
    _stopped = false;
    Spinner& spinner = OwnerSpinner();
    if (const engine::GameObject* counter = engine::GameObject::FindWithTag(MoveCountPanelTag))
        spinner.SetItemPosition(counter->transform().position());
    spinner.DisableSpriteRenderer(true);
    EventManager::ToolStartedDetonating(&spinner);
    StartOwnRoutine(LevelEndDetonationRoutine());
}

// The completion is raised here and not in the routine, so the waiting tools go off as the spinner
// leaves for StateItemDestroy.
void StateSpinnerLevelEndDetonation::ExitState() {
    if (!_stopped)
        EventManager::SpinnerActivationCompleted(&OwnerSpinner());
}

engine::Routine StateSpinnerLevelEndDetonation::LevelEndDetonationRoutine() {
    Spinner& spinner = OwnerSpinner();
    // The index and the size are read afresh on each pass, so no iterator is held across the
    // waits.
    for (std::size_t index = 0; index < spinner.levelEndDetonationTargets.size(); ++index) {
        const engine::Ref<Item> target = spinner.levelEndDetonationTargets[index];
        if (auto* tool = engine::ComponentAs<Tool>(target.Get())) {
            // A tool on its way elsewhere keeps its own course.
            if (tool->CanChangeStateTo<StateToolWaitingSpinnerDetonation>())
                tool->WaitSpinnerDetonation(spinner);
            // A tool costs no move and no wait, so several tools in a row are handled in the same
            // frame.
            continue;
        }
        spinner.StartMonitoredCoroutine(
            spinner.SendEnergyRoutine(target, Constants::ItemType::None, LevelEndToolKinds));
        // Spent as the beam is sent, not when it arrives.
        EventManager::MoveSpent(true);
        co_await engine::WaitForSeconds{Spinner::WaitBetweenEnergiesOnLevelEndInSeconds};
    }
    co_await engine::WaitForSeconds{spinner.waitBeforeDetonationInSeconds};
    // A tool made by a beam still in flight would wait for a completion already raised.
    co_await engine::WaitUntil{[&spinner] { return spinner.ActiveEnergyCount() == 0; }};
    // Leaving the state is what raises the completion, so this must come after both waits.
    OwnerController().ChangeState<StateItemDestroy>();
}

// Order matters: _stopped is set before the state changes, because ExitState would otherwise raise
// the completion and set the tools off. The routine and the beams are halted before tools are
// released, so neither can add a waiting tool afterwards.
void StateSpinnerLevelEndDetonation::Stop() {
    Spinner& spinner = OwnerSpinner();
    _stopped = true;
    StopOwnRoutine();
    // Beams stopped in flight let their pieces go.
    spinner.StopAllMonitoredCoroutines();
    // Releases a tool only if it waits for this very spinner; one that has moved on to another
    // state is left alone. A tool found in both lists below is released once, since it no longer
    // waits the second time.
    const auto release = [&spinner](Tool* tool) {
        if (!tool || tool->creatorSpinnerId != spinner.GetToolID() ||
            !tool->CurrentStateIs<StateToolWaitingSpinnerDetonation>())
            return;
        tool->ChangeState<StateItemStill>();
        if (auto* idle = tool->idleParticleSystemGroup.Get())
            idle->SetActive(true);
    };
    // The targets cover tools that were already on the board; the created tools cover those the
    // beams made.
    for (const engine::Ref<Item>& target : spinner.levelEndDetonationTargets)
        release(engine::ComponentAs<Tool>(target.Get()));
    for (const engine::Ref<Tool>& tool : spinner.CreatedTools())
        release(tool.Get());
    OwnerController().ChangeState<StateItemDestroy>();
}

}  // namespace glimvale
