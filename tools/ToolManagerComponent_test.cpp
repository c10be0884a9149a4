/*
 * Runs the tool manager on a loaded board and checks which tool a link length earns, what a
 * finished link leaves on its last tile, and how requests for a camera shake are handled.
 * StartBoard writes the counts into the configuration, loads a level and steps one frame, so the
 * thresholds have been read when a test goes on. The link and shake tests then raise events
 * through EventManager and read the outcome from the tile, the component or the camera. The rocket
 * direction is a static function and is tested without a board.
 */
#include "tools/ToolManagerComponent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "board/Board.h"
#include "board/BoardStateController.h"
#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "board/testing/BoardSceneTest.h"
#include "core/events/EventManager.h"
#include "items/Item.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Format.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Camera.h"
#include "progress/config/Configurations.h"
#include "progress/records/Progress.h"
#include "tools/Tool.h"

namespace glimvale {
namespace {

using Constants::ItemType;
using engine::Vector2Int;

// A tool manager on a shipped level's board, started (it reads its thresholds when it
// starts), with the configuration's counts and the mega spinner as a test asks.
class ToolManagerTest : public testing::BoardSceneTest {
protected:
    // The record and the counts must be in place before LoadBoard and its first frame, because the
    // component reads its thresholds in Start. Counts written later stay unseen until
    // ToolCountsChanged is raised.
    ToolManagerComponent& StartBoard(int rocket = 4, int bomb = 7, int spinner = 9,
                                     bool megaSpinnerActive = false) {
        if (megaSpinnerActive)
            container.Rebind<Progress>().FromFactory([](di::Container&) {
                ProgressData record(FixedClock());
                // A win count at the last fill step is what makes the mega spinner active for the
                // level loaded below.
                record.MegaSpinnerWinsCount = Constants::MegaSpinnerMaxFillStep;
                return std::make_unique<Progress>(std::move(record));
            });
        auto& configurations = container.Resolve<Configurations>();
        configurations.SetRocketCount(rocket);
        configurations.SetBombCount(bomb);
        configurations.SetSpinnerCount(spinner);
        board = &LoadBoard(Library().levelList.front());
        engine.StepFrames(1, FrameSeconds);
        return *board->ToolManager();
    }

