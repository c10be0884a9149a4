/*
 * Tracks a running level from its first move to its booked win by turning board events into counts
 * of moves, open tasks, generation budgets and gold. SetLevel fills those counts, the handlers
 * subscribed in Awake change them, and once IsLevelOver holds a single end routine waits for a
 * still board and decides the outcome from what is left. A loss is announced at once. A win first
 * runs a closing spinner that turns leftover moves and tools into coins. Played out or skipped,
 * that run leads to LevelWon, which books the rewards once. Handlers and coroutines share the same
 * members, so the order of updates and events matters throughout.
 */
#include "level/LevelManagerComponent.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>

#include "ui/rewards/MegaSpinnerUI.h"
#include "board/Board.h"
#include "board/BoardStateController.h"
#include "core/constants/DebugModeManager.h"
#include "core/scenes/Scenes.h"
#include "platform/engine/SceneManager.h"
#include "board/DynamicGenerationManager.h"
#include "board/GenerationComponent.h"
#include "board/ItemHandlerComponent.h"
#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "core/constants/EconomyConstants.h"
#include "core/events/EventManager.h"
#include "level/DataManager.h"
#include "core/extensions/DovraCollectionExtensions.h"
#include "items/Item.h"
#include "presentation/ItemServices.h"
#include "items/states/ItemFlightStates.h"
#include "level/GameStateController.h"
#include "level/ISceneMessageQueue.h"
#include "level/SessionManager.h"
#include "liveops/events/ZuzidUvuzEventManager.h"
#include "platform/engine/Component.h"
#include "platform/engine/Format.h"
#include "platform/engine/Scene.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Random.h"
#include "progress/config/Configurations.h"
#include "progress/records/Progress.h"
#include "progress/records/ProgressSnapshot.h"
#include "progress/records/ProgressUtilities.h"
#include "tools/Spinner.h"
#include "tools/states/SpinnerStates.h"
#include "ui/rewards/MegaSpinnerUI.h"

