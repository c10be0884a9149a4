#include "level/LevelManagerComponent.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/BoardEventLog.h"
#include "board/DynamicGenerationManager.h"
#include "core/events/EventManager.h"
#include "core/level/LevelFormat.h"
#include "platform/di/Container.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "progress/config/Configurations.h"
#include "progress/records/Progress.h"

namespace glimvale {
namespace {

using Constants::ItemType;
using Constants::LevelDifficulty;
using ::testing::ElementsAre;

std::shared_ptr<const LevelFormat> LevelWith(std::vector<LevelTask> tasks, int moves,
                                             LevelDifficulty difficulty = LevelDifficulty::Easy,
                                             bool bonus = false) {
    auto level = std::make_shared<LevelFormat>();
    level->name = "Level 4";
    level->levelTasks = std::move(tasks);
    level->moveCount = moves;
    level->levelDifficulty = difficulty;
    level->isBonusLevel = bonus;
    return level;
}

class LevelManagerTest : public ::testing::Test {
protected:
    LevelManagerTest() {
        container.Bind<Configurations>();
        container.Bind<DynamicGenerationManager>();
        container.Bind<Progress>().FromFactory([](di::Container&) {
            return std::make_unique<Progress>(ProgressData(Orvek::Extensions::Timestamp()));
        });
        manager =
            &container.AddComponent<LevelManagerComponent>(engine::GameObject::Create("Board"));
        log.Start();
    }
    ~LevelManagerTest() override { LevelManagerComponent::CurrentLevel.reset(); }

    // The values of the non-item events raised, as "Name details".
    std::vector<std::string> Raised() const {
        std::vector<std::string> raised;
        for (const auto& entry : log.Entries())
            raised.push_back(entry.details.empty() ? entry.name : entry.name + " " + entry.details);
        return raised;
    }

    engine::Engine engine;
    di::Container container;
    LevelManagerComponent* manager = nullptr;
    BoardEventLog log;
};

TEST_F(LevelManagerTest, SetLevelTakesGoldTasksAndMovesInThisOrder) {
    auto level =
        LevelWith({{ItemType::RedPiece, 10}, {ItemType::BluePiece, 4}}, 20, LevelDifficulty::Hard);
    manager->SetLevel(level);

    EXPECT_THAT(Raised(),
                ElementsAre("LevelGoldRewardAmountChanged 20",
                            "LevelTasksSet 4 x BluePiece, 10 x RedPiece", "MoveCountChanged 20"))
        << "the first move count, from no level at all, opens no gate";
    EXPECT_EQ(manager->GetCurrentLevel(), level.get());
    EXPECT_EQ(LevelManagerComponent::CurrentLevel, level);
    EXPECT_EQ(manager->MoveCount(), 20);
    EXPECT_EQ(manager->LevelWonGoldRewardAmount(), 20);
    EXPECT_EQ(LevelManagerComponent::GetRemainingGenerationTaskWithType(ItemType::RedPiece), 10);
    EXPECT_EQ(manager->GetCurrentLevelTask().at(ItemType::BluePiece), 4);
}

struct GoldCase {
    LevelDifficulty difficulty;
    bool bonus;
    int gold;
};

class LevelGoldTest : public LevelManagerTest, public ::testing::WithParamInterface<GoldCase> {};

TEST_P(LevelGoldTest, TheWinPaysByDifficultyAndABonusLevelPaysNothing) {
    manager->SetLevel(LevelWith({}, 5, GetParam().difficulty, GetParam().bonus));
    EXPECT_EQ(manager->LevelWonGoldRewardAmount(), GetParam().gold);
}

INSTANTIATE_TEST_SUITE_P(Difficulties, LevelGoldTest,
                         ::testing::Values(GoldCase{LevelDifficulty::Easy, false, 10},
                                           GoldCase{LevelDifficulty::Medium, false, 10},
                                           GoldCase{LevelDifficulty::Hard, false, 20},
                                           GoldCase{LevelDifficulty::Nightmare, false, 30},
                                           GoldCase{LevelDifficulty::Nightmare, true, 0}));

TEST_F(LevelManagerTest, ALevelListingATaskTwiceIsRefusedBeforeAnythingChanges) {
    auto first = LevelWith({{ItemType::RedPiece, 3}}, 9);
    manager->SetLevel(first);
    log.Clear();

    EXPECT_THROW(
        manager->SetLevel(LevelWith({{ItemType::BluePiece, 1}, {ItemType::BluePiece, 2}}, 4)),
        std::invalid_argument);
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(LevelManagerComponent::CurrentLevel, first);
    EXPECT_EQ(manager->MoveCount(), 9);
    EXPECT_EQ(LevelManagerComponent::GetRemainingGenerationTaskWithType(ItemType::RedPiece), 3);
}

TEST_F(LevelManagerTest, AKindThatIsNoTaskHasNoGenerationBudget) {
    manager->SetLevel(LevelWith({{ItemType::RedPiece, 3}}, 9));
    EXPECT_THROW(LevelManagerComponent::GetRemainingGenerationTaskWithType(ItemType::Honey),
                 std::out_of_range);
    manager->SetLevel(LevelWith({{ItemType::Honey, 2}}, 9));
    EXPECT_THROW(LevelManagerComponent::GetRemainingGenerationTaskWithType(ItemType::RedPiece),
                 std::out_of_range)
        << "the budget of the previous level is gone";
}

TEST_F(LevelManagerTest, TheRemoteMoveOverrideUnderTheLevelsNameReplacesItsMoves) {
    container.Resolve<Configurations>().SetLevelMoveCountOverride(
        LevelMoveCountOverrideMap{{"Level 4", 33}, {"Level 5", 2}});
    manager->SetLevel(LevelWith({}, 20));
    EXPECT_EQ(manager->MoveCount(), 33);
    EXPECT_THAT(log.Names(), ElementsAre("LevelGoldRewardAmountChanged", "LevelTasksSet",
                                         "MoveCountChanged", "MoveCountChanged"));
}

TEST_F(LevelManagerTest, OnlyRunningOutOfMovesAndComingBackTouchTheGate) {
    manager->SetLevel(LevelWith({}, 3));
    log.Clear();
    for (int moves : {2, 1, 0, 5, 2, 5})
        manager->SetMoveCount(moves);
    EXPECT_THAT(Raised(), ElementsAre("MoveCountChanged 2", "MoveCountChanged 1",
                                      "MoveCountChanged 0", "DisableTouch", "MoveCountChanged 5",
                                      "EnableTouch", "MoveCountChanged 2", "MoveCountChanged 5"));
}

TEST_F(LevelManagerTest, WithoutALevelSourceThereIsNoNextLevel) {
    try {
        manager->GetNextLevel(false);
        FAIL() << "expected a failure";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "No way to get level");
    }
}

TEST_F(LevelManagerTest, DestroyingTheManagerForgetsTheCurrentLevel) {
    manager->SetLevel(LevelWith({}, 4));
    engine::DestroyImmediate(manager->gameObject());
    EXPECT_EQ(LevelManagerComponent::CurrentLevel, nullptr);
}

}  // namespace
}  // namespace glimvale
