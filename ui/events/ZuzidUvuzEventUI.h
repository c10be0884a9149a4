#pragma once

#include <string_view>
#include <vector>

#include "core/scenes/IGameSceneManager.h"
#include "core/state/CoroutineExecutionManager.h"
#include "liveops/events/ZuzidUvuzEventManager.h"
#include "platform/di/Injectable.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Object.h"
#include "progress/records/Progress.h"
#include "progress/records/ProgressData.h"
#include "progress/records/ProgressUtilities.h"
#include "progress/records/TimeManager.h"
#include "ui/meters/ProgressBar.h"
#include "ui/meters/ProgressBarController.h"

namespace engine {
class Image;
class Text;
class Transform;
}  // namespace engine

namespace glimvale {

class ZuzidUvuzRewardUI;
struct EventArgsBase;

// The prize bar's bar: the middle part fills to value/maximum while the cap moves along it and
// the value counts up. A bar without a maximum shows empty rather than dividing by it.
class ZuzidUvuzProgressBar final : public ProgressBar {
public:
    tween::Sequence Fill(int fillAmount) override;
    void InitializeFillerPosition() override;

    float Fraction() const;
};

// A step the bar earned: where it stands in the event's list, and the step as it was.
struct EarnedPrizeStep {
    int index = 0;
    TaskAndPrizePackageData step;
};

// The prize bar on the main page. Below player level 24 it shows the lock (a tap shakes it)
// and resets the event's presentation flags so its intro shows when it opens. Unlocked, it
// shows the current step's task picture, first prize and bar, and the primary widget plays
// the items won in levels into the bar: each step filled is earned on the spot (granted, the
// event advanced and the items it used taken off the unprocessed amount, in one change of the
// record), and when the fill ends the rest is stored as the step's progress before the reward
// screen opens. So a game closed at any point replays nothing and pays nothing twice.
// The first time it is shown unlocked and the popup was never closed, the popup opens itself.
class ZuzidUvuzEventUI final : public di::Injectable<ZuzidUvuzEventUI> {
public:
    static constexpr float FadeDurationInSeconds = 1.5f;
    static constexpr float LockShakeDuration = 0.3f;
    static constexpr float PopUpDelayInSeconds = 0.5f;
    static constexpr float NextEventScaleDurationInSeconds = 0.3f;

    // Template values.
    engine::Ref<ZuzidUvuzProgressBar> progressBar;
    engine::Ref<engine::Image> taskIcon;
    engine::Ref<engine::Image> lockIcon;
    engine::Ref<engine::GameObject> unlockedState;
    engine::Ref<engine::GameObject> lockedState;
    engine::Ref<engine::GameObject> timerGameObject;
    // The dimming layer shown while won items play in; its Image fades out.
    engine::Ref<engine::GameObject> background;
    engine::Ref<engine::GameObject> widgetButton;
    engine::Ref<ZuzidUvuzRewardUI> rewardUIPrefab;
    // Where the reward screen opens, over everything else; the widget's parent when unset.
    engine::Ref<engine::Transform> rewardParent;
    std::vector<engine::Ref<engine::Text>> giftAmountTexts;
    bool isPrimary = true;

    // Without the event service (a menu built without it) the widget hides itself.
    void InstallDependencies(di::Container& container, ZuzidUvuzEventManager* events, Progress& progress,
                             ProgressUtilities& progressUtilities, CoroutineExecutionManager& routines,
                             const TimeManager* timeManager, IGameSceneManager* sceneManager);
    void RemapReferences(const engine::ObjectRemap& remap) override;
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

    void UpdateZuzidUvuzEvent();
    ZuzidUvuzRewardUI* RewardScreen() const { return _rewardScreen.Get(); }
    bool IsProcessing() const { return _processing; }
    // Every prize of `steps`, in order: counts, boosters and unlimited bonuses.
    static void RecordEarnedPrizes(ProgressUtilities& utilities, const std::vector<EarnedPrizeStep>& steps);

private:
    bool Unlocked() const;
    void ShowStep();
    void SetBar();
    void QueueTaskProcessing();
    engine::Routine ProcessTasks();
    engine::Routine NextEvent();
    void StepFilled();
    void FillingDone();
    void ShakeLock();
    // Its hub handlers, listed once for subscribing and unsubscribing.
    static auto HubHandlers();
    void Refresh(const EventArgsBase&);
    void HourlyCheck(const EventArgsBase&);

    di::Container* _container = nullptr;
    ZuzidUvuzEventManager* _events = nullptr;
    Progress* _progress = nullptr;
    ProgressUtilities* _progressUtilities = nullptr;
    CoroutineExecutionManager* _routines = nullptr;
    const TimeManager* _timeManager = nullptr;
    IGameSceneManager* _sceneManager = nullptr;
    std::unique_ptr<ProgressBarController> _fill;
    std::vector<EarnedPrizeStep> _earnedPrizes;
    engine::Ref<ZuzidUvuzRewardUI> _rewardScreen;
    bool _subscribed = false;
    bool _processing = false;
    bool _hidden = false;
};

}  // namespace glimvale
