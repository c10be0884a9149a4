/*
 * Shows the prize bar and plays the items won in levels into it, paying for steps as they fill. An
 * update activates the current event, shows its step and queues ProcessTasks, which hands the
 * unprocessed amount to the fill controller. The controller calls back into StepFilled, which pays
 * and advances, and into FillingDone, which stores the remainder and opens the reward screen.
 * ProcessTasks waits for both to finish through `_processing` and `_rewardScreen`, then moves to
 * the next event or shrinks the widget away. InstallDependencies has to run before Awake, since
 * Awake already reads the services.
 */
#include "ui/events/ZuzidUvuzEventUI.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>
#include <tuple>

#include "core/events/EventManager.h"
#include "core/events/HubHandlers.h"
#include "core/scenes/IGameSceneManager.h"
#include "liveops/events/ZuzidUvuzEventManager.h"
#include "platform/di/Container.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Image.h"
#include "platform/text/Text.h"
#include "platform/tween/RendererTweens.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/ValueTweens.h"
#include "platform/ui/Selectable.h"
#include "progress/records/PrizeUtilities.h"
#include "progress/records/TimeManager.h"
#include "ui/events/ZuzidUvuzRewards.h"

namespace glimvale {

// The return type is deduced, so this definition has to stand above Awake and OnDestroy, which
// call it. Both use the same tuple, so a handler added here is subscribed and unsubscribed alike.
auto ZuzidUvuzEventUI::HubHandlers() {
    return std::tuple{
        Handle(EventManager::OnProgressDataSyncedAfterLoginStatusChanged,
               &ZuzidUvuzEventUI::Refresh),
        Handle(EventManager::OnHourlyEventDurationFinished, &ZuzidUvuzEventUI::HourlyCheck)};
}

using Constants::PrizeType;

// --- ZuzidUvuzProgressBar ----------------------------------------------------------------

float ZuzidUvuzProgressBar::Fraction() const {
    if (MaxValue() <= 0)
        return 0.0f;
    // The casts keep this from being an integer division: 3 of 10 gives 0.3, not 0. A value past
    // the maximum, such as 12 of 10, is held at 1, so the cap never moves beyond the end of the
    // middle part.
    return std::clamp(static_cast<float>(CurrentValue()) / static_cast<float>(MaxValue()), 0.0f, 1.0f);
}

// Adds the middle part, the cap and the counting text to the base class's sequence. The base call
// comes first because CurrentValue is read afterwards as the value to end on.
tween::Sequence ZuzidUvuzProgressBar::Fill(int fillAmount) {
    tween::Sequence sequence = ProgressBar::Fill(fillAmount);
    ShowFiller();
    const float fraction = Fraction();
    // The joins below run alongside this empty step, so they share one starting point whatever the
    // base sequence holds.
    sequence.AppendInterval(0.0f);
    if (engine::Image* middle = MiddleFollowerImage())
        sequence.Join(tween::FillAmount(*middle, fraction, FillTimeInSeconds));
    // The target is worked out from the cap's default position, not from where it is now, so
    // repeated fills do not add up errors. With a default x of 10, a width of 200 and a fraction
    // of 0.5 it goes to 110.
    if (engine::GameObject* cap = rightFollower.Get())
        sequence.Join(tween::MoveLocalX(cap->transform(),
                                        rightFollowerDefaultLocalPosition.x + fraction * MiddleFollowerWidth(),
                                        FillTimeInSeconds));
    if (!currentAmountTexts.empty()) {
        const int to = CurrentValue();
        // Counting starts where the value stood before this fill: with 7 now and 3 added, the
        // texts run from 4 to 7. The number is shared by the getter and the setter, which both
        // outlive this call.
        auto shown = std::make_shared<int>(to - fillAmount);
        sequence.Join(tween::To([shown] { return *shown; },
                                [this, shown](int value) {
                                    *shown = value;
                                    UpdateCurrentAmountTexts(value);
                                },
                                to, FillTimeInSeconds)
                          .SetTarget(&gameObject()));
    }
    return sequence;
}

// Puts the parts at once where Fill would bring them, using the same fraction and cap formula. A
// change to one has to be made in the other, or the bar jumps when a fill starts.
void ZuzidUvuzProgressBar::InitializeFillerPosition() {
    ProgressBar::InitializeFillerPosition();
    const float fraction = Fraction();
    if (engine::Image* middle = MiddleFollowerImage())
        middle->SetFillAmount(fraction);
    engine::Vector3 at = rightFollowerDefaultLocalPosition;
    at.x += fraction * MiddleFollowerWidth();
    SetRightFollowerLocalPosition(at);
}

// --- ZuzidUvuzEventUI --------------------------------------------------------------------

void ZuzidUvuzEventUI::InstallDependencies(di::Container& container, ZuzidUvuzEventManager* events,
                                           Progress& progress, ProgressUtilities& progressUtilities,
                                           CoroutineExecutionManager& routines, const TimeManager* timeManager,
                                           IGameSceneManager* sceneManager) {
    // The services are kept as plain pointers and not owned, so they have to outlive the widget.
    // `events`, `timeManager` and `sceneManager` may be null; the others are references and are
    // used without a check.
    _timeManager = timeManager;
    _container = &container;
    _events = events;
    _progress = &progress;
    _progressUtilities = &progressUtilities;
    _routines = &routines;
    _sceneManager = sceneManager;
}

void ZuzidUvuzEventUI::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(progressBar);
    remap.Remap(taskIcon);
    remap.Remap(lockIcon);
    // The list holds addresses so that the fields themselves are remapped, not copies of them.
    for (auto* object : {&unlockedState, &lockedState, &timerGameObject, &background, &widgetButton})
        remap.Remap(*object);
    remap.Remap(rewardUIPrefab);
    remap.Remap(rewardParent);
    for (engine::Ref<engine::Text>& text : giftAmountTexts)
        remap.Remap(text);
}

