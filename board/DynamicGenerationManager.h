#pragma once

#include <memory>

#include "core/constants/Constants.h"
#include "platform/di/Container.h"
#include "platform/di/Lifecycle.h"

namespace glimvale {

class Configurations;
class LevelFormat;
class Progress;

// How strongly piece generation steers away from the colour it handed out last: the enhanced
// percentage P, the share of that colour's weight that moves onto the other colours. It is
// set from the configuration at start-up and again for every level, from the level's
// difficulty and the player's difficulty modifier, or, without dynamic difficulty
// adjustment, from the player's run of failed levels. Main thread only.
class DynamicGenerationManager final : public di::IInitializable {
public:
    using Inject = di::Inject<Configurations&, const Progress&>;

    DynamicGenerationManager(Configurations& configurations, const Progress& progress);
    DynamicGenerationManager(const DynamicGenerationManager&) = delete;
    DynamicGenerationManager& operator=(const DynamicGenerationManager&) = delete;

    // Waits for the configuration and then takes its enhanced percentage. The wait continues
    // on the main thread; when the configuration reports a failure, P keeps its value.
    void Initialize() override;

    // Called when the level manager takes a level, before its board is built. Refuses a level
    // whose generation lists generation cannot follow (LevelFormatException naming the level
    // and the cell), then sets P for it by the configured rule.
    void SetGenerationPercentageForLevel(const LevelFormat& level);

    // P = slope of the difficulty x theta + 40, rounded half to even, kept within the
    // difficulty's bounds (a modifier outside its range cannot push it out).
    void InterpolateEnhancedDynamicGenerationPercentage(float theta,
                                                        Constants::LevelDifficulty levelDifficulty);
    // P = the default percentage of the level's difficulty lowered one step for every three
    // levels failed in a row, never below Easy; a difficulty beyond the table counts as the
    // hardest.
    void SetDefaultGenerationPercentage(const LevelFormat& level);

    // 50, 70, 85, 100 for Easy, Medium, Hard, Nightmare; 100 for any other value.
    static int GetMaxEnhancedDynamicGenerationReductionPercentageForLevelDifficulty(
        Constants::LevelDifficulty levelDifficulty);

    // 0 until the configuration or a level set it.
    int EnhancedDynamicGenerationReductionPercentage() const {
        return _enhancedDynamicGenerationReductionPercentage;
    }
    // The developer menus set it by hand; the next level's set-up chooses again.
    void SetEnhancedDynamicGenerationReductionPercentage(int percentage) {
        _enhancedDynamicGenerationReductionPercentage = percentage;
    }

private:
    Configurations& _configurations;
    const Progress& _progress;
    int _enhancedDynamicGenerationReductionPercentage = 0;
    // Lets a configuration wait that outlives this service find it gone.
    std::shared_ptr<DynamicGenerationManager*> _self;
};

}  // namespace glimvale