    // Null until StartBoard has run, so a test calls that before it touches the board.
    Board* board = nullptr;
};

// --- The choice of tool, one table ---------------------------------------------------------

struct ChoiceCase {
    int rocketCount, bombCount, spinnerCount;
    bool megaSpinnerActive;
    int length;
    ItemType expected;
    bool refused;  // the counts are refused and the defaults 4, 7, 9 stand
};

class ToolChoiceTest : public ToolManagerTest, public ::testing::WithParamInterface<ChoiceCase> {};

// A sideways link, so a rocket is always the vertical one.
TEST_P(ToolChoiceTest, TheLongestThresholdTheLinkReachesChoosesTheTool) {
    const ChoiceCase& row = GetParam();
    // Capturing starts before StartBoard because a refusal is logged while the first frame reads
    // the thresholds.
    engine::LogCapture log;
    ToolManagerComponent& tools =
        StartBoard(row.rocketCount, row.bombCount, row.spinnerCount, row.megaSpinnerActive);
    // The two cells lie 3 apart sideways and 1 apart upright, so the rocket's direction never
    // depends on a random draw here.
    EXPECT_EQ(tools.ChooseToolToCreate(row.length, Constants::ItemColor::Red, Vector2Int(0, 0),
                                       Vector2Int(3, 1)),
              row.expected);
    const auto warnings = log.Messages(engine::LogType::Warning);
    if (row.refused) {
        // The thresholds are read once here, so one refusal gives one warning. The assertion also
        // keeps warnings[0] from being read when nothing was logged.
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(
            warnings[0].find(engine::Format("rocketCount {0}, bombCount {1}, spinnerCount {2}",
                                            row.rocketCount, row.bombCount, row.spinnerCount)),
            std::string::npos)
            << warnings[0];
        // The public counts must hold the defaults as well, not the numbers that were refused.
        EXPECT_EQ(tools.rocketCount, 4);
        EXPECT_EQ(tools.bombCount, 7);
        EXPECT_EQ(tools.spinnerCount, 9);
    } else {
        EXPECT_TRUE(warnings.empty());
        EXPECT_EQ(tools.rocketCount, row.rocketCount);
    }
}

// Most refused rows use a length at which the raw counts would choose differently. With 4, 9, 9 a
// length of 8 would reach only the rocket, while the defaults 4, 7, 9 make it a bomb; with 0, 7, 9
// a length of 2 would earn a rocket, while the defaults give None.
INSTANTIATE_TEST_SUITE_P(
    Thresholds, ToolChoiceTest,
    ::testing::Values(ChoiceCase{4, 7, 9, false, 3, ItemType::None, false},
                      ChoiceCase{4, 7, 9, false, 4, ItemType::RocketVertical, false},
                      ChoiceCase{4, 7, 9, false, 6, ItemType::RocketVertical, false},
                      ChoiceCase{4, 7, 9, false, 7, ItemType::Bomb, false},
                      ChoiceCase{4, 7, 9, false, 8, ItemType::Bomb, false},
                      ChoiceCase{4, 7, 9, false, 9, ItemType::Spinner, false},
                      ChoiceCase{4, 7, 9, false, 11, ItemType::Spinner, false},
                      ChoiceCase{4, 7, 9, true, 11, ItemType::MegaSpinner, false},
                      ChoiceCase{4, 7, 9, true, 7, ItemType::Bomb, false},
                      ChoiceCase{3, 5, 6, false, 3, ItemType::RocketVertical, false},
                      ChoiceCase{3, 5, 6, false, 5, ItemType::Bomb, false},
                      ChoiceCase{3, 5, 6, false, 6, ItemType::Spinner, false},
                      // Equal counts would shadow an entry; out of order or not positive
                      // cannot be meant.
                      ChoiceCase{4, 4, 9, false, 4, ItemType::RocketVertical, true},
                      ChoiceCase{4, 9, 9, false, 8, ItemType::Bomb, true},
                      ChoiceCase{7, 4, 9, false, 5, ItemType::RocketVertical, true},
                      ChoiceCase{0, 7, 9, false, 2, ItemType::None, true},
                      ChoiceCase{-3, -2, -1, false, 9, ItemType::Spinner, true}));

TEST_F(ToolManagerTest, ARocketFiresAcrossTheLinksLongerExtentAndEitherWayWhenTheyAreEqual) {
    // The extents are 4 sideways and 1 upright here, and 1 and 4 in the next call, so each result
    // is fixed.
    EXPECT_EQ(ToolManagerComponent::HorizontalOrVertical(Vector2Int(2, 3), Vector2Int(6, 4)),
              ItemType::RocketVertical);
    EXPECT_EQ(ToolManagerComponent::HorizontalOrVertical(Vector2Int(2, 3), Vector2Int(3, 7)),
              ItemType::RocketHorizontal);
    // A fixed seed makes the draws repeat from run to run, so the bounds on the count below cannot
    // fail by chance.
    engine::Random::InitState(3);
    int vertical = 0;
    constexpr int Draws = 1000;
    for (int i = 0; i < Draws; ++i) {
        // Both extents are 2, which is the case decided by a draw.
        const ItemType kind =
            ToolManagerComponent::HorizontalOrVertical(Vector2Int(2, 3), Vector2Int(4, 5));
        ASSERT_TRUE(kind == ItemType::RocketVertical || kind == ItemType::RocketHorizontal);
        vertical += kind == ItemType::RocketVertical ? 1 : 0;
    }
    // Even odds give about 500 of 1000; the test accepts 401 to 599.
    EXPECT_GT(vertical, Draws * 2 / 5);
    EXPECT_LT(vertical, Draws * 3 / 5);
}

// --- Tools on the board -----------------------------------------------------------------------

TEST_F(ToolManagerTest, ACollapsedLinkLeavesItsToolOnItsLastTileByTheNewestThresholds) {
    ToolManagerComponent& tools = StartBoard();
    Tile& last = *board->TileMatrix()->TryGet(3, 2);
    // Looks the item up anew on each call, since a later creation can put another item on the
    // tile.
    const auto midItem = [&last] { return last.GetItemAtOrder(Constants::ItemOrder::Mid); };

    // Length 4 just reaches the rocket threshold, and the link from (0, 1) to (3, 2) spans 3 by 1,
    // which makes the rocket vertical.
    EventManager::LinkCollapseFinished(0, 1, 3, 2, 4, Constants::ItemColor::Red);
    ASSERT_NE(midItem(), nullptr);
    EXPECT_EQ(midItem()->itemType, ItemType::RocketVertical);
    EXPECT_TRUE(dynamic_cast<Tool&>(*midItem()).isCreatedByUser);

    const Item* rocket = midItem();
    EventManager::LinkCollapseFinished(0, 1, 3, 2, 3, Constants::ItemColor::Red);
    EXPECT_EQ(midItem(), rocket) << "a link of three earns nothing";

    auto& configurations = container.Resolve<Configurations>();
    configurations.SetRocketCount(5);
    configurations.SetBombCount(6);
    configurations.SetSpinnerCount(8);
    // Length 6 is a rocket under 4, 7, 9 and a bomb under 5, 6, 8, so it tells the old table from
    // the new one. Start and end are the same cell, so the rocket's direction is random and the
    // test only rules out a bomb.
    EventManager::LinkCollapseFinished(3, 2, 3, 2, 6, Constants::ItemColor::Red);
    EXPECT_NE(midItem()->itemType, ItemType::Bomb) << "the old thresholds hold until announced";
    EventManager::ToolCountsChanged();
    EXPECT_EQ(tools.bombCount, 6);
    EventManager::LinkCollapseFinished(3, 2, 3, 2, 6, Constants::ItemColor::Red);
    EXPECT_EQ(midItem()->itemType, ItemType::Bomb);
    EventManager::LinkCollapseFinished(3, 2, 3, 2, 5, Constants::ItemColor::Red);
    EXPECT_NE(midItem()->itemType, ItemType::Bomb) << "five is a rocket now";
}

// --- The camera shake -------------------------------------------------------------------------

TEST_F(ToolManagerTest, ShakeRequestsDuringAShakeAreDropped) {
    ToolManagerComponent& tools = StartBoard();
    const engine::Vector3 rest = camera->transform().position();
    EXPECT_FALSE(tools.CameraShaking()) << "the start's shake ends at once";
    EXPECT_EQ(camera->transform().position(), rest);

    EventManager::ShakeCamera();
    EXPECT_TRUE(tools.CameraShaking());
    // The later requests come 10 and 20 frames into the shake. Had either restarted it, only 16 or
    // 6 frames of the new shake would have passed at the final check, instead of 26 of the first.
    engine.StepFrames(10, FrameSeconds);
    EventManager::ShakeCamera();
    engine.StepFrames(10, FrameSeconds);
    EventManager::ShakeCamera();
    engine.StepFrames(6, FrameSeconds);
    EXPECT_FALSE(tools.CameraShaking()) << "one shake of half a second, the later asks dropped";
    // The camera must be back at its exact resting place, or repeated shakes would make it drift.
    EXPECT_EQ(camera->transform().position(), rest);

    EventManager::ShakeCamera();
    EXPECT_TRUE(tools.CameraShaking()) << "a request after a shake starts the next";
}

}  // namespace
}  // namespace glimvale