bool ZuzidUvuzEventUI::Unlocked() const { return _progressUtilities->IsZuzidUvuzUnlocked(); }

void ZuzidUvuzEventUI::Awake() {
    if (_events)
        _events->ActivatePrizeBarEvent();
    // Activation comes first so that the completed check sees the current state. `_hidden` also
    // keeps Start and OnEnable away from `_events`, which may be null here.
    if (!_events || _events->AllEventsCompleted()) {
        _hidden = true;
        gameObject().SetActive(false);
        return;
    }
    // The locked branch returns before the fill controller and the hub subscriptions are made, so
    // a locked widget has neither. Each flag is written only when it differs, so an unchanged one
    // is not marked dirty.
    if (!Unlocked()) {
        if (engine::GameObject* button = widgetButton.Get())
            if (auto* clickable = button->GetComponent<engine::Button>())
                clickable->onClick.Subscribe([this] { ShakeLock(); });
        TutorialCompletionData& flags = _progress->TutorialCompletionData();
        if (flags.ZuzidUvuzTutorialCompleted)
            flags.SetPropertyAndMarkDirty(&TutorialCompletionData::ZuzidUvuzTutorialCompleted, false);
        if (!flags.RestartZuzidUvuzEvent)
            flags.SetPropertyAndMarkDirty(&TutorialCompletionData::RestartZuzidUvuzEvent, true);
        _progress->SyncProgressWithFirestoreAsyncFireAndForget();
        if (engine::GameObject* locked = lockedState.Get())
            locked->SetActive(true);
        if (engine::GameObject* unlocked = unlockedState.Get())
            unlocked->SetActive(false);
        return;
    }
    if (engine::GameObject* locked = lockedState.Get())
        locked->SetActive(false);
    if (engine::GameObject* unlocked = unlockedState.Get())
        unlocked->SetActive(true);
    // Without a bar `_fill` stays null, and ProcessTasks then returns before it touches anything.
    if (ZuzidUvuzProgressBar* bar = progressBar.Get())
        _fill = std::make_unique<ProgressBarController>(*bar, [this] { StepFilled(); }, [this] { FillingDone(); });
    SubscribeAll(this, HubHandlers());
    _subscribed = true;
}

// The controller is disposed of first because its callbacks capture this widget. `_subscribed` is
// false for a hidden or locked widget, which has nothing to unsubscribe.
void ZuzidUvuzEventUI::OnDestroy() {
    if (_fill)
        _fill->Dispose();
    if (!_subscribed)
        return;
    UnsubscribeAll(this, HubHandlers());
    _subscribed = false;
}

void ZuzidUvuzEventUI::Start() {
    if (_hidden || !Unlocked())
        return;
    // The queued routine captures nothing of the widget, so it can finish its wait even if the
    // widget is destroyed meanwhile.
    if (!_progress->TutorialCompletionData().ZuzidUvuzTutorialCompleted)
        _routines->Enqueue(
            []() -> engine::Routine {
                co_await engine::WaitForSeconds{PopUpDelayInSeconds};
                EventManager::ButtonClicked(Constants::ButtonClick::ZuzidUvuzButton, true);
            },
            CoroutineExecutionPriority::VeryLow);
    UpdateZuzidUvuzEvent();
}

