/*
 * Works out the percentage by which enhanced dynamic generation is reduced. Initialize takes a
 * starting value from the configuration once that is ready, and SetGenerationPercentageForLevel
 * replaces it for a level. That value comes either from the player's difficulty modifier or from a
 * table entry eased by failed attempts; both paths write the same field, so the last writer wins.
 */
#include "board/DynamicGenerationManager.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "board/GenerationComponent.h"
#include "core/level/LevelFormat.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Format.h"
#include "progress/config/Configurations.h"
#include "progress/records/Progress.h"

namespace glimvale {

namespace {

using Constants::LevelDifficulty;

constexpr float BaseEnhancedPercentage = Constants::DynamicGenerationPercentageMinValue;

// How far the difficulty modifier moves P at each difficulty.
constexpr auto LevelDifficulty2PercentageSlope = Constants::MakeMap<LevelDifficulty, int>({
    {LevelDifficulty::Easy, 10},
    {LevelDifficulty::Medium, 30},
    {LevelDifficulty::Hard, 45},
    {LevelDifficulty::Nightmare, 60},
});
// Used for a difficulty that the map does not hold, and equal to the steepest entry.
constexpr int DefaultPercentageSlope = 60;

constexpr auto LevelDifficulty2MaxPercentage = Constants::MakeMap<LevelDifficulty, int>({
    {LevelDifficulty::Easy, Constants::DynamicGenerationPercentageEasyLevelMaxValue},
    {LevelDifficulty::Medium, Constants::DynamicGenerationPercentageMediumLevelMaxValue},
    {LevelDifficulty::Hard, Constants::DynamicGenerationPercentageHardLevelMaxValue},
    {LevelDifficulty::Nightmare, Constants::DynamicGenerationPercentageNightmareLevelMaxValue},
});

// Whole groups count: 2 fails ease nothing, 3 to 5 fails ease one step.
constexpr int FailedLevelsPerDifficultyStep = 3;

}  // namespace

DynamicGenerationManager::DynamicGenerationManager(Configurations& configurations,
                                                   const Progress& progress)
    : _configurations(configurations),
      _progress(progress),
      _self(std::make_shared<DynamicGenerationManager*>(this)) {}

// The callback may run after this manager is gone. It holds a weak pointer to _self, which expires
// with the manager, and so returns before touching any member.
void DynamicGenerationManager::Initialize() {
    _configurations.WaitForInitializationAsync(
        [self = std::weak_ptr<DynamicGenerationManager*>(_self)](bool initialized) {
            const auto alive = self.lock();
            if (!alive)
                return;
            DynamicGenerationManager& manager = **alive;
            if (!initialized) {
                engine::Debug::LogError(engine::Format(
                    "The configuration could not be initialised; the enhanced dynamic "
                    "generation percentage stays at {0}",
                    manager._enhancedDynamicGenerationReductionPercentage));
                return;
            }
            manager._enhancedDynamicGenerationReductionPercentage =
                manager._configurations.EnhancedDynamicGenerationReductionPercentage();
        });
}

// The lists are checked before either path changes the percentage.
void DynamicGenerationManager::SetGenerationPercentageForLevel(const LevelFormat& level) {
    GenerationComponent::CheckGenerationLists(level);
    if (_configurations.DynamicDifficultyAdjustment())
        InterpolateEnhancedDynamicGenerationPercentage(_progress.CurrentDifficultyModifier(),
                                                       level.levelDifficulty);
    else
        SetDefaultGenerationPercentage(level);
}

// Computes slope * theta + minimum, then clamps and rounds. Medium with theta 0.5 gives 15 above
// the minimum, unless the Medium maximum is lower.
void DynamicGenerationManager::InterpolateEnhancedDynamicGenerationPercentage(
    float theta, Constants::LevelDifficulty levelDifficulty) {
    const int* slope = LevelDifficulty2PercentageSlope.TryGet(levelDifficulty);
    const float percentage = static_cast<float>(slope ? *slope : DefaultPercentageSlope) * theta +
                             BaseEnhancedPercentage;
    const int lowest = Constants::DynamicGenerationPercentageMinValue;
    const int highest =
        GetMaxEnhancedDynamicGenerationReductionPercentageForLevelDifficulty(levelDifficulty);
    // A corrupt modifier (not a number, or far out of its range) stays within the bounds.
    if (std::isnan(percentage)) {
        _enhancedDynamicGenerationReductionPercentage = lowest;
        return;
    }
    // Clamping comes before the conversion, as a float beyond the range of int must not be cast.
    // In the default rounding mode halves go to the even neighbour, so 12.5 becomes 12.
    const float rounded = std::nearbyint(
        std::clamp(percentage, static_cast<float>(lowest), static_cast<float>(highest)));
    _enhancedDynamicGenerationReductionPercentage = static_cast<int>(rounded);
}

void DynamicGenerationManager::SetDefaultGenerationPercentage(const LevelFormat& level) {
    const auto& table = Constants::LevelDifficulty2DefaultDynamicGenerationPercentage;
    const int hardest = static_cast<int>(table.Count()) - 1;
    // A cloud level may carry a difficulty beyond the table; it counts as the hardest.
    const int difficulty = std::clamp(static_cast<int>(level.levelDifficulty), 0, hardest);
    // A negative count is treated as no fails. With difficulty 2 and 7 fails there are 7 / 3 = 2
    // steps, so index 0 is used; more fails stay there.
    const int steps = std::max(_progress.ConsecutiveFailCount(), 0) / FailedLevelsPerDifficultyStep;
    const int index = std::max(difficulty - steps, 0);
    // The index counts entries from the start, so the table must be ordered from easiest to
    // hardest without gaps.
    _enhancedDynamicGenerationReductionPercentage = std::next(table.begin(), index)->second;
}

int DynamicGenerationManager::GetMaxEnhancedDynamicGenerationReductionPercentageForLevelDifficulty(
    Constants::LevelDifficulty levelDifficulty) {
    const int* highest = LevelDifficulty2MaxPercentage.TryGet(levelDifficulty);
    // An unknown difficulty gets the Nightmare limit, matching the default slope.
    return highest ? *highest : Constants::DynamicGenerationPercentageNightmareLevelMaxValue;
}

}  // namespace glimvale
