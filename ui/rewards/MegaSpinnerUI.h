#pragma once

#include <memory>

#include "core/state/CoroutineExecutionManager.h"
#include "platform/di/Injectable.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"
#include "progress/records/Progress.h"
#include "progress/records/ProgressUtilities.h"

namespace glimvale {

class EventItemJumpAnimation;
class MegaSpinnerProgressBar;
class ProgressBarController;
struct EventArgsBase;

// The main menu's mega-spinner meter: from player level 44 every win fills one of its ten
// steps, and a full meter makes the mega spinner active. The first visit once unlocked
// announces the unlock (MegaSpinnerUnlock) and takes no step; below the unlock level the
// count is reset and the meter hidden. After a win the menu shows one step less, and on
// MegaSpinnerChange the newest step jumps in (EventItemJumpAnimation on this object) and the
// bar takes it, queued behind the menu's other sequences; filling the bar raises
// MegaSpinnerComplete. A full bar takes no further step.
class MegaSpinnerUI final : public di::Injectable<MegaSpinnerUI> {
public:
    // Template value.
    engine::Ref<MegaSpinnerProgressBar> progressBar;

    // True at start; false after a win that added a step not yet shown, so the next display
    // starts one step lower and animates it in. The win is booked in the level scene and
    // shown in the menu's, so the flag outlives the scenes.
    static bool showExactMegaSpinnerWinCount;
    static void DoNotShowExactMegaSpinnerWinCount() { showExactMegaSpinnerWinCount = false; }

    MegaSpinnerUI();
    ~MegaSpinnerUI() override;

    void InstallDependencies(Progress& progress, ProgressUtilities& progressUtilities,
                             CoroutineExecutionManager& coroutineExecutionManager);
    void RemapReferences(const engine::ObjectRemap& remap) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void InvokeOnProgressBarComplete();
    bool DidTutorialWinJustHappen() const { return _didTutorialWinJustHappen; }

private:
    void OnMegaSpinnerProgressBarChange(const EventArgsBase& args);
    static engine::Routine FillProgressBarRoutine(engine::Ref<MegaSpinnerUI> self);

    engine::Ref<EventItemJumpAnimation> _megaSpinnerEventItemJumpAnimator;
    std::unique_ptr<ProgressBarController> _progressBarController;
    Progress* _progress = nullptr;
    ProgressUtilities* _progressUtilities = nullptr;
    CoroutineExecutionManager* _coroutineExecutionManager = nullptr;
    bool _didTutorialWinJustHappen = false;
    bool _subscribed = false;
};

}  // namespace glimvale
