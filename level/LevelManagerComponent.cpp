#include "level/LevelManagerComponent.h"

#include <set>
#include <stdexcept>
#include <string>

#include "board/Board.h"
#include "board/DynamicGenerationManager.h"
#include "core/constants/EconomyConstants.h"
#include "core/events/EventManager.h"
#include "platform/engine/Format.h"
#include "progress/config/Configurations.h"

namespace glimvale {

std::shared_ptr<const LevelFormat> LevelManagerComponent::CurrentLevel;
LevelManagerComponent::TaskDictionary LevelManagerComponent::RemainingGenerationTask;

namespace {

void RequireDistinctTaskKinds(const LevelFormat& level) {
    std::set<Constants::ItemType> seen;
    for (const LevelTask& task : level.levelTasks)
        if (!seen.insert(task.itemType).second)
            throw std::invalid_argument(engine::Format("Level \"{0}\" lists the task {1} twice",
                                                       level.name,
                                                       Constants::ToString(task.itemType)));
}

}  // namespace

LevelManagerComponent::LevelManagerComponent(const LevelManagerComponent& other)
    : Injectable(other) {}

void LevelManagerComponent::InstallDependencies(
    Configurations& configurations, DynamicGenerationManager& dynamicGenerationManager) {
    _configurations = &configurations;
    _dynamicGenerationManager = &dynamicGenerationManager;
}

void LevelManagerComponent::OnDestroy() {
    CurrentLevel.reset();
}

void LevelManagerComponent::Configure(Board& board) {
    _board = &board;
    _progressSnapshot = board.ProgressSnapshot();
}

std::shared_ptr<const LevelFormat> LevelManagerComponent::GetNextLevel(bool) const {
    throw std::runtime_error("No way to get level");
}

void LevelManagerComponent::SetLevel(std::shared_ptr<const LevelFormat> level) {
    if (!level)
        throw std::invalid_argument("Value cannot be null. (Parameter 'level')");
    RequireDistinctTaskKinds(*level);
    const int goldReward =
        level->isBonusLevel ? 0 : Constants::LevelDifficulty2GoldReward.At(level->levelDifficulty);

    CurrentLevel = level;
    // A new map: the one handed out with the previous level stays as it was.
    _currentLevelTasks = std::make_shared<TaskDictionary>();
    RemainingGenerationTask.clear();

    SetLevelWonGoldRewardAmount(goldReward);

    for (const LevelTask& task : level->levelTasks) {
        RemainingGenerationTask.emplace(task.itemType, task.count);
        _currentLevelTasks->emplace(task.itemType, task.count);
    }
    EventManager::LevelTasksSet(_currentLevelTasks, level->isBonusLevel);

    SetMoveCount(level->moveCount);
    if (_dynamicGenerationManager)
        _dynamicGenerationManager->SetGenerationPercentageForLevel(*level);

    // The level editor, which plays its records with their own move counts, is not part of
    // the program, so an override always applies.
    if (_configurations) {
        if (const auto& overrides = _configurations->LevelMoveCountOverride()) {
            if (auto entry = overrides->find(level->name); entry != overrides->end())
                SetMoveCount(entry->second);
        }
    }
}

int LevelManagerComponent::GetRemainingGenerationTaskWithType(Constants::ItemType itemType) {
    auto entry = RemainingGenerationTask.find(itemType);
    if (entry == RemainingGenerationTask.end())
        throw std::out_of_range(
            engine::Format("{0} is not a task of the level", Constants::ToString(itemType)));
    return entry->second;
}

void LevelManagerComponent::SetMoveCount(int moveCount) {
    const int previous = _moveCount;
    _moveCount = moveCount;
    EventManager::MoveCountChanged(moveCount);
    if (previous > 0 && moveCount == 0)
        EventManager::DisableTouch();
    else if (previous == 0 && moveCount >= 1)
        EventManager::EnableTouch();
}

void LevelManagerComponent::SetLevelWonGoldRewardAmount(int amount) {
    _levelWonGoldRewardAmount = amount;
    EventManager::LevelGoldRewardAmountChanged(amount);
}

}  // namespace glimvale
