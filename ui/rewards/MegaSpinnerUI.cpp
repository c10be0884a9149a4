/*
 * Shows the mega-spinner win count on a bar and animates a newly won step into it. Awake either
 * resets and hides the meter or wires up the bar and the change event, and Start then chooses the
 * value to show first. Each change event queues a routine on the shared execution manager, which
 * plays the jump and then asks the bar controller for one more step. The static flag carries over
 * from an earlier scene whether that step is still to be shown.
 */
#include "ui/rewards/MegaSpinnerUI.h"

#include <algorithm>
#include <utility>

#include "core/events/EventManager.h"
#include "core/state/CoroutineExecutionManager.h"
#include "platform/engine/GameObject.h"
#include "progress/records/Progress.h"
#include "progress/records/ProgressUtilities.h"
#include "ui/meters/ProgressBar.h"
#include "ui/meters/ProgressBarController.h"
#include "ui/rewards/RewardAnimations.h"

namespace glimvale {

bool MegaSpinnerUI::showExactMegaSpinnerWinCount = true;

// Constructor and destructor are defined here because the header only forward-declares
// ProgressBarController, and the unique_ptr needs the complete type to delete it.
MegaSpinnerUI::MegaSpinnerUI() = default;
MegaSpinnerUI::~MegaSpinnerUI() = default;

void MegaSpinnerUI::InstallDependencies(Progress& progress, ProgressUtilities& progressUtilities,
                                        CoroutineExecutionManager& coroutineExecutionManager) {
    _progress = &progress;
    _progressUtilities = &progressUtilities;
    _coroutineExecutionManager = &coroutineExecutionManager;
}

// The jump animator is not listed because Awake looks it up on this object.
void MegaSpinnerUI::RemapReferences(const engine::ObjectRemap& remap) { remap.Remap(progressBar); }

void MegaSpinnerUI::Awake() {
    if (!_progress || !_progressUtilities)
        return;
    TutorialCompletionData& flags = _progress->TutorialCompletionData();
    if (!_progressUtilities->IsMegaSpinnerUnLock()) {
        // A player sent back below the unlock level starts the meter again, and hears of it again.
        _progressUtilities->SetMegaSpinnerWinsCount(0);
        gameObject().SetActive(false);
        if (flags.MegaSpinnerTutorialCompleted)
            flags.SetPropertyAndMarkDirty(&TutorialCompletionData::MegaSpinnerTutorialCompleted, false);
        return;
    }
    _didTutorialWinJustHappen = false;
    _megaSpinnerEventItemJumpAnimator = GetComponent<EventItemJumpAnimation>();
    if (MegaSpinnerProgressBar* bar = progressBar.Get()) {
        const engine::Ref<MegaSpinnerUI> self(this);
        _progressBarController = std::make_unique<ProgressBarController>(*bar, [self] {
            if (MegaSpinnerUI* meter = self.Get())
                meter->InvokeOnProgressBarComplete();
        });
        // The maximum is set in Awake, before Start places the current value and before the fill
        // routine compares the two.
        bar->SetMaxValue(MegaSpinnerProgressBar::MaxWins);
    }
    EventManager::OnMegaSpinnerChanged.Subscribe(this, &MegaSpinnerUI::OnMegaSpinnerProgressBarChange);
    _subscribed = true;
}

void MegaSpinnerUI::Start() {
    if (!_progress || !_progressUtilities || !_progressUtilities->IsMegaSpinnerUnLock())
        return;
    TutorialCompletionData& flags = _progress->TutorialCompletionData();
    if (!flags.MegaSpinnerTutorialCompleted) {
        EventManager::MegaSpinnerUnlock();
        flags.SetPropertyAndMarkDirty(&TutorialCompletionData::MegaSpinnerTutorialCompleted, true);
        // Stays set until another Awake, so change events during this visit queue routines that
        // end without a step.
        _didTutorialWinJustHappen = true;
    }
    const int wins = _progress->MegaSpinnerWinsCount();
    // The exchange uses the flag up, so only one display starts low. With 4 wins and the flag
    // false the bar starts at 3 and the change event brings it to 4; with 0 wins the result is
    // held at 0.
    const int shown = std::exchange(showExactMegaSpinnerWinCount, true) ? wins : std::max(wins - 1, 0);
    if (MegaSpinnerProgressBar* bar = progressBar.Get())
        bar->SetCurrentValue(shown);
}

void MegaSpinnerUI::OnDestroy() {
    // A meter that was locked in Awake never subscribed and has no controller, so both steps are
    // conditional.
    if (std::exchange(_subscribed, false))
        EventManager::OnMegaSpinnerChanged.Unsubscribe(this, &MegaSpinnerUI::OnMegaSpinnerProgressBarChange);
    if (_progressBarController)
        _progressBarController->Dispose();
}

void MegaSpinnerUI::InvokeOnProgressBarComplete() { EventManager::MegaSpinnerComplete(); }

void MegaSpinnerUI::OnMegaSpinnerProgressBarChange(const EventArgsBase&) {
    if (!_coroutineExecutionManager)
        return;
    const engine::Ref<MegaSpinnerUI> self(this);
    // The routine is created when the manager calls the lambda, so its checks see the bar as it is
    // at that turn, not at the time of the event.
    _coroutineExecutionManager->Enqueue([self] { return FillProgressBarRoutine(self); },
                                        CoroutineExecutionPriority::Low);
}

// The routine runs on the shared runner, so the meter may be gone at any wait.
engine::Routine MegaSpinnerUI::FillProgressBarRoutine(engine::Ref<MegaSpinnerUI> self) {
    MegaSpinnerUI* meter = self.Get();
    const MegaSpinnerProgressBar* bar = meter ? meter->progressBar.Get() : nullptr;
    // Without the full-bar test, a step queued after the last one would still play the jump.
    if (!bar || meter->_didTutorialWinJustHappen || bar->CurrentValue() >= bar->MaxValue())
        co_return;
    if (EventItemJumpAnimation* jump = meter->_megaSpinnerEventItemJumpAnimator.Get()) {
        jump->DoAnimation();
        co_await engine::WaitForSeconds{jump->wholeAnimationDuration};
    }
    // Looked up again because the pointer from before the wait may be stale by now.
    meter = self.Get();
    if (meter && meter->_progressBarController)
        meter->_progressBarController->Fill(1);
}

}  // namespace glimvale
