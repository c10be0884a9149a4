/*
 * Checks the enhanced percentage P that DynamicGenerationManager settles on at start-up and for a
 * level. Small builders supply a player's record and a level; the tests combine them with real
 * Configurations and Progress objects and read P back. One table feeds modifiers straight into the
 * interpolation, another turns dynamic difficulty adjustment off and counts failed levels.
 * Separate tests cover the wait for the configuration, the choice of rule and the refusal of a
 * level.
 */
#include "board/DynamicGenerationManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/level/LevelFormat.h"
#include "progress/config/Configurations.h"
#include "progress/records/Progress.h"

namespace glimvale {
namespace {

using Constants::ItemType;
using Constants::LevelDifficulty;

// The modifier feeds the interpolation, the fail count the rule without adjustment. A test can set
// both and so show which one was used.
ProgressData PlayerRecord(float difficultyModifier, int consecutiveFails) {
    ProgressData record{Orvek::Extensions::Timestamp()};
    record.CurrentDifficultyModifier = difficultyModifier;
    record.ConsecutiveFailCount = consecutiveFails;
    return record;
}

// The tile matrix stays empty, so there is no generation list to refuse and the difficulty
// decides.
LevelFormat LevelOf(LevelDifficulty difficulty) {
    LevelFormat level;
    level.name = "Level 12";
    level.levelDifficulty = difficulty;
    return level;
}

TEST(DynamicGenerationManagerStartTest, TakesTheConfiguredPercentageOnceTheConfigurationIsReady) {
    Configurations configurations;
    Progress progress(PlayerRecord(0.5f, 0));
    DynamicGenerationManager manager(configurations, progress);

    // Starting the service before the configuration makes it wait: P is still 0 at the first check
    // and 50 as soon as configurations.Initialize() returns.
    manager.Initialize();
    EXPECT_EQ(manager.EnhancedDynamicGenerationReductionPercentage(), 0);
    configurations.Initialize();
    EXPECT_EQ(manager.EnhancedDynamicGenerationReductionPercentage(), 50);
    configurations.Dispose();
}

TEST(DynamicGenerationManagerStartTest, AServiceGoneBeforeTheConfigurationIsReadyIsLeftAlone) {
    Configurations configurations;
    Progress progress(PlayerRecord(0.5f, 0));
    auto manager = std::make_unique<DynamicGenerationManager>(configurations, progress);
    manager->Initialize();
    // Destroys the service while its wait is still pending; the wait has to notice this through
    // the shared _self handle.
    manager.reset();
    configurations.Initialize();  // must not reach the destroyed service
    configurations.Dispose();
}

struct InterpolationCase {
    float theta;
    LevelDifficulty difficulty;
    int percentage;
};

class DynamicGenerationInterpolationTest : public ::testing::TestWithParam<InterpolationCase> {};

TEST_P(DynamicGenerationInterpolationTest, GivesSlopeTimesModifierPlus40RoundedHalfToEven) {
    Configurations configurations;
    Progress progress(PlayerRecord(0.5f, 0));
    DynamicGenerationManager manager(configurations, progress);
    manager.InterpolateEnhancedDynamicGenerationPercentage(GetParam().theta, GetParam().difficulty);
    EXPECT_EQ(manager.EnhancedDynamicGenerationReductionPercentage(), GetParam().percentage);
}

// With P = slope x theta + 40, Medium at 0.5 gives 30 x 0.5 + 40 = 55. A theta of 5 on Easy would
// give 90 and is held at 50; -3 on Hard would give -95 and is held at 40. NaN fails ordering
// comparisons, so an ordinary clamp would let it through; the lower bound is expected instead.
INSTANTIATE_TEST_SUITE_P(Modifiers, DynamicGenerationInterpolationTest,
                         ::testing::Values(
                             // The start value of the modifier.
                             InterpolationCase{0.5f, LevelDifficulty::Easy, 45},
                             InterpolationCase{0.5f, LevelDifficulty::Medium, 55},
                             InterpolationCase{0.5f, LevelDifficulty::Hard,
                                               62},  // 62.5 to the even neighbour
                             InterpolationCase{0.5f, LevelDifficulty::Nightmare, 70},
                             // The ends of its range.
                             InterpolationCase{0.25f, LevelDifficulty::Easy, 42},  // 42.5
                             InterpolationCase{0.85f, LevelDifficulty::Hard, 78},  // 78.25
                             InterpolationCase{0.85f, LevelDifficulty::Nightmare, 91},
                             // A difficulty from beyond the table uses the steepest slope.
                             InterpolationCase{0.5f, static_cast<LevelDifficulty>(7), 70},
                             // A corrupt modifier stays within the difficulty's bounds.
                             InterpolationCase{5.0f, LevelDifficulty::Easy, 50},
                             InterpolationCase{5.0f, LevelDifficulty::Medium, 70},
                             InterpolationCase{5.0f, static_cast<LevelDifficulty>(7), 100},
                             InterpolationCase{-3.0f, LevelDifficulty::Hard, 40},
                             InterpolationCase{std::nanf(""), LevelDifficulty::Hard, 40}));

struct DefaultCase {
    LevelDifficulty difficulty;
    int consecutiveFails;
    int percentage;
};

class DynamicGenerationDefaultTest : public ::testing::TestWithParam<DefaultCase> {};

TEST_P(DynamicGenerationDefaultTest, WithoutAdjustmentEveryThreeFailsLowerTheDifficultyOneStep) {
    Configurations configurations;
    configurations.SetValues(configurations.Defaults());
    // Selects the rule by failed levels. The record's modifier of 0.85 would give 78 for Hard, so
    // the expected 70 after no fails also shows that the modifier is not used.
    configurations.SetDynamicDifficultyAdjustment(false);
    Progress progress(PlayerRecord(0.85f, GetParam().consecutiveFails));
    DynamicGenerationManager manager(configurations, progress);
    manager.SetGenerationPercentageForLevel(LevelOf(GetParam().difficulty));
    EXPECT_EQ(manager.EnhancedDynamicGenerationReductionPercentage(), GetParam().percentage);
}

// Complete runs of three count: 5 fails lower Hard by one step to 50, and 40 fails stop at Easy's
// 40. The difficulty is capped before it is lowered: 7 with 3 fails becomes Nightmare, then Hard,
// hence 70; lowering first would leave 6, which caps to 85.
INSTANTIATE_TEST_SUITE_P(
    FailRuns, DynamicGenerationDefaultTest,
    ::testing::Values(
        DefaultCase{LevelDifficulty::Hard, 0, 70}, DefaultCase{LevelDifficulty::Hard, 2, 70},
        DefaultCase{LevelDifficulty::Hard, 3, 50}, DefaultCase{LevelDifficulty::Hard, 5, 50},
        DefaultCase{LevelDifficulty::Hard, 6, 40}, DefaultCase{LevelDifficulty::Hard, 40, 40},
        DefaultCase{LevelDifficulty::Nightmare, 0, 85},
        // A cloud level's difficulty beyond the table counts as Nightmare.
        DefaultCase{static_cast<LevelDifficulty>(7), 0, 85},
        DefaultCase{static_cast<LevelDifficulty>(7), 3, 70},
        DefaultCase{static_cast<LevelDifficulty>(-2), 0, 40},
        // A corrupt negative run lowers nothing.
        DefaultCase{LevelDifficulty::Medium, -7, 50}));

TEST(DynamicGenerationManagerLevelTest, WithAdjustmentTheLevelTakesThePlayersModifier) {
    Configurations configurations;
    configurations.SetValues(configurations.Defaults());
    // Six failed levels would lower Medium to Easy and give 40 under the other rule; the expected
    // 66 shows that the fail run is ignored.
    Progress progress(PlayerRecord(0.85f, 6));
    DynamicGenerationManager manager(configurations, progress);
    manager.SetGenerationPercentageForLevel(LevelOf(LevelDifficulty::Medium));
    EXPECT_EQ(manager.EnhancedDynamicGenerationReductionPercentage(), 66);  // 65.5 to even
}

TEST(DynamicGenerationManagerLevelTest, ALevelWithTooFewWeightsIsRefusedByName) {
    Configurations configurations;
    configurations.SetValues(configurations.Defaults());
    Progress progress(PlayerRecord(0.5f, 0));
    DynamicGenerationManager manager(configurations, progress);
    // Gives P a known value first: 45 differs both from the initial 0 and from the 62 that Hard
    // would give at this modifier, so the last check can tell that the refused level left P alone.
    manager.SetGenerationPercentageForLevel(LevelOf(LevelDifficulty::Easy));

    LevelFormat level = LevelOf(LevelDifficulty::Hard);
    level.tileFormatMatrix.resize(2);
    level.tileFormatMatrix[1].row.resize(3);
    level.tileFormatMatrix[1].row[2].type = Constants::TileType::Generation;
    // Three kinds with two weights is the mismatch under test, placed in entry 2 of row 1.
    level.tileFormatMatrix[1].row[2].tileAttributeList.emplace_back(GenerationListAttribute{
        {ItemType::BluePiece, ItemType::RedPiece, ItemType::Mail}, {}, {100.0f, 50.0f}});
    try {
        manager.SetGenerationPercentageForLevel(level);
        FAIL() << "the level was taken";
    } catch (const LevelFormatException& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Level \"Level 12\": cell (1, 2): generation list: 2 weights for 3 kinds; give "
                  "one per kind or none");
    }
    EXPECT_EQ(manager.EnhancedDynamicGenerationReductionPercentage(), 45);  // unchanged
}

}  // namespace
}  // namespace glimvale
