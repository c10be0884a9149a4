/*
 * Picks the level for a level number and turns the game's events into records for the cloud. Awake
 * claims the single surviving instance and Start subscribes the handlers; from then on a level
 * start replaces the attempt record, item, combo, link and power-up events add to it, and a level
 * end closes it and sends a copy. Dependencies must be installed before Awake, which already reads
 * the clock. Cloud work runs as coroutines that can outlast this component, so they take a
 * liveness token before waiting and check it before touching members again.
 */
#include "level/DataManager.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <utility>

#include "board/DynamicGenerationManager.h"
#include "core/constants/EnumNames.h"
#include "core/events/EventManager.h"
#include "core/extensions/DateTime.h"
#include "core/extensions/TimestampExtensions.h"
#include "platform/async/Combinators.h"
#include "platform/di/Container.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Format.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/services/Telemetry.h"
#include "progress/auth/IAuthenticationManager.h"
#include "progress/records/Progress.h"
#include "progress/records/ProgressUtilities.h"
#include "progress/records/TimeManager.h"
#include "tools/Tool.h"

namespace glimvale {

namespace {

using Constants::ItemType;
using Orvek::Extensions::DateTime;
using Orvek::Extensions::Timestamp;

// The tool kinds the play record counts, in the order of its combo fields.
enum class CountedTool { Bomb, Rocket, MagicBall, Spinner };
// Sizes both tables below, which are indexed by the enumerator's number. A new kind needs this
// count raised, a row in the counter table, and a row and a column in the combo table.
constexpr int CountedToolKinds = 4;

// The three rocket types share one kind. An empty result only skips the counters; the tool still
// gets its entry in the item list.
std::optional<CountedTool> CountedKindOf(ItemType type) {
    switch (type) {
        case ItemType::Bomb:
            return CountedTool::Bomb;
        case ItemType::Rocket:
        case ItemType::RocketHorizontal:
        case ItemType::RocketVertical:
            return CountedTool::Rocket;
        case ItemType::MagicBall:
            return CountedTool::MagicBall;
        case ItemType::Spinner:
            return CountedTool::Spinner;
        default:
            return std::nullopt;  // mega spinners and mini magic balls count nothing
    }
}

// Pointers to members let CountTool choose a field by index and apply it to whichever attempt
// record is current.
struct ToolCounters {
    int LevelAttemptData::*created;
    int LevelAttemptData::*detonated;
};
// Rows follow the order of CountedTool: Spinner is 3 and so takes the fourth row.
constexpr ToolCounters ToolCounterFields[CountedToolKinds] = {
    {&LevelAttemptData::BombCreated, &LevelAttemptData::BombDetonated},
    {&LevelAttemptData::RocketCreated, &LevelAttemptData::RocketDetonated},
    {&LevelAttemptData::MagicBallCreated, &LevelAttemptData::MagicBallDetonated},
    {&LevelAttemptData::SpinnerCreated, &LevelAttemptData::SpinnerDetonated},
};

// The combo field of an unordered pair of kinds, by the lower kind's row.
int LevelAttemptData::*ComboField(CountedTool a, CountedTool b) {
    using R = LevelAttemptData;
    // Only the half with row <= column is filled, as a pair and its reverse share one field.
    static constexpr int R::*Fields[CountedToolKinds][CountedToolKinds] = {
        {&R::BombBombCombo, &R::BombRocketCombo, &R::BombMagicBallCombo, &R::BombSpinnerCombo},
        {nullptr, &R::RocketRocketCombo, &R::RocketMagicBallCombo, &R::RocketSpinnerCombo},
        {nullptr, nullptr, &R::MagicBallMagicBallCombo, &R::MagicBallSpinnerCombo},
        {nullptr, nullptr, nullptr, &R::SpinnerSpinnerCombo},
    };
    // The smaller number picks the row, so the null cells are not reached: MagicBall (2) with
    // Rocket (1), in either order, reads row 1, column 2, RocketMagicBallCombo.
    return Fields[std::min(int(a), int(b))][std::max(int(a), int(b))];
}

// The engine's text form of an object: its name and its type.
// "Bomb (Bomb)": the tool's object and its kind.
void AppendTextOf(std::string& text, const Tool& tool) {
    text += tool.gameObject().name();
    text += " (";
    text += ToString(tool.itemType);
    text += ')';
}

// The device's local date and time in the general form of its culture (en-US):
// "12/31/2026 1:05:09 AM".
void AppendLocalGeneralDateTime(std::string& text, const Timestamp& now) {
    const DateTime local = Orvek::Extensions::LocalTimeZone::ToLocal(now.ToDateTime());
    // Hour 0 and hour 12 are both written as 12, and hour 13 as 1.
    const int hour12 = local.Hour() % 12 == 0 ? 12 : local.Hour() % 12;
    char written[40];
    const int length =
        std::snprintf(written, sizeof written, "%d/%d/%d %d:%02d:%02d %s", local.Month(),
                      local.Day(), local.Year(), hour12, local.Minute(), local.Second(),
                      local.Hour() < 12 ? "AM" : "PM");
    // snprintf returns the length it wanted, which may exceed the buffer, or a negative number on
    // failure. The clamp keeps the append within the characters really written, at most 39.
    text.append(written, static_cast<std::size_t>(std::clamp(length, 0, int(sizeof written) - 1)));
}

// A level's list of items made and destroyed grows with every tool; room for a long level is
// made when it starts, so the list does not grow while it plays.
constexpr std::size_t ItemInformationRoom = 16 * 1024;

// Keys the counts by the kind's name, so the record does not depend on enumerator numbers. A null
// dictionary gives an empty map.
std::map<std::string, int> ByEnumerationName(const TaskDictionary* tasks) {
    std::map<std::string, int> named;
    if (tasks)
        for (const auto& [kind, count] : *tasks)
            named[ToString(kind)] = count;
    return named;
}

// Keeps fractions of a second, which a cast to whole seconds would drop.
double SecondsBetween(const Timestamp& later, const Timestamp& earlier) {
    return std::chrono::duration<double>(Orvek::Extensions::Minus(later, earlier)).count();
}

}  // namespace


std::shared_ptr<const LevelFormat> LookUpLevel(const LevelLibrary& levels,
                                               const LevelLibrary* backupLevels,
                                               const ReplaceLevelMap* replacements, int index,
                                               bool variant) {
    // The size is made signed before the subtraction, so an empty list gives -1 and not a huge
    // number.
    const int max = static_cast<int>(levels.levelList.size()) - 1;
    if (max < 0)
        throw std::invalid_argument("The level library holds no level to look up");
    // With 100 levels, index 250 becomes 99 and index -3 becomes 0.
    const auto position = static_cast<std::size_t>(std::clamp(index, 0, max));
    std::shared_ptr<const LevelFormat> level = levels.levelList[position];
    // An empty slot in the variant list also leaves the main entry in place.
    if (variant && position < levels.variantLevels.size() && levels.variantLevels[position])
        level = levels.variantLevels[position];
    // An empty slot in the main list is returned as null, before its name would be read.
    if (!level || !replacements || !backupLevels)
        return level;
    // The name searched for is that of the level chosen so far, so a variant is replaced under its
    // own name. The backup found is final; its name is not looked up in turn.
    const auto replacement = replacements->find(level->name);
    if (replacement == replacements->end())
        return level;
    std::shared_ptr<const LevelFormat> backup = backupLevels->FindLevelByName(replacement->second);
    return backup ? backup : level;
}

// Keeps addresses only and owns none of these objects, so they have to outlive their use here.
void DataManager::InstallDependencies(Progress& progress, Configurations& configurations,
                                      const LevelLibrary& levelLibrary, TimeManager& timeManager,
                                      di::Container& container) {
    _progress = &progress;
    _configurations = &configurations;
    _levelLibrary = &levelLibrary;
    _timeManager = &timeManager;
    _container = &container;
}

// Each of these may be null, and the methods that use them check first.
void DataManager::InjectDependencies(IClientManager* clientManager,
                                     ProgressUtilities* progressUtilities,
                                     DynamicGenerationManager* dynamicGenerationManager,
                                     IAuthenticationManager* authenticationManager,
                                     services::ICrashReporter* crashReporter,
                                     const di::ServicesLifetime* servicesLifetime) {
    _clientManager = clientManager;
    _progressUtilities = progressUtilities;
    _dynamicGenerationManager = dynamicGenerationManager;
    _authenticationManager = authenticationManager;
    _crashReporter = crashReporter;
    // The shared flag is held, not the lifetime object, so it can still be read once that object
    // is gone.
    _servicesAlive = servicesLifetime ? servicesLifetime->Token() : nullptr;
}

// A later copy stops here, before it loads anything or takes over the binding.
void DataManager::Awake() {
    if (!Survive())
        return;
    try {
        // On failure the pointer stays null, and LookUpLevel then skips replacements.
        _backupLevels = engine::Resources::Load<LevelLibrary>(LevelLibrary::BackupResourceName);
    } catch (const std::exception& failure) {
        // Replacements are an option of the remote configuration; the main levels still play.
        engine::Debug::LogWarning(
            engine::Format("The backup levels could not be read: {0}", failure.what()));
    }
    _uniqueDeviceID = engine::SystemInfo::deviceUniqueIdentifier();
    // The base for the session's elapsed time, worked out at each focus change.
    _sessionData.StartTime = Now();
    if (_container)
        _container->Root().Rebind<DataManager>().FromInstance(*this);
}

// One list serves both subscribing and unsubscribing, so the two cannot drift apart. A new event
// handler is added here only.
template <class Apply>
void DataManager::ForEachSubscription(Apply&& apply) {
    using Self = DataManager;
    apply(EventManager::OnItemCreated, &Self::ItemCreatedEventHandler);
    apply(EventManager::OnItemDestroyed, &Self::ItemDestroyedEventHandler);
    apply(EventManager::OnComboCreated, &Self::ComboCreatedEventHandler);
    apply(EventManager::OnPowerUpUsed, &Self::PowerUpUsedEventHandler);
    apply(EventManager::OnLevelStarted, &Self::LevelStartedEventHandler);
    apply(EventManager::OnLevelEnded, &Self::LevelEndedEventHandler);
    apply(EventManager::OnLinkCreated, &Self::LinkCreatedEventHandler);
}

void DataManager::Start() {
    if (!IsSurvivor())
        return;
    ForEachSubscription(
        [this](auto& handlers, auto handler) { handlers.Subscribe(this, handler); });
    // Tells OnDestroy that there is something to undo; a copy that never subscribed leaves the
    // events alone.
    _subscribed = true;
}

// The flag is cleared first. Coroutines still waiting hold it through a shared pointer, so they
// can read it after this object is destroyed.
void DataManager::OnDestroy() {
    *_alive = false;
    if (_subscribed)
        ForEachSubscription(
            [this](auto& handlers, auto handler) { handlers.Unsubscribe(this, handler); });
    _subscribed = false;
    StopSurviving();
}

std::shared_ptr<const LevelFormat> DataManager::GetLevelByIndex(int index, bool variant) const {
    const auto& replacements = _configurations->ReplaceLevel();
    return LookUpLevel(*_levelLibrary, _backupLevels.get(),
                       replacements ? &*replacements : nullptr, index, variant);
}

// Past the end the clamp repeats the last level: with 100 levels and player level 99, index 100
// becomes 99.
std::shared_ptr<const LevelFormat> DataManager::GetNextLevel() const {
    return GetLevelByIndex(_progress->PlayerLevel() + 1, false);
}

// An empty library gives -1.
int DataManager::GetMaxLevelIndex() const {
    return static_cast<int>(_levelLibrary->levelList.size()) - 1;
}

// The flag is set only after the synchronisation has finished, so one that throws leaves it unset
// and the next call tries again.
async::Task<void> DataManager::WaitForInitializationAsync() {
    if (_dataManagerInitialized)
        co_return;
    const Liveness life = CurrentLiveness();
    if (_authenticationManager)
        co_await _authenticationManager->WaitForAuthenticationInitializationAsync();
    // _progress is a member, so it may be read only once the token shows that the component and
    // the services are still there.
    if (!life.Holds())
        co_return;
    co_await _progress->SyncProgressWithFirestoreAsync();
    if (life.Holds())
        _dataManagerInitialized = true;
}

// Lowers the score first, so listeners receive the new value along with the penalty: from 2000,
// one link and one power-up leave 1940.
void DataManager::UpdateBoardValuePoint(std::string_view, int penalty) {
    _boardValuePoint -= penalty;
    EventManager::BoardValuePointDecreased(_boardValuePoint, penalty);
}

async::Task<void> DataManager::LogDataToFirestore() {
    if (!_clientManager)
        co_return;
    // The records of the level that ended, even if another starts meanwhile.
    LevelAttemptData attempt = _levelAttempt;
    SessionData session = _sessionData;
    // Local references let the transaction body reach both services without capturing this.
    IClientManager& client = *_clientManager;
    Progress& progress = *_progress;
    if (!_authenticationManager || !_authenticationManager->IsAuthenticated()) {
        // Signed out there is nobody to key the session record by and no progress to
        // exchange; the play record names the device, so it is still kept.
        co_await client.SendPlayDataToFirestoreAsync(std::move(attempt), nullptr);
        co_return;
    }
    // The play record is added on its own, outside the transaction: a body the database runs
    // again must not add it twice.
    auto playRecordSent = std::make_shared<bool>(false);
    // The body may run more than once, so it passes its records on without moving them out. The
    // sent flag sits behind a shared pointer, so copies of the body see the same value.
    TransactionBody body = [&client, &progress, attempt = std::move(attempt),
                            session = std::move(session), playRecordSent,
                            life = CurrentLiveness()](docdb::Transaction& transaction) -> async::Task<void> {
        co_await progress.SyncProgressWithFirestoreAsync(&transaction);
        // The wait may have outlasted the component or the services. Throwing abandons the
        // transaction, and RunLogged treats this error as a quiet end.
        if (!life.Holds())
            throw async::OperationCanceledError();
        // The flag is set after the send returns, so a run that throws during the send leaves it
        // clear for the next run.
        if (!*playRecordSent) {
            co_await client.SendPlayDataToFirestoreAsync(attempt, &transaction);
            *playRecordSent = true;
        }
        co_await client.SendSessionDataToFirestoreAsync(session, &transaction);
    };
    co_await client.RunInTransactionAsync(std::move(body));
}

// Has to come before a synchronisation that should carry these values; both the level end and the
// focus change call it first.
void DataManager::SetPlayerProgress() {
    if (_progressUtilities)
        _progressUtilities->TouchLastPlay();
    _progress->SetDeviceID(_uniqueDeviceID);
    _progress->SetDeviceName(engine::SystemInfo::deviceName());
}

// Appends ",{type}_{names}_{mode}_{local time}", the names of the tools one after another.
void DataManager::AddItemInformationToList(std::initializer_list<const Tool*> tools,
                                           std::string_view itemType,
                                           std::string_view operationMode) {
    // A bomb made by the player adds ",Item_Bomb (Bomb)_Create_12/31/2026 1:05:09 AM". The comma
    // leads the entry, so the text as a whole begins with one.
    std::string& sequence = _levelAttempt.ItemInformationSequence;
    sequence += ',';
    sequence += itemType;
    sequence += '_';
    // Null tools are skipped, and an empty list leaves two underscores in a row, as in
    // ",PowerUp__Destroy_".
    for (const Tool* tool : tools)
        if (tool)
            AppendTextOf(sequence, *tool);
    sequence += '_';
    sequence += operationMode;
    sequence += '_';
    sequence += LocalTimeTextOf(Now());
}

// The text is rebuilt only when the second changes. The returned reference is to the one cached
// string, so the next call may overwrite it.
const std::string& DataManager::LocalTimeTextOf(Timestamp now) {
    // The text shows whole seconds.
    if (_localTimeTextSecond != now.Seconds()) {
        // On the first call the stored second is empty and so differs from any value, which brings
        // the code here.
        _localTimeText.clear();
        AppendLocalGeneralDateTime(_localTimeText, now);
        _localTimeTextSecond = now.Seconds();
    }
    return _localTimeText;
}

void DataManager::LogTaskStatusToFirebase() {
    if (_crashReporter)
        _crashReporter->SetCustomKey("MethodName", "LogTaskStatusToFirebase");
}

void DataManager::CountTool(const Tool& tool, bool detonated) {
    const std::optional<CountedTool> kind = CountedKindOf(tool.itemType);
    if (!kind)
        return;
    const ToolCounters& counters = ToolCounterFields[int(*kind)];
    // The member pointer names the field: a detonated RocketVertical raises RocketDetonated.
    ++(_levelAttempt.*(detonated ? counters.detonated : counters.created));
}

// Items that are not tools, and tools the player did not make, leave no trace in the record.
void DataManager::ItemCreatedEventHandler(const ItemCreatedEventArgs& args) {
    const auto* tool = engine::ComponentAs<Tool>(args.item.Get());
    if (!tool || !tool->isCreatedByUser)
        return;
    AddItemInformationToList({tool}, "Item", "Create");
    CountTool(*tool, false);
}

// Unlike creation, this counts a tool whoever made it, so detonations can outnumber creations.
// After a win the record is closed, and tools destroyed from then on are left out until the next
// level starts.
void DataManager::ItemDestroyedEventHandler(const ItemDestroyedEventArgs& args) {
    const auto* tool = engine::ComponentAs<Tool>(args.item.Get());
    if (!tool || _levelAttempt.IsSuccessful)
        return;
    AddItemInformationToList({tool}, "Item", "Destroy");
    CountTool(*tool, true);
}

// The entry and the tool count are written even when one tool is missing; the combo field needs
// both, and both of a counted kind.
void DataManager::ComboCreatedEventHandler(const ComboCreatedEventArgs& args) {
    const Tool* first = args.tool1.Get();
    const Tool* second = args.tool2.Get();
    AddItemInformationToList({first, second}, "Combo", "Destroy");
    ++_levelData.ToolsGiven;
    if (!first || !second)
        return;
    const auto a = CountedKindOf(first->itemType);
    const auto b = CountedKindOf(second->itemType);
    if (a && b)
        ++(_levelAttempt.*ComboField(*a, *b));
}

void DataManager::PowerUpUsedEventHandler(const PowerUpEventArgs&) {
    // The power-ups' own objects are not part of the game yet, so the entry names none.
    AddItemInformationToList({}, "PowerUp", "Destroy");
    UpdateBoardValuePoint("PowerUp", PowerUpBoardValuePenalty);
}

void DataManager::LinkCreatedEventHandler(const LinkCreatedEventArgs& args) {
    // A missing path is written as length 0. Links of 5 and then 8 tiles give ",5,8".
    const std::size_t length = args.tilePath ? args.tilePath->size() : 0;
    _levelAttempt.tilePathLengthsString += ',';
    _levelAttempt.tilePathLengthsString += std::to_string(length);
    UpdateBoardValuePoint("Link", LinkBoardValuePenalty);
}

// Counts the level as played when it starts, whether or not it is finished.
void DataManager::LevelStartedEventHandler(const LevelStartedEventArgs& args) {
    ++_sessionData.LevelsPlayed;

    _levelData = LevelData();
    _levelData.LevelID = args.LevelID;
    _levelData.LevelIndex = _progress->PlayerLevel();
    _levelData.Tasks = ByEnumerationName(args.LevelTasks.get());

    // The record is built fresh and moved in whole, so no count or text of the previous attempt
    // carries over.
    LevelAttemptData attempt;
    attempt.LevelStartTime = Now();
    attempt.LevelID = args.LevelID;
    attempt.PlayerID = _uniqueDeviceID;
    attempt.BoardWidth = args.Width;
    attempt.BoardHeight = args.Height;
    // The thresholds are copied into the record, which thus keeps the values the attempt started
    // with.
    attempt.BombLineLength = _configurations->BombCount();
    attempt.RocketLineLength = _configurations->RocketCount();
    attempt.SpinnerLineLength = _configurations->SpinnerCount();
    attempt.LongLingExplosionCount = _configurations->LongLinkExplosionCount();
    attempt.DynamicGenerationExponent = _configurations->DynamicGenerationExponent();
    if (_dynamicGenerationManager)
        attempt.EnhancedDynamicGenerationReductionPercentage =
            _dynamicGenerationManager->EnhancedDynamicGenerationReductionPercentage();
    _levelAttempt = std::move(attempt);
    // Room is made after the move, because the move replaces the string together with its
    // capacity.
    _levelAttempt.ItemInformationSequence.reserve(ItemInformationRoom);
}

// The record is completed before the asynchronous part starts, since LogDataToFirestore copies it
// there.
void DataManager::LevelEndedEventHandler(const LevelEndedEventArgs& args) {
    _levelAttempt.CompletionTimeInSeconds = SecondsBetween(Now(), _levelAttempt.LevelStartTime);
    _levelAttempt.MovesLeft = args.MovesLeft;
    _levelAttempt.TasksLeft = ByEnumerationName(args.TasksLeft.get());
    _levelAttempt.IsSuccessful = args.Success;
    RunLogged(LevelEndedAsync(args.Success), "level end's records");
}

async::Task<void> DataManager::LevelEndedAsync(bool success) {
    // A lost level leaves the difficulty modifier unchanged here, but its records are sent all the
    // same.
    if (success) {
        ++_sessionData.LevelsPassed;
        // As many decreases as the fail count reads now, which already holds the attempt that
        // ends: a win after n losses lowers the modifier n + 1 times, then raises it once.
        const int fails = _progress->ConsecutiveFailCount();
        for (int i = 0; i < fails; ++i)
            _progress->DecreaseDifficultyModifier();
        _progress->IncreaseDifficultyModifier();
    }
    SetPlayerProgress();
    const Liveness life = CurrentLiveness();
    co_await LogDataToFirestore();
    // Setting the crash key reads a member and calls a service, so it waits for the check.
    if (life.Holds())
        LogTaskStatusToFirebase();
}

// A copy about to be removed must not write progress or session times.
void DataManager::OnApplicationFocus(bool hasFocus) {
    if (IsSurvivor())
        RunLogged(FocusChangedAsync(hasFocus), "focus change's synchronisation");
}

async::Task<void> DataManager::FocusChangedAsync(bool hasFocus) {
    // Taken before the first wait, while the members can certainly be read.
    const Liveness life = CurrentLiveness();
    co_await WaitForInitializationAsync();
    if (!life.Holds())
        co_return;
    SetPlayerProgress();
    // Set on gaining as well as losing focus, so the latest change stands. The elapsed time runs
    // from Awake and includes time spent in the background.
    _sessionData.EndTime = Now();
    _sessionData.TimeElapsed = SecondsBetween(_sessionData.EndTime, _sessionData.StartTime);
    // Progress is sent on losing focus only. Nothing after this wait touches the component, so no
    // further check is needed.
    if (!hasFocus)
        co_await _progress->SyncProgressWithFirestoreAsync();
}

// The text is put into "The {0} failed", so it should be a noun phrase without an article.
// Cancellation is an expected end and is not logged.
void DataManager::RunLogged(async::Task<void> work, std::string_view what) {
    // The task and the name are parameters, not captures: parameters live in the coroutine's own
    // frame, while the lambda object is gone once this statement ends. The name is copied to a
    // string for the same reason, as a view could dangle.
    async::FireAndForget([](async::Task<void> task, std::string name) -> async::Task<void> {
        try {
            co_await task;
        } catch (const async::OperationCanceledError&) {
        } catch (const std::exception& failure) {
            engine::Debug::LogError(engine::Format("The {0} failed: {1}", name, failure.what()));
        }
    }(std::move(work), std::string(what)));
}

// The single clock behind the times in these records, so their differences compare like with like.
Timestamp DataManager::Now() const {
    return _timeManager->ReadDeviceClock();
}

}  // namespace glimvale
