#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/Board.h"
#include "board/BoardEventLog.h"
#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "board/testing/BoardSceneTest.h"
#include "core/events/EventManager.h"
#include "items/Piece.h"
#include "items/states/PieceStates.h"
#include "level/GameStateController.h"
#include "level/LevelManagerComponent.h"
#include "level/input/PointerDriver.h"
#include "tools/ToolKinds.h"

namespace glimvale {
namespace {

using Constants::ItemType;
using testing::Cell;
using testing::GenerationCell;
using testing::MakeLevel;

class LevelPlayOnBoardTest : public testing::BoardSceneTest {};

// What the link's last tile holds when the collapse is announced, after the board's own
// handlers have run.
class CollapseWatch {
public:
    explicit CollapseWatch(const Tile& last) : _last(last) {
        EventManager::OnLinkCollapseFinished.Subscribe(this, &CollapseWatch::OnCollapsed);
    }
    ~CollapseWatch() {
        EventManager::OnLinkCollapseFinished.Unsubscribe(this, &CollapseWatch::OnCollapsed);
    }
    CollapseWatch(const CollapseWatch&) = delete;
    CollapseWatch& operator=(const CollapseWatch&) = delete;

    std::vector<const Item*> leftOnLastTile;

private:
    void OnCollapsed(const LinkCollapseFinishedEventArgs&) {
        leftOnLastTile.push_back(_last.GetItemAtOrder(Constants::ItemOrder::Mid));
    }
    const Tile& _last;
};

TEST_F(LevelPlayOnBoardTest, ALinkOfFourLeavesARocketOnItsLastTileSpendsAMoveAndCountsItsPieces) {
    Board& board = LoadBoard(Library().levelList.front());
    ASSERT_TRUE(StepUntilStill(board, 50));
    LevelManagerComponent& level = *board.LevelManager();
    const TileMatrix& grid = *board.TileMatrix();

    // A link of four of a task's colour.
    std::vector<Tile*> path;
    ItemType task = ItemType::None;
    for (const auto& [kind, count] : level.GetCurrentLevelTask()) {
        path = FindLink(grid, 4, static_cast<Constants::ItemColor>(static_cast<int>(kind)));
        if (!path.empty()) {
            task = kind;
            break;
        }
    }
    ASSERT_EQ(path.size(), 4u) << "the first shipped level has a task link of four";
    const int movesBefore = level.MoveCount();
    const int taskBefore = level.GetCurrentLevelTask().at(task);

    // As the touch state draws the link and releases it into a collapse.
    auto tiles = std::make_shared<TileList>();
    std::vector<Piece*> linked;
    for (Tile* tile : path) {
        Piece& piece = *tile->GetTopDown<Piece>();
        piece.AddToLink();
        const engine::Ref<Tile> before = tiles->empty() ? nullptr : tiles->back();
        tiles->emplace_back(tile);
        EventManager::AddedTileToLink(tile, static_cast<int>(tiles->size()), tiles, before);
        linked.push_back(&piece);
    }
    CollapseWatch watch(*path.back());
    EventManager::LinkCreated(tiles, linked.front()->color);
    EventManager::MoveSpent(false);
    for (size_t i = 0; i < linked.size(); ++i) {
        linked[i]->collapsePath = *tiles;
        linked[i]->collapsePathIndex = static_cast<int>(i);
        linked[i]->ChangeState<StatePieceCollapsingLink>();
    }
    ASSERT_TRUE(StepUntilStill(board, 600));

    ASSERT_EQ(watch.leftOnLastTile.size(), 1u);
    const auto* rocket = dynamic_cast<const RocketTool*>(watch.leftOnLastTile.front());
    ASSERT_NE(rocket, nullptr) << "a link of four leaves a rocket where it ended";
    EXPECT_TRUE(rocket->isCreatedByUser);
    EXPECT_EQ(level.MoveCount(), movesBefore - 1);
    EXPECT_EQ(level.GetCurrentLevelTask().at(task), taskBefore - 4);
    EXPECT_FALSE(level.IsLevelEndRoutineStarted());
}

TEST_F(LevelPlayOnBoardTest, KindsQueuedForGenerationAreChargedToTheBudgetWhenTheLevelStarts) {
    nlohmann::json queued = GenerationCell({"RedPiece", "BluePiece"}, "BluePiece");
    queued["tileAttributeList"][0]["generationQueue"] = {"RedPiece", "RedPiece", "BluePiece"};
    const auto levelRecord =
        MakeLevel({"q g g", "b b b", "b b b"},
                  {{"q", queued},
                   {"g", GenerationCell({"RedPiece", "BluePiece"}, "BluePiece")},
                   {"b", Cell("Fillable", "BluePiece")}},
                  {{{"itemType", "RedPiece"}, {"count", 10}}});
    LoadBoard(levelRecord);
    EXPECT_EQ(LevelManagerComponent::GetRemainingGenerationTaskWithType(ItemType::RedPiece), 8)
        << "two reds queued; the level placed none";
}

TEST_F(LevelPlayOnBoardTest, ATaskFlyActionCompletesOnceItHasMadeAsManyItemsAsItsTaskAsks) {
    Board& board =
        LoadBoard(MakeLevel({"^ ^ ^", "b M b", "b b b"}, {{"M", Cell("Fillable", "MailBox")}},
                            {{{"itemType", "Mail"}, {"count", 2}}}));
    LevelManagerComponent& level = *board.LevelManager();
    EXPECT_EQ(level.TaskFlyItemTypes(),
              (LevelManagerComponent::TaskDictionary{{ItemType::Mail, 2}}));

    BoardEventLog log;
    log.Start();
    ASSERT_NE(board.CreateItem(ItemType::Mail), nullptr);
    EXPECT_TRUE(log.Names().empty());
    ASSERT_NE(board.CreateItem(ItemType::Mail), nullptr);
    EXPECT_EQ(log.Names(), std::vector<std::string>{"TaskFlyActionCompleted"});
    EXPECT_TRUE(level.TaskFlyItemTypes().empty());
}

// Links drawn with a finger on a level of red pieces with a red task, until its end.
class LevelEndOnBoardTest : public testing::BoardSceneTest {
protected:
    Board& Load(int redTask, int moves) {
        Board& loaded = LoadBoard(MakeLevel({"r r r", "r r r", "r r r"}, {},
                                            {{{"itemType", "RedPiece"}, {"count", redTask}}},
                                            moves));
        EXPECT_TRUE(StepUntilStill(loaded, 200));
        log.Start();
        return loaded;
    }
    void Step(int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            pointer.FeedNextFrame();
            engine.StepFrames(1, FrameSeconds);
        }
    }
    // The bottom row linked and released, then a few seconds of play.
    void LinkBottomRow() {
        pointer.Press({0.0f, 0.0f});
        Step(1);
        for (float x : {1.0f, 2.0f}) {
            pointer.DragTo({x, 0.0f});
            Step(1);
        }
        pointer.Release();
        Step(200);
    }
    std::vector<std::string> LevelEvents() const {
        return log.Trace({"LevelEndGame", "LevelEnded", "LevelWon", "LevelLost"});
    }

