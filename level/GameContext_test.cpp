#include "level/GameContext.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "board/BoardEventLog.h"
#include "board/testing/BoardSceneTest.h"
#include "board/BoardStateController.h"
#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "core/events/EventManager.h"
#include "level/GameStateController.h"

namespace glimvale {
namespace {

using testing::BoardSceneTest;
using testing::Cell;
using ::testing::ElementsAre;
using testing::MakeLevel;

using GameContextTest = BoardSceneTest;

TEST_F(GameContextTest, AtItsStartTheContextCreatesTheBoardAnnouncesItAndLoadsTheLevel) {
    engine::GameObject& root = engine::GameObject::Create("Game Context");
    root.SetActive(false);
    auto& context = container.AddComponent<GameContext>(root);
    context.sceneCamera = camera;
    context.boardPrefab = boardTemplate;
    context.level = MakeLevel({"R R", "R R"}, {{"R", Cell("Fillable", "RedPiece")}});
    GameContext::LevelCamera = nullptr;
    root.SetActive(true);
    EXPECT_EQ(GameContext::LevelCamera.Get(), camera) << "published when the context is made";
    EXPECT_EQ(context.GetBoard(), nullptr) << "the board comes at the start";

    BoardEventLog log;
    log.Start();
    engine.StepFrames(1, FrameSeconds);
    EXPECT_THAT(
        log.Names(),
        ElementsAre("BoardCreated", "DisableTouch", "LevelGoldRewardAmountChanged", "LevelTasksSet",
                    "MoveCountChanged", "StillStateStarted", "EnableTouch", "LevelStarted"));
    Board* board = context.GetBoard();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->transform().parent(), &root.transform());
    EXPECT_EQ(board->Level(), context.level.get());
    EXPECT_TRUE(board->GameStateController()->IsTouchEnabled());

    context.LockBoard();
    EXPECT_TRUE((*board->TileMatrix())(1, 1)->IsLocked());
    context.ReleaseLockBoard();
    EXPECT_FALSE((*board->TileMatrix())(1, 1)->IsLocked());
}

}  // namespace
}  // namespace glimvale
