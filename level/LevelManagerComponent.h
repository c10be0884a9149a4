#pragma once

#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "board/DynamicGenerationManager.h"
#include "core/constants/Constants.h"
#include "core/constants/DebugModeManager.h"
#include "core/level/LevelFormat.h"
#include "core/state/WorkMonitor.h"
#include "level/ISceneMessageQueue.h"
#include "liveops/events/ZuzidUvuzEventManager.h"
#include "platform/di/Injectable.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "progress/config/Configurations.h"
#include "progress/records/ProgressUtilities.h"

namespace glimvale {

class Board;
class IPrefabLibrary;
class Item;
class ProgressSnapshot;
class Spinner;
class Tile;
class Tool;
struct BoostersUsedEventArgs;
struct EventArgsBase;
struct GiftActivatedArgs;
struct ItemCreatedEventArgs;
struct ItemDestroyedEventArgs;
struct ItemEnteredBoardEventArgs;
struct ItemStartedFlyingToTaskEventArgs;
struct LevelStartedEventArgs;
struct MoveSpentEventArgs;
struct ReturnedToLevelEventArgs;
struct TaskItemCreatedEventArgs;
struct TaskItemGeneratedEventArgs;
struct ToolStartedDetonatingEventArgs;

// Runs one level from its set-up to the moment its end is decided: takes the level record,
// holds the open tasks, the move count and the gold the win pays, counts every item that
// reaches a task, and keeps the budget of task items that generation may still create.
//
// The budget counts what the board makes once the level has started (generation, queues,
// released and spread items); the items the level places at load are the level's own and are
// not charged. A used-up budget stops generating its kind (TaskCountReached) only while the
// board holds what the task still needs: were it to stop sooner, a task could be left short
// of pieces that nothing would ever make again.
//
// An item counts for a task by its own kind first and by its task kind second. The level is
// over once no task is open or no move is left (a bonus level: no move is left); that is
// decided only when an item is destroyed, which every move does, and it starts the level-end
// routine once. While the last items of every open task are on their way to the task panel
// the player may not move: the level is already decided.
//
// Before the first move it puts the boosters the player chose and the DovrasGift chest's tools
// on the board in place of random still pieces (LevelStartTools.cpp): with too few pieces it
// waits for a later move. Only the boosters that landed are taken from the player's stock.
//
// A scene component on the board's object, subscribed from its creation to its destruction;
// its monitored routines count as board work. Main thread only.
class LevelManagerComponent final
    : public di::Injectable<LevelManagerComponent, WorkMonitorableBehaviour> {
public:
    using TaskDictionary = std::map<Constants::ItemType, int>;

    // The moves the player gets back after running out.
    static constexpr int ExtraMoveCount = 5;
    static constexpr float WaitBeforeLevelEndInSeconds = 0.5f;
    static constexpr float WaitAfterLevelEndRandomToolDetonationsAreCompleteInSeconds = 0.5f;
    static constexpr float WaitBeforeGoldSpawnAfterToolDetonationInSeconds = 0.3f;
    static constexpr float WaitBetweenGoldCreationInSeconds = 0.1f;
    // Where the closing run's spinner is put: above the board.
    static constexpr int LevelEndToolSpreadLocationX = 4;
    static constexpr int LevelEndToolSpreadLocationY = 14;
    // Coins thrown by each tool of the closing run, and the gold a skip pays for each tool and
    // move left.
    static constexpr int GoldCoinSpawnCountPerTool = 3;
    static constexpr int LevelWonStarDustRewardAmount = 1;
    // The start boosters and the gift chest.
    static constexpr float WaitBeforeGiftPlacementInSeconds = 0.2f;
    static constexpr float WaitBetweenGiftAndBoosterCreationInSeconds = 0.15f;
    static constexpr float WaitBetweenGiftAndBoosterPlacementInSeconds = 0.5f;
    static constexpr float BoosterSpawnInitialScaleModifier = 2.0f;
    static constexpr float BoosterSpawnEndScale = 1.0f;
    static constexpr float BoosterSpawnScaleDuration = 0.4f;
    static constexpr float DovrasGiftAnimationEntryDurationInSeconds = 0.4667f;
    static constexpr float DovrasGiftAnimationExitDurationInSeconds = 0.333f;
    static constexpr std::string_view DovrasGiftAnimationName = "openChest";
    static constexpr std::string_view DovrasGiftAnimationChestOpenedEventName = "nesneat";
    static constexpr std::string_view DovrasGiftToolCreationFinishedEventName = "gidis";

    // The chest's template (DovrasGiftHandler); without one the gift's tools rise from where
    // the chest would open.
    engine::Ref<const engine::GameObject> dovrasGiftHandler;

    // The level manager of the scene (the one awoken last there), nullptr without one.
    static LevelManagerComponent* In(const engine::Scene& scene);

    // The level being played (none before the first SetLevel) and the generation budget by
    // task kind.
    const std::shared_ptr<const LevelFormat>& CurrentLevel() const { return _currentLevel; }
    const TaskDictionary& RemainingGenerationTask() const { return _remainingGenerationTask; }

    // True while the level's start boosters and gift chest play onto the board; the settings
    // cog only bumps then.
    bool boosterAndGiftRoutineIsPlaying = false;

    LevelManagerComponent() = default;
    // A copy of the board template starts without a level.
    LevelManagerComponent(const LevelManagerComponent& other);

    // The template library tells a kind's task kind for the generation budget.
    void InstallDependencies(Configurations& configurations,
                             DynamicGenerationManager& dynamicGenerationManager,
                             const IPrefabLibrary* prefabLibrary);

    // The developer switch; without one the developer keys are off.
    // The record keeper, the message queue and the prize-bar event may be missing (level
    // editor, test scenes); the win books nothing without a session anyway.
    void InjectDependencies(const DebugModeManager* debugModeManager,
                            ProgressUtilities* progressUtilities,
                            ISceneMessageQueue* sceneMessageQueue,
                            ZuzidUvuzEventManager* zuzidUvuzEventManager);


    void Awake() override;
    // The developer keys, read only in a developer run (DebugModeManager) while no level end
    // runs: Left Control with F ends the level as it stands, with W clears every task first (a
    // win).
    void Update() override;
    // Takes the running prize-bar event's kind, which the level counts.
    void Start() override;
    void OnDestroy() override;

    // Before any level: keeps the board and its progress snapshot.
    void Configure(Board& board);
    // The level the player plays next: the play records' lookup of player level + 1. Throws
    // std::runtime_error "No way to get level" when there is no play-record service (the
    // level editor and test scenes) or no progress.
    std::shared_ptr<const LevelFormat> GetNextLevel(bool variant) const;
    // Tasks, gold reward and moves of the level, in this order, then the level's generation
    // percentage and a remote move override under the level's name. A level that lists a
    // task kind twice is refused with std::invalid_argument before anything changes.
    void SetLevel(std::shared_ptr<const LevelFormat> level);

    const LevelFormat* GetCurrentLevel() const { return _currentLevel.get(); }
    // The open tasks, kind to remaining count; the same map LevelTasksSet handed out.
    const TaskDictionary& GetCurrentLevelTask() const { return *_currentLevelTasks; }
    // How many more items of the task kind generation may create. std::out_of_range for a
    // kind that is not a task of the level.
    int GetRemainingGenerationTaskWithType(Constants::ItemType itemType) const;
    // Charges one item of `itemType` to the budget of its task (by its own kind first, its
    // template's task kind second) where the level's generation list lets the budget apply.
    // Once the budget is used up, TaskCountReached is raised, once, as soon as the board holds
    // as many items of the task as it still asks for (those flying to it included); until then
    // each further charge asks again. Charges go below 0 silently. std::out_of_range for a
    // kind without a template.
    void DecreaseRemainingGenerationTask(Constants::ItemType itemType);
    // Whether generation has been told to stop making the task kind.
    bool IsGenerationStopped(Constants::ItemType taskKind) const;
    // The items on the board that count for the task kind, and those flying to it.
    int ItemsHeldForTask(Constants::ItemType taskKind) const;
    // An open task that generation has stopped making while the board holds fewer of its
    // items than it still asks for, so that it can no longer be met; None when there is none.
    Constants::ItemType FindTaskLeftShort() const;

    int MoveCount() const { return _moveCount; }
    // Raises MoveCountChanged; running out closes the touch gate, moves coming back after
    // running out open it. No other change touches the gate.
    void SetMoveCount(int moveCount);
    int LevelWonGoldRewardAmount() const { return _levelWonGoldRewardAmount; }
    // Raises LevelGoldRewardAmountChanged.
    void SetLevelWonGoldRewardAmount(int amount);
    int GetGainGold() const { return _levelWonGoldRewardAmount; }
    int RetryTimes() const { return _retryTimes; }
    // Items of the running prize kind destroyed in this level.
    int PrizeTaskDestroyedCount() const { return _prizeTaskDestroyedCount; }
    // From the decision that the level is over until extra moves reopen it.
    bool IsLevelEndRoutineStarted() const { return static_cast<bool>(_endLevelRoutine); }
    // While the closing run's spinner takes its pieces and tools; a skip is taken only then.
    bool IsClosingRunSkippable() const { return _closingRunSkippable; }
    // The kinds on the board whose task fly actions still have items to create, with how many.
    const TaskDictionary& TaskFlyItemTypes() const { return _taskFlyItemTypes; }

    // --- Start boosters and the gift chest -----------------------------------------------
    // While the chosen boosters and the gift's tools are being put on the board.
    bool IsBoosterAndGiftRoutinePlaying() const { return _boosterAndGiftRoutineIsPlaying; }
    // Once the start tools were placed, or there were none; no move checks again after that.
    bool IsBoosterAndGiftCheckCompleted() const { return _boosterAndGiftCheckCompleted; }
    // The boosters still to be placed, in the order chosen.
    const std::vector<Constants::ItemType>& BoostersUsed() const { return _boostersUsed; }
    Constants::DovrasGiftType ActiveGiftType() const { return _activeGiftType; }
    // A new tool of the kind, active, not made by the player; a Spinner is a MegaSpinner while
    // that is unlocked and active (now or at the level's start). None for a kind without a
    // template or one that is no tool.
    Tool* CreateRelevantTool(Constants::ItemType toolType);

private:
    std::shared_ptr<const LevelFormat> _currentLevel;
    TaskDictionary _remainingGenerationTask;
    engine::Scene* _scene = nullptr;  // where it is provided, from its wake

    template <class Apply>
    void ForEachSubscription(Apply&& apply);
    // The open task `item` counts for: its own kind, else its task kind; None for neither.
    Constants::ItemType OpenTaskKeyOf(const Item& item) const;
    bool IsOpenTask(Constants::ItemType itemType) const;
    bool IsLevelOver() const;
    // TaskCountReached for a used-up budget once the board holds what its task still needs.
    void StopGenerationOnceSupplied(Constants::ItemType taskKind);
    // The outcome of the level (a loss, or the win with its closing run) follows from here.
    // After a short wait it closes the touch gate and waits for the still board. A loss
    // raises LevelEnded(false), then, once the board is still, LevelLost with the losses of
    // this level so far. A win (every task met, or any bonus level) raises LevelEndGame(true),
    // waits for the win panel's animations, turns the task panel to the gold reward (not in a
    // bonus level), runs the closing run, raises LevelEnded(true) and books the win once the
    // board is still.
    engine::Routine LevelEndRoutine();
    // The closing run, a monitored routine: the spinner of the run takes up to MoveCount
    // random still pieces and every tool on the board, and the run ends once it has gone
    // (or was stopped by a skip). Tools going off meanwhile throw coins.
    engine::Routine LevelEndRandomToolPlacementAndDetonationRoutine();
    // `count` coins from the cell of a tool that went off, one every
    // WaitBetweenGoldCreationInSeconds, each flying to the task panel.
    engine::Routine SpawnGoldCoinsAndSendToPanel(int count, engine::Vector2Int cell);
    // A skip's gold: GoldCoinSpawnCountPerTool for every tool on the board and every move
    // not yet turned into one, beams on their way included.
    void CalculateAndUpdateRewardGoldAmount();
    void ListenForDetonations(bool listen);
    void StartLevelEndRoutine();
    bool BoardIsInStillState() const;
    void RaiseLevelEnded(bool success, int movesLeft, int wonGoldAmount);
    // Once per level: with a session, the win booked on the progress record and the main
    // menu's coin flight queued; then the synchronisation started and LevelWon raised.
    void LevelWon();
    void BookWin(Progress& progress);
    void LevelEndAnimationsCompleteEventHandler(const EventArgsBase& args);
    // The win panel's skip: pays the rest of the closing run, books the win and stops the
    // run; a press outside the run, a second one included, changes nothing.
    void SkipLevelEndDetonationsEventHandler(const EventArgsBase& args);
    void ToolStartedDetonatingEventHandler(const ToolStartedDetonatingEventArgs& args);

    void ItemDestroyedEventHandler(const ItemDestroyedEventArgs& args);
    void TaskItemGeneratedEventHandler(const TaskItemGeneratedEventArgs& args);
    void TaskItemCreatedEventHandler(const TaskItemCreatedEventArgs& args);
    void LevelStartedEventHandler(const LevelStartedEventArgs& args);
    void ReturnedToLevelEventHandler(const ReturnedToLevelEventArgs& args);
    void MoveSpentEventHandler(const MoveSpentEventArgs& args);
    void ItemStartedFlyingToTaskEventHandler(const ItemStartedFlyingToTaskEventArgs& args);
    void ItemEnteredBoardEventHandler(const ItemEnteredBoardEventArgs& args);
    void ItemCreatedEventHandler(const ItemCreatedEventArgs& args);
    void BoostersUsedEventHandler(const BoostersUsedEventArgs& args);
    void GiftActivatedEventHandler(const GiftActivatedArgs& args);

    // The start tools (LevelStartTools.cpp).
    // Starts the check unless one runs already.
    void SafeStartCheckGiftAndBoostersRoutine(bool onMoveSpent);
    // Waits out a tutorial, gathers the due gifts, then, on a still board with enough pieces,
    // places the boosters and gifts with the touch gate shut.
    engine::Routine CheckBoostersAndGiftsRoutine(bool onMoveSpent);
    engine::Routine BoosterAndGiftPlacementRoutine();
    engine::Routine DovrasGiftRoutine();
    // Each puts a tool in place of a random still piece no other start tool has taken, and
    // counts it in _toolCreatedForGiftOrBoosterCount until it has landed. False, with nothing
    // counted, when there was no piece or no tool.
    bool BoosterSpawnToolAtRandom(Constants::ItemType toolType);
    bool GiftCreateToolAtRandom(Constants::ItemType toolType, engine::Vector3 startPosition);
    // The tool in place of the piece of a free random tile; none when there is none.
    Tool* ReplaceRandomPieceWithTool(Constants::ItemType toolType);
    engine::Routine BoosterLandingRoutine(engine::Ref<Tool> tool);
    engine::Routine GiftToolLandingRoutine(engine::Ref<Tool> tool);
    int PlayerLevel() const;

    Configurations* _configurations = nullptr;
    DynamicGenerationManager* _dynamicGenerationManager = nullptr;
    const IPrefabLibrary* _prefabLibrary = nullptr;
    bool _developerKeys = false;
    engine::Ref<Board> _board;
    ProgressSnapshot* _progressSnapshot = nullptr;
    ProgressUtilities* _progressUtilities = nullptr;
    ISceneMessageQueue* _sceneMessageQueue = nullptr;
    ZuzidUvuzEventManager* _zuzidUvuzEventManager = nullptr;
    std::shared_ptr<TaskDictionary> _currentLevelTasks = std::make_shared<TaskDictionary>();
    TaskDictionary _itemTypesCurrentlyFlyingToTask;
    TaskDictionary _taskFlyItemTypes;
    // The task kinds generation has been told to stop making, in the order told.
    std::vector<Constants::ItemType> _generationStopped;
    // From LevelStarted on; the items entering before are the ones the level places.
    bool _levelStarted = false;
    engine::Coroutine _endLevelRoutine;
    // The spinner of the closing run, which never sits on the board.
    engine::Ref<Spinner> _levelEndDummySpinner;
    // -1: the first assignment is a change from no level at all.
    int _moveCount = -1;
    int _levelWonGoldRewardAmount = 0;
    int _retryTimes = 0;
    int _prizeTaskDestroyedCount = 0;
    // The prize kind of the running live event; none while no event runs.
    Constants::ItemType _prizeTask = Constants::ItemType::None;
    bool _levelWinAnimationsCompleted = false;
    bool _levelWonEventSent = false;
    bool _closingRunSkippable = false;
    bool _listensForDetonations = false;
    bool _subscribed = false;

    std::vector<Constants::ItemType> _boostersUsed;
    std::vector<Constants::ItemType> _gifts;
    Constants::DovrasGiftType _activeGiftType = Constants::DovrasGiftType::None;
    // The cells start tools have taken in this placement.
    std::vector<engine::Vector2Int> _startToolCells;
    engine::Coroutine _checkGiftAndBoosterRoutine;
    int _toolCreatedForGiftOrBoosterCount = 0;
    bool _boosterAndGiftCheckCompleted = false;
    bool _boosterAndGiftRoutineIsPlaying = false;
    // The chest's skeletons have told it is open, and that it may leave.
    bool _chestOpened = false;
    bool _chestLeaving = false;
};

}  // namespace glimvale