void ZuzidUvuzEventUI::OnEnable() {
    if (!_hidden && Unlocked() && _events->ActiveEvent())
        SetBar();
}

void ZuzidUvuzEventUI::Refresh(const EventArgsBase&) { UpdateZuzidUvuzEvent(); }

// Also runs when progress data is synced after a login change, so it has to bear being repeated.
// The bar is set before the processing is queued, which gives the fill its starting value.
void ZuzidUvuzEventUI::UpdateZuzidUvuzEvent() {
    _events->ActivatePrizeBarEvent();
    EventManager::UpdatePrizeProgress();
    if (!_events->ActiveEvent())
        return;
    if (engine::GameObject* timer = timerGameObject.Get())
        timer->SetActive(true);
    ShowStep();
    SetBar();
    QueueTaskProcessing();
}

void ZuzidUvuzEventUI::ShowStep() {
    const PrizeBarData* record = _events->ActiveEvent();
    if (!record)
        return;
    // An event without a picture name keeps the icon it already has.
    if (engine::Image* icon = taskIcon.Get(); icon && !record->TaskSprite.empty())
        icon->SetSprite(record->TaskSprite);
    const TaskAndPrizePackageData* step = _events->CurrentStepPrizePackage();
    const std::string amount = std::to_string(step ? PrizeUtilities::GetPrizeAmount(*step) : 0);
    for (engine::Ref<engine::Text>& text : giftAmountTexts)
        if (engine::Text* shown = text.Get())
            shown->SetText(amount);
}

// Does nothing while items are playing in, since setting the values then would disturb the running
// fill. Finding a step comes before ActiveEvent is dereferenced below.
void ZuzidUvuzEventUI::SetBar() {
    ZuzidUvuzProgressBar* bar = progressBar.Get();
    const TaskAndPrizePackageData* step = _events->CurrentStepPrizePackage();
    if (!bar || !step || _processing)
        return;
    bar->SetMaxValue(step->TaskAmount);
    // Stored progress can exceed the step's amount; 12 stored for a step of 10 shows 10.
    bar->SetCurrentValue(std::min(_events->ActiveEvent()->CurrentStepProgress, step->TaskAmount));
}

void ZuzidUvuzEventUI::QueueTaskProcessing() {
    if (!isPrimary || _processing)
        return;
    // The routine may start long after it was queued, so it holds a Ref and does nothing if the
    // widget has gone by then.
    const engine::Ref<ZuzidUvuzEventUI> self(this);
    _routines->Enqueue(
        [self]() -> engine::Routine {
            if (ZuzidUvuzEventUI* widget = self.Get())
                co_await widget->ProcessTasks();
        },
        CoroutineExecutionPriority::High);
}

// Checks `_processing` and the amount again, because several requests can be queued before the
// first one runs. After each wait `self` is tested before any member is used, since the widget may
// have been destroyed in between.
engine::Routine ZuzidUvuzEventUI::ProcessTasks() {
    const PrizeBarData* record = _events->ActiveEvent();
    if (!record || !_fill || _processing || _events->EventIsCompleted() ||
        record->UnprocessedTaskCompletionAmount <= 0)
        co_return;
    // Set before the fill starts; from here SetBar and further requests hold back until
    // FillingDone clears it.
    _processing = true;
    const engine::Ref<ZuzidUvuzEventUI> self(this);
    if (engine::GameObject* dim = background.Get()) {
        dim->SetActive(true);
        auto* button = dim->GetComponent<engine::Button>();
        if (button)
            button->SetInteractable(false);
        if (auto* image = dim->GetComponent<engine::Image>()) {
            // The colour is remembered because the fade leaves the image transparent. The layer
            // stays for 1.5 seconds, fades for another 1.5, and is then switched off with its
            // colour and button restored, ready for the next time.
            const engine::Color colour = image->color();
            const engine::Ref<engine::GameObject> layer(dim);
            tween::Sequence::Create()
                .AppendInterval(FadeDurationInSeconds)
                .Append(tween::Fade(*image, 0.0f, FadeDurationInSeconds))
                .AppendCallback([layer, colour] {
                    if (engine::GameObject* shown = layer.Get()) {
                        shown->SetActive(false);
                        if (auto* restored = shown->GetComponent<engine::Image>())
                            restored->SetColor(colour);
                        if (auto* clickable = shown->GetComponent<engine::Button>())
                            clickable->SetInteractable(true);
                    }
                })
                .SetTarget(dim);
        }
    }
    // `record` is not used after this call, as StepFilled and FillingDone store a changed copy in
    // its place.
    _fill->Fill(record->UnprocessedTaskCompletionAmount);
    // The predicates capture by reference: a temporary with a destructor inside co_await is
    // destroyed twice by the compiler we build with.
    co_await engine::WaitUntil{[&self] {
        const ZuzidUvuzEventUI* widget = self.Get();
        return !widget || !widget->_processing;
    }};
    if (!self.Get())
        co_return;
    // The Ref turns null once the reward screen is destroyed. If no screen was opened, this wait
    // ends at once.
    co_await engine::WaitUntil{[&self] {
        const ZuzidUvuzEventUI* widget = self.Get();
        return !widget || !widget->_rewardScreen.Get();
    }};
    if (!self.Get() || !_events->EventIsCompleted())
        co_return;
    if (_events->AllEventsCompleted()) {
        co_await tween::Scale(transform(), 0.0f, NextEventScaleDurationInSeconds).SetTarget(&gameObject());
        if (self.Get())
            gameObject().SetActive(false);
        co_return;
    }
    co_await NextEvent();
}