    PointerDriver pointer;
    BoardEventLog log;
};

TEST_F(LevelEndOnBoardTest, TheLinkThatMeetsTheLastTaskWinsOnceTheWinPanelIsDone) {
    Board& board = Load(3, 20);
    LinkBottomRow();
    EXPECT_EQ(LevelEvents(), std::vector<std::string>{"LevelEndGame(won)"})
        << "the win waits for the win panel";
    EXPECT_FALSE(board.GameStateController()->IsTouchEnabled());
    EventManager::LevelEndAnimationsComplete();
    Step(100);
    EXPECT_EQ(LevelEvents(),
              (std::vector<std::string>{
                  "LevelEndGame(won)",
                  "LevelEnded(no identifier: won, moves left 19, tasks left , gold 2000, won gold 10)",
                  "LevelWon(gold 10)"}));
}

TEST_F(LevelEndOnBoardTest, RunningOutOfMovesLosesAndASecondLossCountsTwoRetries) {
    Board& board = Load(9, 1);
    LevelManagerComponent& level = *board.LevelManager();
    LinkBottomRow();
    EventManager::ReturnedToLevel("Test Level", 1);
    EXPECT_EQ(level.MoveCount(), LevelManagerComponent::ExtraMoveCount);
    EXPECT_TRUE(board.GameStateController()->IsTouchEnabled()) << "extra moves reopen touch";
    level.SetMoveCount(1);
    LinkBottomRow();
    const std::string lost =
        "LevelEnded(no identifier: lost, moves left 0, tasks left 3 x RedPiece, gold 2000, won "
        "gold 0)";
    EXPECT_EQ(LevelEvents(),
              (std::vector<std::string>{
                  "LevelEnded(no identifier: lost, moves left 0, tasks left 6 x RedPiece, gold "
                  "2000, won gold 0)",
                  "LevelLost(retry 1)", lost, "LevelLost(retry 2)"}));
}

}  // namespace
}  // namespace glimvale
