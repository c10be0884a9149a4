/*
 * Keeps one prize-bar record in Progress moving through the sequence of configurations. Activation
 * starts or replaces the record, won items gather in an unprocessed count, and a level's start
 * moves that count into the current step unless it would fill it. AdvanceToNextStep then moves the
 * bar on, and the next activation after completion picks the following configuration. Changes to
 * the bar are made on a copy that is handed back through SetPrizeBarData, so references into the
 * old record should not be used after that call.
 */
#include "liveops/events/ZuzidUvuzEventManager.h"

#include <algorithm>
#include <stdexcept>

#include "core/events/EventManager.h"
#include "core/extensions/DateTimeExtensions.h"
#include "core/extensions/TimestampExtensions.h"
#include "liveops/events/PrizeBarConfiguration.h"
#include "platform/engine/Format.h"
#include "platform/engine/JsonInput.h"
#include "presentation/pool/SpriteLibrary.h"
#include "progress/records/Progress.h"
#include "progress/records/ProgressUtilities.h"
#include "progress/records/TimeManager.h"

namespace glimvale {

namespace {

using Constants::PrizeType;

// The pictures of each prize kind, plain and with a ribbon; other kinds show none.
struct PrizeSprites {
    PrizeType prize;
    SpriteTag plain;
    SpriteTag withRibbon;
};
// Package has a single picture, which serves both columns.
constexpr PrizeSprites PrizeSpriteTable[] = {
    {PrizeType::Gold, SpriteTag::AwardGoldV1, SpriteTag::AwardGoldV1Ribbon},
    {PrizeType::LifeInfinite, SpriteTag::AwardInfiniteHealth, SpriteTag::AwardInfiniteHealthRibbon},
    {PrizeType::BombPrize, SpriteTag::AwardBomb, SpriteTag::AwardBombRibbon},
    {PrizeType::BombPrizeInfinite, SpriteTag::AwardBombInfinite,
     SpriteTag::AwardBombInfiniteRibbon},
    {PrizeType::RocketPrize, SpriteTag::AwardRocket, SpriteTag::AwardRocketRibbon},
    {PrizeType::RocketPrizeInfinite, SpriteTag::AwardRocketInfinite,
     SpriteTag::AwardRocketInfiniteRibbon},
    {PrizeType::SpinnerPrize, SpriteTag::AwardSpinner, SpriteTag::AwardSpinnerRibbon},
    {PrizeType::SpinnerPrizeInfinite, SpriteTag::AwardSpinnerInfinite,
     SpriteTag::AwardSpinnerInfiniteRibbon},
    {PrizeType::Package, SpriteTag::AwardPackage, SpriteTag::AwardPackage},
};

constexpr double SecondsPerDay = 24 * 60 * 60;

}  // namespace

// Only the addresses of the configurations are kept, so they must outlive the manager.
ZuzidUvuzEventManager::ZuzidUvuzEventManager(const PrizeBarConfiguration& blue,
                                             const PrizeBarConfiguration& green,
                                             const PrizeBarConfiguration& red,
                                             const PrizeBarConfiguration& yellow,
                                             const SpriteLibrary& spriteLibrary, Progress& progress,
                                             ProgressUtilities& progressUtilities,
                                             const TimeManager& timeManager)
    : _configurations{&red, &blue, &yellow, &green},
      _spriteLibrary(spriteLibrary),
      _progress(progress),
      _progressUtilities(progressUtilities),
      _timeManager(timeManager) {
    // The sort is stable, so configurations with an equal eventOrder keep the order of the
    // initializer list: red, blue, yellow, green.
    std::stable_sort(_configurations.begin(), _configurations.end(),
                     [](const auto* a, const auto* b) { return a->eventOrder < b->eventOrder; });
    // The next event is found by identifier: one given twice would play its successor for ever.
    for (std::size_t i = 0; i < _configurations.size(); ++i)
        for (std::size_t j = i + 1; j < _configurations.size(); ++j)
            if (_configurations[i]->eventIdentifier == _configurations[j]->eventIdentifier)
                throw std::invalid_argument(
                    engine::Format("Two Zuzid Uvuz configurations have the identifier \"{0}\"",
                                   engine::Excerpt(_configurations[i]->eventIdentifier)));
}

// The subscription holds this object's address, so it must be gone before the object is. Dispose
// does nothing if it has already run.
ZuzidUvuzEventManager::~ZuzidUvuzEventManager() {
    Dispose();
}

void ZuzidUvuzEventManager::Initialize() {
    // Keeps a second call from subscribing the handler twice, while the single Unsubscribe in
    // Dispose is made for one subscription.
    if (_subscribed)
        return;
    EventManager::OnLevelStarted.Subscribe(this, &ZuzidUvuzEventManager::LevelStartedEventHandler);
    _subscribed = true;
}

void ZuzidUvuzEventManager::Dispose() {
    if (!_subscribed)
        return;
    EventManager::OnLevelStarted.Unsubscribe(this,
                                             &ZuzidUvuzEventManager::LevelStartedEventHandler);
    _subscribed = false;
}

Timestamp ZuzidUvuzEventManager::Now() const {
    return _timeManager.ReadDeviceClock();
}

// A result does not mean that the window is still open: the time is not checked here, only the
// unlock and the presence of a record.
const PrizeBarData* ZuzidUvuzEventManager::ActiveEvent() const {
    if (!_progressUtilities.IsZuzidUvuzUnlocked() || !_progress.PrizeBarData())
        return nullptr;
    return &*_progress.PrizeBarData();
}

// Reads the record directly, so unlike ActiveEvent it does not depend on the unlock.
Constants::ItemType ZuzidUvuzEventManager::ActiveEventTaskType() const {
    const auto& record = _progress.PrizeBarData();
    return record ? record->TaskType : Constants::ItemType::None;
}

void ZuzidUvuzEventManager::ActivatePrizeBarEvent() {
    const bool unlocked = _progressUtilities.IsZuzidUvuzUnlocked();
    const auto& record = _progress.PrizeBarData();
    if (_progress.TutorialCompletionData().RestartZuzidUvuzEvent) {
        // The flag waits for the popup's intro; an event that ran out meanwhile is replaced
        // all the same, or the expired record would stay for good.
        if (unlocked && (!record || !record->IsEventActive(Now())))
            StartNewPrizeBarEvent(nullptr);
        SetSprites();
        return;
    }
    if (record)
        ValidatePrizeBarEvent();
    else
        StartNewPrizeBarEvent(nullptr);
}

// Needs an existing record, which ActivatePrizeBarEvent checks before the call. Running out is
// tested before completion, so a bar that was filled but has since expired also sets the restart
// flag.
void ZuzidUvuzEventManager::ValidatePrizeBarEvent() {
    SetSprites();
    // Bound only after SetSprites, which stores a new record.
    const PrizeBarData& record = *_progress.PrizeBarData();
    if (!record.IsEventActive(Now())) {
        StartNewPrizeBarEvent(nullptr);
        _progress.TutorialCompletionData().SetPropertyAndMarkDirty(
            &TutorialCompletionData::RestartZuzidUvuzEvent, true);
    } else if (record.IsEventCompleted()) {
        // After the last configuration there is no next one, so this call changes nothing and the
        // completed record stays until it expires.
        StartNewPrizeBarEvent(nullptr);
    }
}

// With configurations A, B, C, D in order, a running record of B gives C, and one of D gives null,
// meaning that nothing is to start. A missing or ended record, or an identifier that is no longer
// configured, gives A.
const PrizeBarConfiguration* ZuzidUvuzEventManager::NextConfiguration() const {
    const auto& record = _progress.PrizeBarData();
    if (!record || record->EndTimestamp < Now())
        return _configurations.front();
    for (std::size_t i = 0; i < _configurations.size(); ++i)
        if (record->PrizeBarEventId == _configurations[i]->eventIdentifier)
            return i + 1 < _configurations.size() ? _configurations[i + 1] : nullptr;
    return _configurations.front();
}

// A null argument means that the next configuration is looked up; if that is null too, the present
// record is left as it is.
void ZuzidUvuzEventManager::StartNewPrizeBarEvent(const PrizeBarConfiguration* configuration) {
    if (!configuration)
        configuration = NextConfiguration();
    if (!configuration)
        return;
    // A copy, so the configuration stays unchanged as the template for later weeks.
    PrizeBarData record = configuration->prizeBarData;
    // The start is that of the current week even in midweek. With a Monday start and 7 days for
    // both, an event begun on Thursday because the one before was completed ends at the same
    // moment as that one would have, and has only the remaining days.
    const Timestamp start = Timestamp::FromDateTime(
        Orvek::Extensions::StartOfWeek(Now().ToDateTime(), configuration->eventStartDayOfWeek));
    record.SetPropertyAndMarkDirty(&PrizeBarData::PrizeBarEventId,
                                   std::optional(configuration->eventIdentifier));
    record.SetPropertyAndMarkDirty(&PrizeBarData::StartTimestamp, start);
    record.SetPropertyAndMarkDirty(
        &PrizeBarData::EndTimestamp,
        Orvek::Extensions::AddSeconds(start, configuration->eventDurationInDays * SecondsPerDay));
    // Must precede SetSprites, which works on the record stored in Progress, and the
    // synchronisation comes last so that it follows both changes.
    _progress.SetPrizeBarData(std::move(record));
    SetSprites();
    _progress.SyncProgressWithFirestoreAsyncFireAndForget();
}

// Does nothing while the event is locked, so a record started then gets its pictures from a later
// activation.
void ZuzidUvuzEventManager::SetSprites() {
    if (!ActiveEvent())
        return;
    PrizeBarData record = *_progress.PrizeBarData();
    for (TaskAndPrizePackageData& step : record.TasksAndPrizePackages) {
        // The package picture is written only for steps with several prizes; a step with one prize
        // keeps the value it has.
        if (step.Prizes.size() > 1)
            step.PackageSprite = std::string(_spriteLibrary.GetSprite(SpriteTag::AwardPackage));
        for (PrizeData& prize : step.Prizes) {
            // Cleared first, so a kind without a row in the table ends with no picture instead of
            // keeping an earlier one.
            prize.PrizeSprite.clear();
            prize.PrizeSpriteWithRibbon.clear();
            for (const PrizeSprites& row : PrizeSpriteTable)
                if (row.prize == prize.Prize) {
                    prize.PrizeSprite = std::string(_spriteLibrary.GetSprite(row.plain));
                    prize.PrizeSpriteWithRibbon =
                        std::string(_spriteLibrary.GetSprite(row.withRibbon));
                }
        }
    }
    _progress.SetPrizeBarData(std::move(record));
}

void ZuzidUvuzEventManager::AddUnprocessedTaskCompletionAmount(int amount) {
    const auto& current = _progress.PrizeBarData();
    // Items won before the tutorial is completed are dropped, not saved up for later.
    if (!current || !_progress.TutorialCompletionData().ZuzidUvuzTutorialCompleted || amount <= 0)
        return;
    PrizeBarData record = *current;
    record.SetPropertyAndMarkDirty(
        &PrizeBarData::UnprocessedTaskCompletionAmount,
        ProgressData::CountAfterGrant(record.UnprocessedTaskCompletionAmount, amount));
    // Stored without starting a synchronisation; the level start handler starts one when it folds
    // the count in.
    _progress.SetPrizeBarData(std::move(record));
}

// Does not check that the step was earned; that is up to the caller. The unprocessed count is left
// alone too.
void ZuzidUvuzEventManager::AdvanceToNextStep() {
    if (!ActiveEvent())
        return;
    PrizeBarData record = *_progress.PrizeBarData();
    const int last = static_cast<int>(record.TasksAndPrizePackages.size()) - 1;
    if (last < 0)
        return;
    // The last step has no successor, so the bar stays on it and is shown full: with 5 steps,
    // CurrentStep remains 4 and its progress becomes that step's TaskAmount.
    if (record.CurrentStep >= last) {
        record.SetPropertyAndMarkDirty(&PrizeBarData::CurrentStepProgress,
                                       record.TasksAndPrizePackages[last].TaskAmount);
    } else {
        record.SetPropertyAndMarkDirty(&PrizeBarData::CurrentStep, record.CurrentStep + 1);
        // Progress counts within one step, so the new step must begin from 0.
        record.SetPropertyAndMarkDirty(&PrizeBarData::CurrentStepProgress, 0);
    }
    _progress.SetPrizeBarData(std::move(record));
}

bool ZuzidUvuzEventManager::EventIsCompleted() const {
    const PrizeBarData* record = ActiveEvent();
    return record && record->IsEventCompleted();
}

bool ZuzidUvuzEventManager::AllEventsCompleted() const {
    // The order matters: EventIsCompleted is true only with a record, which allows the dereference
    // that follows.
    return EventIsCompleted() &&
           ActiveEvent()->PrizeBarEventId == _configurations.back()->eventIdentifier;
}

// Null while locked, without a record, or if the saved step lies outside the bar. The pointer
// leads into the record held by Progress.
const TaskAndPrizePackageData* ZuzidUvuzEventManager::CurrentStepPrizePackage() const {
    const PrizeBarData* record = ActiveEvent();
    if (!record || record->CurrentStep < 0 ||
        record->CurrentStep >= static_cast<int>(record->TasksAndPrizePackages.size()))
        return nullptr;
    return &record->TasksAndPrizePackages[record->CurrentStep];
}

void ZuzidUvuzEventManager::LevelStartedEventHandler(const LevelStartedEventArgs&) {
    // A result also proves that a record exists, as the dereference below needs. It points into
    // the stored record, so it is read only before SetPrizeBarData.
    const TaskAndPrizePackageData* step = CurrentStepPrizePackage();
    if (!step)
        return;
    PrizeBarData record = *_progress.PrizeBarData();
    // Added as long long, since two int counts could overflow. For a TaskAmount of 20 with 12
    // collected, 5 new items give 17, which is stored; 8 give 20, and both counts stay as they
    // are.
    const long long sum =
        static_cast<long long>(record.CurrentStepProgress) + record.UnprocessedTaskCompletionAmount;
    // A sum that earns the step waits for the main menu's widget, which plays it.
    if (sum >= step->TaskAmount)
        return;
    // The sum is below TaskAmount here, so it fits an int. Both counts change in the same record,
    // so the items are not counted twice.
    record.SetPropertyAndMarkDirty(&PrizeBarData::CurrentStepProgress, static_cast<int>(sum));
    record.SetPropertyAndMarkDirty(&PrizeBarData::UnprocessedTaskCompletionAmount, 0);
    _progress.SetPrizeBarData(std::move(record));
    _progress.SyncProgressWithFirestoreAsyncFireAndForget();
}

}  // namespace glimvale