// The new event is put in while the widget is scaled to nothing, so the change of picture, amount
// and bar is not seen. By now `_processing` is false, which lets SetBar take effect.
engine::Routine ZuzidUvuzEventUI::NextEvent() {
    const engine::Ref<ZuzidUvuzEventUI> self(this);
    tween::Sequence sequence = tween::Sequence::Create()
                                   .Append(tween::Scale(transform(), 0.0f, NextEventScaleDurationInSeconds))
                                   .AppendCallback([self] {
                                       ZuzidUvuzEventUI* widget = self.Get();
                                       if (!widget)
                                           return;
                                       widget->_events->ActivatePrizeBarEvent();
                                       widget->ShowStep();
                                       widget->SetBar();
                                       EventManager::UpdatePrizeProgress();
                                   })
                                   .Append(tween::Scale(transform(), 1.0f, NextEventScaleDurationInSeconds))
                                   .SetTarget(&gameObject());
    co_await sequence;
}

// The step is paid as it is earned, with the items it used taken off what is left to play, so
// that nothing can be replayed into the next step after a restart.
void ZuzidUvuzEventUI::StepFilled() {
    const PrizeBarData* record = _events->ActiveEvent();
    if (!record || record->CurrentStep < 0 ||
        record->CurrentStep >= static_cast<int>(record->TasksAndPrizePackages.size()))
        return;
    const TaskAndPrizePackageData& step = record->TasksAndPrizePackages[record->CurrentStep];
    // Only what the step still lacked is taken off. For a step of 10 with 4 already stored and 13
    // items unprocessed, 6 are used and 7 remain.
    const int used = std::max(0, step.TaskAmount - record->CurrentStepProgress);
    // Index and step are copied before the record is replaced and the event advanced, since both
    // come from the current record.
    _earnedPrizes.push_back({record->CurrentStep, step});
    {
        PrizeBarData changed = *record;
        changed.SetPropertyAndMarkDirty(&PrizeBarData::UnprocessedTaskCompletionAmount,
                                        std::max(0, changed.UnprocessedTaskCompletionAmount - used));
        _progress->SetPrizeBarData(std::move(changed));
    }
    _events->AdvanceToNextStep();
    // Pays just the step added above. The whole list is kept for the reward screen, and passing it
    // here would pay earlier steps again.
    RecordEarnedPrizes(*_progressUtilities, {_earnedPrizes.back()});
    _progress->SyncProgressWithFirestoreAsyncFireAndForget();
    if (_events->EventIsCompleted()) {
        // After the last step there is nothing left to fill, so the amounts still queued are
        // dropped.
        _fill->EmptyQueue();
        return;
    }
    ShowStep();
    EventManager::UpdatePrizeProgress();
    // The next step may need a different amount, so the bar gets its new maximum before filling
    // goes on.
    if (const TaskAndPrizePackageData* next = _events->CurrentStepPrizePackage())
        progressBar->SetMaxValue(next->TaskAmount);
}