namespace glimvale {

namespace {

// SetLevel fills its maps with emplace, which keeps the first entry for a repeated key. A kind
// listed with 10 and again with 5 would silently become a task of 10, so a repeat is refused
// before any state changes.
void RequireDistinctTaskKinds(const LevelFormat& level) {
    std::set<Constants::ItemType> seen;
    for (const LevelTask& task : level.levelTasks)
        if (!seen.insert(task.itemType).second)
            throw std::invalid_argument(engine::Format("Level \"{0}\" lists the task {1} twice",
                                                       level.name,
                                                       Constants::ToString(task.itemType)));
}

}  // namespace

// Carries over only the base and dovrasGiftHandler. The level, board, dependencies and
// subscriptions keep their initial values, so a copy has to be set up again and subscribes itself
// in its own Awake.
LevelManagerComponent::LevelManagerComponent(const LevelManagerComponent& other)
    : Injectable(other), dovrasGiftHandler(other.dovrasGiftHandler) {}

// SetLevel skips generation percentages and move overrides when the first two are not set. A null
// prefabLibrary is accepted here, but DecreaseRemainingGenerationTask then throws, because it
// finds no template.
void LevelManagerComponent::InstallDependencies(Configurations& configurations,
                                                DynamicGenerationManager& dynamicGenerationManager,
                                                const IPrefabLibrary* prefabLibrary) {
    _configurations = &configurations;
    _dynamicGenerationManager = &dynamicGenerationManager;
    _prefabLibrary = prefabLibrary;
}

void LevelManagerComponent::InjectDependencies(const DebugModeManager* debugModeManager,
                                               ProgressUtilities* progressUtilities,
                                               ISceneMessageQueue* sceneMessageQueue,
                                               ZuzidUvuzEventManager* zuzidUvuzEventManager) {
    // Read once: switching debug mode later changes nothing for the shortcuts in Update until
    // dependencies are injected again.
    _developerKeys = debugModeManager && debugModeManager->DebugModeEnabled();
    _progressUtilities = progressUtilities;
    _sceneMessageQueue = sceneMessageQueue;
    _zuzidUvuzEventManager = zuzidUvuzEventManager;
}

// The prize kind is fixed here for the destroyed-item handler. None, also used when there is no
// event manager, turns the prize count off.
void LevelManagerComponent::Start() {
    _prizeTask = _zuzidUvuzEventManager ? _zuzidUvuzEventManager->ActiveEventTaskType()
                                        : Constants::ItemType::None;
}

// The start boosters, the gift chest and the win panel's end join these with the level end.
template <class Apply>
void LevelManagerComponent::ForEachSubscription(Apply&& apply) {
    using Self = LevelManagerComponent;
    // Awake and OnDestroy both walk this list, so a handler added here is also unsubscribed. The
    // tool detonation event is left out because ListenForDetonations binds it only for the closing
    // run.
    apply(EventManager::OnItemDestroyed, &Self::ItemDestroyedEventHandler);
    apply(EventManager::OnTaskItemGenerated, &Self::TaskItemGeneratedEventHandler);
    apply(EventManager::OnTaskItemCreated, &Self::TaskItemCreatedEventHandler);
    apply(EventManager::OnLevelStarted, &Self::LevelStartedEventHandler);
    apply(EventManager::OnReturnedToLevel, &Self::ReturnedToLevelEventHandler);
    apply(EventManager::OnMoveSpent, &Self::MoveSpentEventHandler);
    apply(EventManager::OnLevelEndAnimationsComplete,
          &Self::LevelEndAnimationsCompleteEventHandler);
    apply(EventManager::OnItemStartedFlyingToTask, &Self::ItemStartedFlyingToTaskEventHandler);
    apply(EventManager::OnItemEnteredBoard, &Self::ItemEnteredBoardEventHandler);
    apply(EventManager::OnSkipLevelEndDetonations, &Self::SkipLevelEndDetonationsEventHandler);
    apply(EventManager::OnItemCreated, &Self::ItemCreatedEventHandler);
    apply(EventManager::OnBoostersUsed, &Self::BoostersUsedEventHandler);
    apply(EventManager::OnGiftActivated, &Self::GiftActivatedEventHandler);
}

// Finds what Awake provided to the scene's services; OnDestroy withdraws it again.
LevelManagerComponent* LevelManagerComponent::In(const engine::Scene& scene) {
    return scene.services().Find<LevelManagerComponent>();
}

void LevelManagerComponent::Awake() {
    WorkMonitorableBehaviour::Awake();
    _scene = &gameObject().scene();
    _scene->services().Provide(*this);
    ForEachSubscription(
        [this](auto& handlers, auto handler) { handlers.Subscribe(this, handler); });
    _subscribed = true;
}

void LevelManagerComponent::Update() {
    using engine::Input;
    using engine::KeyCode;
    // The shortcuts need left Control held and stop working once an end routine has been started.
    // F ends the level with its tasks as they stand, while W empties them first so that the
    // routine takes the winning branch.
    if (!_developerKeys || _endLevelRoutine || !Input::GetKey(KeyCode::LeftControl))
        return;
    if (Input::GetKey(KeyCode::F)) {
        StartLevelEndRoutine();
    } else if (Input::GetKey(KeyCode::W)) {
        _currentLevelTasks->clear();
        StartLevelEndRoutine();
    }
}

void LevelManagerComponent::OnDestroy() {
    // The scene is set in Awake, so it is null if Awake never ran; _subscribed covers the event
    // list in the same way.
    if (_scene)
        _scene->services().Withdraw(*this);
    _currentLevel.reset();
    // Needed when the component goes away in the middle of the closing run, since
    // ForEachSubscription does not cover this event.
    ListenForDetonations(false);
    if (!_subscribed)
        return;
    _subscribed = false;
    ForEachSubscription(
        [this](auto& handlers, auto handler) { handlers.Unsubscribe(this, handler); });
}

// The snapshot is fetched once, here. It later supplies the life count for LevelEnded and is
// reverted first when a win is booked.
void LevelManagerComponent::Configure(Board& board) {
    _board = &board;
    _progressSnapshot = board.ProgressSnapshot();
}

// Asks for the level after the player's current one: at player level 11 it requests index 12.
// Configure must have supplied a board with progress, otherwise this throws.
std::shared_ptr<const LevelFormat> LevelManagerComponent::GetNextLevel(bool variant) const {
    // The level editor's own level joins here with the editor bridge.
    DataManager* records = DataManager::Instance.Get();
    const glimvale::Progress* progress = _board ? _board->Progress() : nullptr;
    if (!records || !progress)
        throw std::runtime_error("No way to get level");
    return records->GetLevelByIndex(progress->PlayerLevel() + 1, variant);
}

void LevelManagerComponent::SetLevel(std::shared_ptr<const LevelFormat> level) {
    if (!level)
        throw std::invalid_argument("Value cannot be null. (Parameter 'level')");
    RequireDistinctTaskKinds(*level);
    // Looked up before any member is written, so a level that fails here or in the checks above
    // leaves the previous one in place.
    const int goldReward =
        level->isBonusLevel ? 0 : Constants::LevelDifficulty2GoldReward.At(level->levelDifficulty);

    _currentLevel = level;
    // A new map: the one handed out with the previous level stays as it was.
    _currentLevelTasks = std::make_shared<TaskDictionary>();
    _remainingGenerationTask.clear();
    _itemTypesCurrentlyFlyingToTask.clear();
    _generationStopped.clear();
    _generationStopped.reserve(level->levelTasks.size());
    _levelStarted = false;

    SetLevelWonGoldRewardAmount(goldReward);

    // Each task starts two counters at the same value. A task of 20 has a budget of 20 items to
    // generate, lowered as they enter the board, and 20 to collect, lowered as they are destroyed.
    for (const LevelTask& task : level->levelTasks) {
        _remainingGenerationTask.emplace(task.itemType, task.count);
        _currentLevelTasks->emplace(task.itemType, task.count);
    }
    // Hands out the live map, whose counts go on changing during play; RaiseLevelEnded passes a
    // copy instead.
    EventManager::LevelTasksSet(_currentLevelTasks, level->isBonusLevel);

    // Goes out before an override is looked up. With 25 in the level and 30 in the override,
    // listeners hear 25 and then 30, and the last value stands.
    SetMoveCount(level->moveCount);
    if (_dynamicGenerationManager)
        _dynamicGenerationManager->SetGenerationPercentageForLevel(*level);

    // The level editor plays its records with their own move counts, so no override applies
    // while it is open.
    if (_configurations && !engine::SceneManager::GetSceneByName(Scenes::LevelEditorScene)) {
        if (const auto& overrides = _configurations->LevelMoveCountOverride()) {
            if (auto entry = overrides->find(level->name); entry != overrides->end())
                SetMoveCount(entry->second);
        }
    }
}

// The budget has no floor, so the result can be negative once more items were generated than the
// task asked for. A kind without an entry throws rather than reading as zero.
int LevelManagerComponent::GetRemainingGenerationTaskWithType(Constants::ItemType itemType) const {
    auto entry = _remainingGenerationTask.find(itemType);
    if (entry == _remainingGenerationTask.end())
        throw std::out_of_range(
            engine::Format("{0} is not a task of the level", Constants::ToString(itemType)));
    return entry->second;
}

// --- Counting ------------------------------------------------------------------------------

bool LevelManagerComponent::IsOpenTask(Constants::ItemType itemType) const {
    // An entry is erased when its count runs out, so being in the map is what makes a task open.
    return _currentLevelTasks->contains(itemType);
}

// The item's own kind wins over its task type, so an item matching two open tasks pays into one of
// them only. None means that it serves no open task.
Constants::ItemType LevelManagerComponent::OpenTaskKeyOf(const Item& item) const {
    if (IsOpenTask(item.itemType))
        return item.itemType;
    if (IsOpenTask(item.TaskType()))
        return item.TaskType();
    return Constants::ItemType::None;
}

// A bonus level ends on moves alone. With 3 moves left and no tasks, a normal level is over while
// a bonus level plays on.
bool LevelManagerComponent::IsLevelOver() const {
    const bool bonus = _currentLevel && _currentLevel->isBonusLevel;
    return _moveCount <= 0 || (!bonus && _currentLevelTasks->empty());
}

// Charges one generated item to its task's budget. The caller knows only the kind, so the task
// type is read from the kind's template; a kind without one throws.
void LevelManagerComponent::DecreaseRemainingGenerationTask(Constants::ItemType itemType) {
    const engine::GameObject* prefab =
        _prefabLibrary ? _prefabLibrary->GetPrefabFromItemType(itemType, 0) : nullptr;
    const Item* item = prefab ? prefab->GetComponent<Item>() : nullptr;
    if (!item)
        throw std::out_of_range(
            engine::Format("{0} has no template", Constants::ToString(itemType)));
    const Constants::ItemType taskType = item->TaskType();

    // The budget holds where the level leaves generation of the kind to it.
    const std::vector<Constants::ItemType>* removed =
        _currentLevel ? &_currentLevel->removeFromGenerationList : nullptr;
    // Dereferences removed without a check, so it may be called only after the null test in the
    // condition below.
    const auto listed = [removed](Constants::ItemType kind) {
        return std::find(removed->begin(), removed->end(), kind) != removed->end();
    };
    // A kind is charged if it is on the default list, if the level has no list of its own or an
    // empty one, or if that list names the kind or its task type. With a list of A alone, an item
    // B whose task type is C leaves the budget alone.
    if (!Constants::DefaultRemoveFromGenerationList.Contains(itemType) && removed &&
        !removed->empty() && !listed(itemType) && !listed(taskType))
        return;

    // Same preference as OpenTaskKeyOf: the item's own kind first, then its task type.
    auto entry = _remainingGenerationTask.find(itemType);
    if (entry == _remainingGenerationTask.end())
        entry = _remainingGenerationTask.find(taskType);
    if (entry == _remainingGenerationTask.end() || entry->first == Constants::ItemType::None)
        return;
    // Tested with <= so that a stop refused at zero is tried again. If the board is still short
    // when the budget reaches 0, the next item takes it to -1 and asks once more.
    if (--entry->second <= 0)
        StopGenerationOnceSupplied(entry->first);
}

bool LevelManagerComponent::IsGenerationStopped(Constants::ItemType taskKind) const {
    return std::find(_generationStopped.begin(), _generationStopped.end(), taskKind) !=
           _generationStopped.end();
}

// Counts what is already there for a task, on the board and in flight. Flying items belong in the
// sum because the task's count falls only when they are destroyed: 5 on the board and 2 flying
// give 7, weighed against a count that still includes those 2.
int LevelManagerComponent::ItemsHeldForTask(Constants::ItemType taskKind) const {
    int held = 0;
    if (auto flying = _itemTypesCurrentlyFlyingToTask.find(taskKind);
        flying != _itemTypesCurrentlyFlyingToTask.end())
        held += flying->second;
    const glimvale::TileMatrix* grid = _board ? _board->TileMatrix() : nullptr;
    if (!grid)
        return held;
    for (const Tile* tile : grid->GetAllInsideBorderTiles())
        for (const Item* item : tile->GetLayerItemsTopDown())
            // An item over several tiles counts on its own tile only; one in flight is counted
            // above.
            if (item && (item->itemType == taskKind || item->TaskType() == taskKind) &&
                item->xIndex == tile->xIndex && item->yIndex == tile->yIndex &&
                !item->CurrentStateIs<StateItemFlyingToTaskPanel>())
                ++held;
    return held;
}

// Returns the first task whose generation has stopped although fewer items are held than it needs,
// such as 3 held for a count of 4. A stop is granted only when the supply suffices, but
// TaskItemCreated can raise the count afterwards.
Constants::ItemType LevelManagerComponent::FindTaskLeftShort() const {
    for (const auto& [kind, count] : *_currentLevelTasks)
        if (IsGenerationStopped(kind) && ItemsHeldForTask(kind) < count)
            return kind;
    return Constants::ItemType::None;
}

// Stops a kind once the held items cover the task: with 6 needed, 5 held changes nothing and 6
// held raises TaskCountReached. A closed task needs 0 and so passes at once. SetLevel alone clears
// the list, so a kind is reported at most once per level.
void LevelManagerComponent::StopGenerationOnceSupplied(Constants::ItemType taskKind) {
    if (IsGenerationStopped(taskKind))
        return;
    // Without a board there is nothing to hold the items, and nothing to weigh them against.
    const auto task = _currentLevelTasks->find(taskKind);
    const int needed = task == _currentLevelTasks->end() ? 0 : task->second;
    if (_board && ItemsHeldForTask(taskKind) < needed)
        return;
    // Recorded before the event is raised, so a listener that leads back here finds the kind
    // already stopped.
    _generationStopped.push_back(taskKind);
    EventManager::TaskCountReached(taskKind);
}

// A plain routine: it waits for the board to be still, which its own work would prevent.
void LevelManagerComponent::StartLevelEndRoutine() {
    // The last move and the last destroyed item can both ask for the end. The stored handle lets
    // the first through and blocks the rest until ReturnedToLevelEventHandler clears it.
    if (!_endLevelRoutine)
        _endLevelRoutine = StartCoroutine(LevelEndRoutine());
}

// A missing board or state controller counts as not still, which keeps the waits in the end
// routine pending.
bool LevelManagerComponent::BoardIsInStillState() const {
    const Board* board = _board.Get();
    const glimvale::BoardStateController* states = board ? board->BoardStateController() : nullptr;
    return states && states->IsBoardStateStill();
}

// The tasks are copied so that listeners keep the counts of this moment, even if play resumes
// after a loss. Amounts whose source is missing are reported as 0.
void LevelManagerComponent::RaiseLevelEnded(bool success, int movesLeft, int wonGoldAmount) {
    const Progress* progress = _board ? _board->Progress() : nullptr;
    EventManager::LevelEnded(
        _currentLevel ? _currentLevel->GetUniqueId().value_or("") : std::string(), success,
        std::make_shared<const TaskDictionary>(*_currentLevelTasks), movesLeft,
        progress ? progress->Gold() : 0, _progressSnapshot ? _progressSnapshot->Life() : 0,
        progress ? progress->StarDust() : 0, _prizeTaskDestroyedCount, wonGoldAmount);
}

engine::Routine LevelManagerComponent::LevelEndRoutine() {
    co_await engine::WaitForSeconds{WaitBeforeLevelEndInSeconds};
    EventManager::DisableTouch();
    // Waits for touch to be off as well as for the board to settle, so no new move can begin
    // before the outcome is read. A missing gate counts as off.
    co_await engine::WaitUntil{[this] {
        const GameStateController* gate = _board ? _board->GameStateController() : nullptr;
        return BoardIsInStillState() && !(gate && gate->IsTouchEnabled());
    }};
    // Kept now because the closing run spends the remaining moves: a win with 7 left must still
    // report 7.
    const int movesLeft = _moveCount;
    const bool bonus = _currentLevel && _currentLevel->isBonusLevel;

    // Judged only on the still board, since pieces falling after the last move can still finish a
    // task. A bonus level has no losing branch.
    if (!bonus && !_currentLevelTasks->empty()) {
        RaiseLevelEnded(false, movesLeft, 0);
        if (!BoardIsInStillState())
            co_await engine::WaitUntil{[this] { return BoardIsInStillState(); }};
        // Raised first, so the number sent includes the loss being announced. The routine's handle
        // stays set after this, and the level cannot end again until the player returns to it.
        ++_retryTimes;
        EventManager::LevelLost(_retryTimes);
        co_return;
    }

    EventManager::LevelEndGame(true);
    // The flag stays set once raised, so an animation event that arrives before this wait begins
    // is not missed.
    co_await engine::WaitUntil{[this] { return _levelWinAnimationsCompleted; }};
    // Shows the coin reward in place of the tasks, using a separate map that leaves the level's
    // own counts untouched.
    if (!bonus)
        EventManager::LevelTasksSet(
            std::make_shared<TaskDictionary>(
                TaskDictionary{{Constants::ItemType::GoldCoin, _levelWonGoldRewardAmount}}),
            true);
    engine::Routine closingRun = LevelEndRandomToolPlacementAndDetonationRoutine();
    // Taken before the routine is moved away in the next statement; afterwards the id is the only
    // means here of waiting for it.
    const engine::RoutineId closingRunId = closingRun.Id();
    StartMonitoredCoroutine(std::move(closingRun));
    co_await engine::WaitWhile{[this, &closingRunId] { return IsRunning(closingRunId); }};
    co_await engine::WaitForSeconds{WaitAfterLevelEndRandomToolDetonationsAreCompleteInSeconds};
    RaiseLevelEnded(true, movesLeft, _levelWonGoldRewardAmount);
    co_await engine::WaitUntil{[this] { return BoardIsInStillState(); }};
    // Does nothing if the player skipped the closing run, because the win was booked at that
    // point.
    LevelWon();
}

engine::Routine LevelManagerComponent::LevelEndRandomToolPlacementAndDetonationRoutine() {
    // Starts before the spinner does, so that the first tool it sets off already pays its coins.
    ListenForDetonations(true);
    std::vector<engine::Ref<Item>> targets;
    if (const glimvale::TileMatrix* grid = _board ? _board->TileMatrix() : nullptr) {
        std::vector<Tile*> pieces = grid->GetAvailablePieceTiles();
        Orvek::Extensions::Shuffle(pieces);
        // One random piece per remaining move, limited by the pieces available: 5 moves and 40
        // pieces give 5 targets. The clamp to 0 matters because a negative count cast to size_t
        // would become huge and select every piece.
        const std::size_t taken = std::min(pieces.size(), static_cast<std::size_t>(std::max(0, _moveCount)));
        targets.reserve(taken + static_cast<std::size_t>(grid->ToolCount()));
        for (std::size_t index = 0; index < taken; ++index)
            targets.emplace_back(pieces[index]->GetTopDown());
        // Tools already on the board follow the chosen pieces, so they go off in the same run
        // without using up a move.
        for (Tool* tool : grid->ToolIterate())
            if (tool)
                targets.emplace_back(tool);
    }
    // Without a spinner there is nothing to run, so listening is undone and the end routine goes
    // on to book the win with the gold earned so far.
    auto* spinner = engine::ComponentAs<Spinner>(
        ItemHandlerComponent::RequireOf(*this).CreateItem(Constants::ItemType::Spinner));
    if (!spinner) {
        ListenForDetonations(false);
        co_return;
    }
    _levelEndDummySpinner = spinner;
    spinner->PlaceItem(LevelEndToolSpreadLocationX, LevelEndToolSpreadLocationY);
    spinner->SetItemPosition(LevelEndToolSpreadLocationX, LevelEndToolSpreadLocationY);
    // Set only once the spinner is stored and placed, since a skip needs both the flag and the
    // spinner.
    _closingRunSkippable = true;
    spinner->LevelEndDetonation(std::move(targets));
    // The spinner leaves its run for its destroy state, whether it went off or was stopped.
    co_await engine::WaitWhile{[this] {
        const Spinner* running = _levelEndDummySpinner.Get();
        return running && running->gameObject().activeInHierarchy() &&
               running->CurrentStateIs<StateSpinnerLevelEndDetonation>();
    }};
    _closingRunSkippable = false;
    ListenForDetonations(false);
}

// Takes the cell by value because the tool may be gone when the delay ends. Coins only start
// flying here; the reward grows by one as each is destroyed.
engine::Routine LevelManagerComponent::SpawnGoldCoinsAndSendToPanel(int count,
                                                                    engine::Vector2Int cell) {
    co_await engine::WaitForSeconds{WaitBeforeGoldSpawnAfterToolDetonationInSeconds};
    for (int coin = 0; coin < count; ++coin) {
        // Both axes share one offset, so coins scatter along a diagonal: a draw of 0.6 in cell (3,
        // 4) puts the coin at (3.3, 4.3).
        const float spread = 0.5f * engine::Random::value();
        if (Item* gold =
                ItemHandlerComponent::RequireOf(*this).CreateItem(Constants::ItemType::GoldCoin)) {
            gold->SetItemPosition(engine::Vector3(static_cast<float>(cell.x) + spread,
                                                  static_cast<float>(cell.y) + spread, 0.0f));
            gold->ChangeState<StateItemFlyingToTaskPanel>();
        }
        co_await engine::WaitForSeconds{WaitBetweenGoldCreationInSeconds};
    }
}

// Pays at once for what a skipped run would still have set off. With 2 tools on the board, 3 moves
// left and 1 beam under way, 6 tools' worth of coins are added.
void LevelManagerComponent::CalculateAndUpdateRewardGoldAmount() {
    const glimvale::TileMatrix* grid = _board ? _board->TileMatrix() : nullptr;
    const Spinner* spinner = _levelEndDummySpinner.Get();
    // A beam on its way has spent its move but not yet made its tool.
    const int unpaid = (grid ? grid->ToolCount() : 0) + std::max(0, _moveCount) +
                       (spinner ? spinner->PendingEnergyCount() : 0);
    SetLevelWonGoldRewardAmount(_levelWonGoldRewardAmount + unpaid * GoldCoinSpawnCountPerTool);
}

// Ignores a repeated request, so subscribing and unsubscribing stay paired even when OnDestroy
// follows a finished run.
void LevelManagerComponent::ListenForDetonations(bool listen) {
    if (listen == _listensForDetonations)
        return;
    _listensForDetonations = listen;
    using Self = LevelManagerComponent;
    if (listen)
        EventManager::OnToolStartedDetonating.Subscribe(this,
                                                        &Self::ToolStartedDetonatingEventHandler);
    else
        EventManager::OnToolStartedDetonating.Unsubscribe(
            this, &Self::ToolStartedDetonatingEventHandler);
}

void LevelManagerComponent::ToolStartedDetonatingEventHandler(
    const ToolStartedDetonatingEventArgs& args) {
    const Tool* tool = args.tool.Get();
    // The closing spinner is a tool too, but it earns no coins of its own.
    if (!tool || tool == _levelEndDummySpinner.Get())
        return;
    StartMonitoredCoroutine(
        SpawnGoldCoinsAndSendToPanel(GoldCoinSpawnCountPerTool, {tool->xIndex, tool->yIndex}));
}

void LevelManagerComponent::SkipLevelEndDetonationsEventHandler(const EventArgsBase&) {
    // The spinner's object stays after its run, so its existence does not tell a run
    // that can still be skipped.
    Spinner* spinner = _levelEndDummySpinner.Get();
    if (!_closingRunSkippable || !spinner)
        return;
    // Cleared first so that a second skip cannot add the gold again. The amount must be final
    // before LevelWon books it, and it is worked out before the spinner stops because it reads the
    // beams still pending.
    _closingRunSkippable = false;
    CalculateAndUpdateRewardGoldAmount();
    LevelWon();
    spinner->StopLevelEndDetonation();
}

void LevelManagerComponent::LevelWon() {
    if (_levelWonEventSent)
        return;
    // Set before any booking, so neither a nested call nor the end routine's later one can grant
    // the rewards twice.
    _levelWonEventSent = true;
    glimvale::Progress* progress = _board ? _board->Progress() : nullptr;
    if (progress && SessionManager::Instance)
        BookWin(*progress);
    // Follows the booking so that the sync sees the new values. Without a session manager the
    // booking is skipped, but the sync and the event still happen.
    if (progress)
        progress->SyncProgressWithFirestoreAsyncFireAndForget();
    EventManager::LevelWon(_levelWonGoldRewardAmount);
}

void LevelManagerComponent::BookWin(glimvale::Progress& progress) {
    // Runs before the gold is read below, so the grants build on whatever the revert leaves.
    if (_progressSnapshot)
        _progressSnapshot->RevertProgressWithLevelWin();
    if (_progressUtilities) {
        _progressUtilities->IncreaseConsecutiveWinsCount();
        if (_progressUtilities->IsDovrasGiftUnlock())
            _progressUtilities->IncreaseConsecutiveDovrasWinsCount();
        _progressUtilities->IncreasePlayerLevel();
    }
    // Granted, not summed: a full purse stops at its maximum and never fails the booking.
    const int goldBefore = progress.Gold();
    progress.SetGold(ProgressData::CountAfterGrant(goldBefore, _levelWonGoldRewardAmount));
    // Measured from the purse instead of taken from the reward. With 990 gold, a maximum of 1000
    // and a reward of 50, it is 10, and the menu's subtraction lands on 990 again.
    const int goldGranted = progress.Gold() - goldBefore;
    if (_progressUtilities)
        _progressUtilities->AddStardustToPlayer(LevelWonStarDustRewardAmount);
    if (_zuzidUvuzEventManager)
        _zuzidUvuzEventManager->AddUnprocessedTaskCompletionAmount(_prizeTaskDestroyedCount);
    const bool megaSpinnerUnlocked = _progressUtilities && _progressUtilities->IsMegaSpinnerUnLock();
    // These callbacks run later, in the main menu. The first holds progress by reference, so
    // progress must outlive the level, while goldGranted is copied because this call will have
    // returned.
    if (_sceneMessageQueue) {
        // The gold before the win, read when the menu runs: its coins fly from there.
        _sceneMessageQueue->AddMessageToSceneQueue(
            ISceneMessageQueue::MainMenuScene, [&progress, goldGranted] {
                EventManager::GoldAndStardustEarned(progress.Gold() - goldGranted);
            });
        if (megaSpinnerUnlocked)
            _sceneMessageQueue->AddMessageToSceneQueue(ISceneMessageQueue::MainMenuScene,
                                                       [] { EventManager::MegaSpinnerChange(); });
    }
    if (megaSpinnerUnlocked) {
        // The menu shows the new step one lower and animates it in; a full meter has none.
        if (!_progressUtilities->IsMegaSpinnerActive())
            MegaSpinnerUI::DoNotShowExactMegaSpinnerWinCount();
        // Comes after the check above, which has to see the meter as it was before this win.
        _progressUtilities->IncreaseMegaSpinnerWinsCount();
    }
}

void LevelManagerComponent::LevelEndAnimationsCompleteEventHandler(const EventArgsBase&) {
    _levelWinAnimationsCompleted = true;
}

// --- Event handlers --------------------------------------------------------------------------

void LevelManagerComponent::ItemDestroyedEventHandler(const ItemDestroyedEventArgs& args) {
    const Item* item = args.item.Get();
    if (!item)
        return;
    // This is how flying coins become gold, one for each coin destroyed.
    if (item->itemType == Constants::ItemType::GoldCoin)
        SetLevelWonGoldRewardAmount(_levelWonGoldRewardAmount + 1);
    // Independent of the level's tasks: prize items count even after their task is closed and on
    // bonus levels.
    if (_prizeTask != Constants::ItemType::None &&
        (item->itemType == _prizeTask || item->TaskType() == _prizeTask))
        ++_prizeTaskDestroyedCount;

    const bool bonus = _currentLevel && _currentLevel->isBonusLevel;
    if (const Constants::ItemType key = bonus ? Constants::ItemType::None : OpenTaskKeyOf(*item);
        key != Constants::ItemType::None) {
        auto task = _currentLevelTasks->find(key);
        // The count and the flight counter below drop together, so a task of 3 with 3 in flight
        // becomes 2 and 2 and still matches in ItemStartedFlyingToTaskEventHandler.
        --task->second;
        if (auto flying = _itemTypesCurrentlyFlyingToTask.find(key);
            flying != _itemTypesCurrentlyFlyingToTask.end())
            --flying->second;
        if (task->second <= 0) {
            // Erased before the event so that listeners already find the task closed; the iterator
            // is dead from here on, and key is used instead.
            _currentLevelTasks->erase(task);
            EventManager::TaskCompleted(key);
            // A budget that ran out while the task still needed more stops now.
            if (auto budget = _remainingGenerationTask.find(key);
                budget != _remainingGenerationTask.end() && budget->second <= 0)
                StopGenerationOnceSupplied(key);
        }
    }

    if (IsLevelOver())
        StartLevelEndRoutine();
}

void LevelManagerComponent::TaskItemGeneratedEventHandler(const TaskItemGeneratedEventArgs& args) {
    // The kinds queued for generation were charged when the level started.
    if (const Item* item = args.item.Get(); item && !item->generatedByQueue)
        DecreaseRemainingGenerationTask(item->itemType);
}

void LevelManagerComponent::TaskItemCreatedEventHandler(const TaskItemCreatedEventArgs& args) {
    // Raises the count of an open task, or opens one at 1 if the kind has no entry, since
    // operator[] starts it at 0. The generation budget is not changed.
    ++(*_currentLevelTasks)[args.itemType];
}

void LevelManagerComponent::LevelStartedEventHandler(const LevelStartedEventArgs&) {
    _levelStarted = true;
    const glimvale::TileMatrix* grid = _board ? _board->TileMatrix() : nullptr;
    if (!grid)
        return;
    // Starts a second countdown for the kinds with a fly action, copied from the task counts at
    // this moment. ItemCreatedEventHandler lowers it as items are created, not as they are
    // collected.
    _taskFlyItemTypes.clear();
    for (Constants::ItemType kind : grid->GetTaskFlyActionTypes())
        if (auto task = _currentLevelTasks->find(kind); task != _currentLevelTasks->end())
            _taskFlyItemTypes.emplace(kind, task->second);

    SafeStartCheckGiftAndBoostersRoutine(false);

    // Charges queued items in advance: a queue holding 4 of an open kind takes a budget of 20 down
    // to 16. Other generation components fail the cast and are passed over.
    for (const Tile* tile : grid->TileIterate()) {
        const auto* generation =
            dynamic_cast<const GenerationComponent*>(tile->GetGenerationComponent());
        if (!generation)
            continue;
        for (Constants::ItemType kind : generation->ItemTypesQueue())
            if (IsOpenTask(kind))
                DecreaseRemainingGenerationTask(kind);
    }
}

// Sets the moves to the extra amount rather than adding to them. Rising from 0 also turns touch
// back on, and clearing the handle allows the level to end a second time.
void LevelManagerComponent::ReturnedToLevelEventHandler(const ReturnedToLevelEventArgs&) {
    SetMoveCount(ExtraMoveCount);
    _endLevelRoutine = engine::Coroutine();
}

void LevelManagerComponent::MoveSpentEventHandler(const MoveSpentEventArgs&) {
    SetMoveCount(_moveCount - 1);
    // Asked again on each move until the gift and booster check is marked complete.
    if (!_boosterAndGiftCheckCompleted)
        SafeStartCheckGiftAndBoostersRoutine(true);
    // A move's pieces may already be gone when it is counted (a break without an animation
    // destroys them at once), so the last move decides the level here too; the routine
    // settles the outcome on the still board either way.
    if (IsLevelOver())
        StartLevelEndRoutine();
}

void LevelManagerComponent::ItemStartedFlyingToTaskEventHandler(
    const ItemStartedFlyingToTaskEventArgs& args) {
    ++_itemTypesCurrentlyFlyingToTask[args.itemType];
    // True when each open task is matched exactly by items in flight, such as counts of 2 and 1
    // with 2 and 1 flying. Nothing is left to play for then, so input is shut off before the items
    // land. An empty task map also qualifies.
    const bool allInFlight =
        std::all_of(_currentLevelTasks->begin(), _currentLevelTasks->end(), [this](auto& task) {
            auto flying = _itemTypesCurrentlyFlyingToTask.find(task.first);
            return flying != _itemTypesCurrentlyFlyingToTask.end() && flying->second == task.second;
        });
    if (allInFlight)
        EventManager::DisableTouch();
}

// Passes arrivals that serve an open task on as TaskItemGenerated, whose handler charges the
// generation budget.
void LevelManagerComponent::ItemEnteredBoardEventHandler(const ItemEnteredBoardEventArgs& args) {
    // What the level places at load is its own, not generated.
    if (!_levelStarted)
        return;
    if (Item* item = args.item.Get();
        item && (IsOpenTask(item->itemType) || IsOpenTask(item->taskType)))
        EventManager::TaskItemGenerated(item);
}

void LevelManagerComponent::ItemCreatedEventHandler(const ItemCreatedEventArgs& args) {
    const Item* item = args.item.Get();
    if (!item)
        return;
    if (auto entry = _taskFlyItemTypes.find(item->itemType); entry != _taskFlyItemTypes.end()) {
        if (--entry->second <= 0) {
            // Copied because erasing the entry invalidates it, and the event goes out only after
            // the countdown is gone.
            const Constants::ItemType kind = entry->first;
            _taskFlyItemTypes.erase(entry);
            EventManager::TaskFlyActionCompleted(kind);
        }
    }
}

// --- Moves and gold --------------------------------------------------------------------------

void LevelManagerComponent::SetMoveCount(int moveCount) {
    // Touch changes only when the count crosses zero: 1 to 0 turns it off, 0 to 5 turns it on, and
    // 5 to 4 does neither. The old value is kept for that comparison.
    const int previous = _moveCount;
    _moveCount = moveCount;
    EventManager::MoveCountChanged(moveCount);
    if (previous > 0 && moveCount == 0)
        EventManager::DisableTouch();
    else if (previous == 0 && moveCount >= 1)
        EventManager::EnableTouch();
}

// Changes to the reward go through here so that listeners hear each new total.
void LevelManagerComponent::SetLevelWonGoldRewardAmount(int amount) {
    _levelWonGoldRewardAmount = amount;
    EventManager::LevelGoldRewardAmountChanged(amount);
}

}  // namespace glimvale
