#pragma once

#include <map>
#include <memory>

#include "board/DynamicGenerationManager.h"
#include "core/constants/Constants.h"
#include "core/level/LevelFormat.h"
#include "core/state/WorkMonitor.h"
#include "platform/di/Injectable.h"
#include "platform/engine/Object.h"
#include "progress/config/Configurations.h"

namespace glimvale {

class Board;
class ProgressSnapshot;

// Runs one level from its set-up on: takes the level record, holds the open tasks, the move
// count and the gold the win pays, and keeps the budget of task items that generation may
// still create. A scene component on the board's object; its monitored routines count as
// board work.
//
// What it does once play begins (counting task items, the level end, boosters and the gift
// chest, the closing run) comes with level play; for now the level is only set up.
class LevelManagerComponent final
    : public di::Injectable<LevelManagerComponent, WorkMonitorableBehaviour> {
public:
    using TaskDictionary = std::map<Constants::ItemType, int>;

    // Class-wide, one for the whole process: the level being played (none before the first
    // SetLevel and after the component is destroyed) and the generation budget by task kind.
    static std::shared_ptr<const LevelFormat> CurrentLevel;
    static TaskDictionary RemainingGenerationTask;

    LevelManagerComponent() = default;
    // A copy of the board template starts without a level.
    LevelManagerComponent(const LevelManagerComponent& other);

    void InstallDependencies(Configurations& configurations,
                             DynamicGenerationManager& dynamicGenerationManager);

    void OnDestroy() override;

    // Before any level: keeps the board and its progress snapshot.
    void Configure(Board& board);
    // The level the player plays next. Throws std::runtime_error "No way to get level" when
    // nothing can give one: the level editor's record and the play-record service's lookup
    // by player level are not part of the program yet.
    std::shared_ptr<const LevelFormat> GetNextLevel(bool variant) const;
    // Tasks, gold reward and moves of the level, in this order, then the level's generation
    // percentage and a remote move override under the level's name. A level that lists a
    // task kind twice is refused with std::invalid_argument before anything changes.
    void SetLevel(std::shared_ptr<const LevelFormat> level);

    const LevelFormat* GetCurrentLevel() const { return CurrentLevel.get(); }
    // The open tasks, kind to remaining count; the same map LevelTasksSet handed out.
    const TaskDictionary& GetCurrentLevelTask() const { return *_currentLevelTasks; }
    // How many more items of the task kind generation may create. std::out_of_range for a
    // kind that is not a task of the level.
    static int GetRemainingGenerationTaskWithType(Constants::ItemType itemType);

    int MoveCount() const { return _moveCount; }
    // Raises MoveCountChanged; running out closes the touch gate, moves coming back after
    // running out open it. No other change touches the gate.
    void SetMoveCount(int moveCount);
    int LevelWonGoldRewardAmount() const { return _levelWonGoldRewardAmount; }
    // Raises LevelGoldRewardAmountChanged.
    void SetLevelWonGoldRewardAmount(int amount);
    int GetGainGold() const { return _levelWonGoldRewardAmount; }
    int RetryTimes() const { return _retryTimes; }

private:
    Configurations* _configurations = nullptr;
    DynamicGenerationManager* _dynamicGenerationManager = nullptr;
    engine::Ref<Board> _board;
    ProgressSnapshot* _progressSnapshot = nullptr;
    std::shared_ptr<TaskDictionary> _currentLevelTasks = std::make_shared<TaskDictionary>();
    // -1: the first assignment is a change from no level at all.
    int _moveCount = -1;
    int _levelWonGoldRewardAmount = 0;
    int _retryTimes = 0;
};

}  // namespace glimvale