// Items left after the last filled step now count as progress: a bar that ends on 7 stores 7, with
// nothing left unprocessed. The two are written in the same copy, so the items are not held in
// both places.
void ZuzidUvuzEventUI::FillingDone() {
    if (const PrizeBarData* record = _events->ActiveEvent()) {
        PrizeBarData changed = *record;
        changed.SetPropertyAndMarkDirty(&PrizeBarData::UnprocessedTaskCompletionAmount, 0);
        // A completed event keeps its full last step; the bar itself was emptied.
        if (!changed.IsEventCompleted())
            changed.SetPropertyAndMarkDirty(&PrizeBarData::CurrentStepProgress, progressBar->CurrentValue());
        _progress->SetPrizeBarData(std::move(changed));
        _progress->SyncProgressWithFirestoreAsyncFireAndForget();
    }
    // Prizes were already granted in StepFilled; the screen only presents them. Without a prefab
    // the list is still cleared, so these steps do not turn up on a later screen.
    if (!_earnedPrizes.empty()) {
        if (const ZuzidUvuzRewardUI* prefab = rewardUIPrefab.Get()) {
            engine::Transform* parent = rewardParent.Get() ? rewardParent.Get() : transform().parent();
            auto& screen = _container->InstantiatePrefab(*prefab, parent);
            screen.gameObject().SetActive(true);
            screen.Initialize(_earnedPrizes);
            _rewardScreen = &screen;
        }
        _earnedPrizes.clear();
    }
    // Cleared last, after `_rewardScreen` is set. ProcessTasks goes on as soon as this is false
    // and would otherwise find no screen to wait for.
    _processing = false;
}

void ZuzidUvuzEventUI::RecordEarnedPrizes(ProgressUtilities& utilities, const std::vector<EarnedPrizeStep>& steps) {
    using Minutes = std::chrono::duration<double, std::ratio<60>>;
    for (const EarnedPrizeStep& earned : steps)
        for (const PrizeData& prize : earned.step.Prizes) {
            const Minutes minutes(prize.PrizeDurationInMinutes);
            // Counted kinds pay by Amount and unlimited kinds by duration, so a prize's other
            // number is ignored. A new kind needs a case here, or it is shown without being
            // granted by this method.
            switch (prize.Prize) {
            case PrizeType::Gold: utilities.AddGoldToPlayer(prize.Amount); break;
            case PrizeType::LifeInfinite: utilities.IncreaseInfiniteLifeBonus(minutes); break;
            case PrizeType::BombPrize: utilities.GiveBoosterToPlayer(Constants::ItemType::Bomb, prize.Amount); break;
            case PrizeType::BombPrizeInfinite: utilities.IncreaseInfiniteBombBoosterBonus(minutes); break;
            case PrizeType::RocketPrize:
                utilities.GiveBoosterToPlayer(Constants::ItemType::Rocket, prize.Amount);
                break;
            case PrizeType::RocketPrizeInfinite: utilities.IncreaseInfiniteRocketBoosterBonus(minutes); break;
            case PrizeType::SpinnerPrize:
                utilities.GiveBoosterToPlayer(Constants::ItemType::Spinner, prize.Amount);
                break;
            case PrizeType::SpinnerPrizeInfinite: utilities.IncreaseInfiniteSpinnerBoosterBonus(minutes); break;
            // Kinds the bar shows but pays elsewhere, and any kind the loaded configuration
            // already refused: nothing.
            default: break;
            }
        }
}

void ZuzidUvuzEventUI::ShakeLock() {
    engine::Image* lock = lockIcon.Get();
    if (!lock)
        return;
    engine::Transform& turned = lock->transform();
    // A new tap stops the running shake, so taps do not pile up. The stopped shake may leave the
    // lock tilted, which is why the sequence ends by turning it back to zero.
    tween::Kill(turned);
    tween::Sequence::Create()
        .Append(tween::ShakeRotation(turned, engine::Vector3{0.0f, 0.0f, 40.0f}, LockShakeDuration, 10, 90.0f, true))
        .Append(tween::RotateLocal(turned, engine::Vector3{}, LockShakeDuration))
        .SetTarget(&turned);
}

// Reloads the scene once the device clock is outside the active event's time. With no active
// event, or without the clock or the scene manager, nothing happens.
void ZuzidUvuzEventUI::HourlyCheck(const EventArgsBase&) {
    const PrizeBarData* record = _events->ActiveEvent();
    if (record && _timeManager && !record->IsEventActive(_timeManager->ReadDeviceClock()) && _sceneManager)
        _sceneManager->ReloadActiveSceneAsync();
}

}  // namespace glimvale
