/*
 * Plays levels on a loaded board and checks what the level manager keeps count of: moves, the
 * task, the generation budget and the items flown for a task. One test drives a link through the
 * same events and piece states as play does. The generation tests compare the budget with the
 * event log and with the kinds the tiles still list. Where a test starts its log matters: before
 * loading it also catches events raised by the load, after loading only those the test causes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/Board.h"
#include "board/GenerationComponent.h"
#include "board/BoardEventLog.h"
#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "board/testing/BoardSceneTest.h"
#include "core/events/EventManager.h"
#include "items/Item.h"
#include "platform/engine/GameObject.h"
#include "items/Piece.h"
#include "items/states/PieceStates.h"
#include "level/LevelManagerComponent.h"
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
    // The event keeps this object's address, so the destructor must take back the same pair. Build
    // the watch after the board is loaded, so that it comes behind the board's handlers.
    explicit CollapseWatch(const Tile& last) : _last(last) {
        EventManager::OnLinkCollapseFinished.Subscribe(this, &CollapseWatch::OnCollapsed);
    }
    ~CollapseWatch() {
        EventManager::OnLinkCollapseFinished.Unsubscribe(this, &CollapseWatch::OnCollapsed);
    }
    // A copy would unsubscribe in its destructor without ever having subscribed.
    CollapseWatch(const CollapseWatch&) = delete;
    CollapseWatch& operator=(const CollapseWatch&) = delete;

    // One entry per announcement, so the size also tells how often the event was raised. The items
    // are not owned.
    std::vector<const Item*> leftOnLastTile;

private:
    void OnCollapsed(const LinkCollapseFinishedEventArgs&) {
        leftOnLastTile.push_back(_last.GetItemAtOrder(Constants::ItemOrder::Mid));
    }
    // Held by reference: the tile must outlive the watch.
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
    // The cast reads the kind's number as a colour, so it relies on both enums numbering coloured
    // pieces alike. If no task kind has a link of four, path stays empty and the assertion below
    // ends the test.
    for (const auto& [kind, count] : level.GetCurrentLevelTask()) {
        path = FindLink(grid, 4, static_cast<Constants::ItemColor>(static_cast<int>(kind)));
        if (!path.empty()) {
            task = kind;
            break;
        }
    }
    ASSERT_EQ(path.size(), 4u) << "the first shipped level has a task link of four";
    // Both counts are copied now, since the events below change them.
    const int movesBefore = level.MoveCount();
    const int taskBefore = level.GetCurrentLevelTask().at(task);

    // As the touch state draws the link and releases it into a collapse.
    auto tiles = std::make_shared<TileList>();
    std::vector<Piece*> linked;
    for (Tile* tile : path) {
        Piece& piece = *tile->GetTopDown<Piece>();
        piece.AddToLink();
        // Taken before the tile is appended, or it would be the tile itself. The first tile has no
        // predecessor, and the count passed on includes the new tile: 1, 2, 3, 4.
        const engine::Ref<Tile> before = tiles->empty() ? nullptr : tiles->back();
        tiles->emplace_back(tile);
        EventManager::AddedTileToLink(tile, static_cast<int>(tiles->size()), tiles, before);
        linked.push_back(&piece);
    }
    CollapseWatch watch(*path.back());
    EventManager::LinkCreated(tiles, linked.front()->color);
    EventManager::MoveSpent(false);
    for (size_t i = 0; i < linked.size(); ++i) {
        // Each piece gets the whole path and its own place in it, 0 to 3, before the state change,
        // so that the collapsing state finds them on entry.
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
    // The move costs one however long the link is, while the task drops by one for each of the
    // four pieces.
    EXPECT_EQ(level.GetCurrentLevelTask().at(task), taskBefore - 4);
    EXPECT_FALSE(level.IsLevelEndRoutineStarted());
}

// A collective task (any coloured crate, any coloured balloon) counts its members through
// their task kind: a member made without it is never counted, and its level cannot be won.
TEST_F(LevelPlayOnBoardTest, EveryMemberOfACollectiveTaskIsMadeToCountForIt) {
    const auto& templates = container.Resolve<PrefabLibrary>();
    for (const auto& [task, members] : Constants::CommonTaskType2ItemTypes)
        for (const ItemType member : members) {
            SCOPED_TRACE(Constants::ToString(member));
            const engine::GameObject* prefab = templates.GetPrefabFromItemType(member, 0);
            // A missing prefab gives a null item and ends the whole test here; a wrong task kind
            // only fails its own member and the loop goes on.
            const Item* item = prefab ? prefab->GetComponent<Item>() : nullptr;
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->TaskType(), task);
        }
}

TEST_F(LevelPlayOnBoardTest, KindsQueuedForGenerationAreChargedToTheBudgetWhenTheLevelStarts) {
    nlohmann::json queued = GenerationCell({"RedPiece", "BluePiece"}, "BluePiece");
    // The queue holds two reds and a blue. Only red is a task kind, so the budget of 10 should
    // drop by 2 to 8.
    queued["tileAttributeList"][0]["generationQueue"] = {"RedPiece", "RedPiece", "BluePiece"};
    const auto levelRecord =
        MakeLevel({"q g g", "b b b", "b b b"},
                  {{"q", queued},
                   {"g", GenerationCell({"RedPiece", "BluePiece"}, "BluePiece")},
                   {"b", Cell("Fillable", "BluePiece")}},
                  {{{"itemType", "RedPiece"}, {"count", 10}}});
    LoadBoard(levelRecord);
    EXPECT_EQ(board->LevelManager()->GetRemainingGenerationTaskWithType(ItemType::RedPiece), 8)
        << "two reds queued; the level placed none";
}

// Counts the stops generation is told of.
std::vector<std::string> StopsIn(const BoardEventLog& log) {
    // The details hold the kind's name, such as RedPiece, in the order the stops were raised.
    std::vector<std::string> stops;
    for (const auto& entry : log.Entries())
        if (entry.name == "TaskCountReached")
            stops.push_back(entry.details);
    return stops;
}

// True if some tile's generation component lists the kind; its weight is not looked at. Tiles
// without such a component fail the cast and are passed over.
bool Generates(const Board& board, ItemType kind) {
    for (const Tile* tile : board.TileMatrix()->TileIterate())
        if (const auto* generation =
                dynamic_cast<const GenerationComponent*>(tile->GetGenerationComponent()))
            for (const auto& [listed, weight] : generation->ItemType2Weight())
                if (listed == kind)
                    return true;
    return false;
}

// The board full of the level's own pieces: more reds than the task asks must not use up
// what generation may make, or a task could run short of reds that nothing makes again.
TEST_F(LevelPlayOnBoardTest, TheLevelsOwnPiecesLeaveItsTaskKindInGeneration) {
    // Started before the load, because a stop wrongly raised while the level's six reds are placed
    // would come during it.
    BoardEventLog log;
    log.Start();
    Board& board = LoadBoard(MakeLevel(
        {"q q q", "r r r", "r r r"},
        {{"q", GenerationCell({"RedPiece", "BluePiece"}, "BluePiece")}},
        {{{"itemType", "RedPiece"}, {"count", 3}}}));
    // Six reds lie on the board against a task of three. Charging them would have used the budget
    // up.
    EXPECT_EQ(board.LevelManager()->GetRemainingGenerationTaskWithType(ItemType::RedPiece), 3);
    EXPECT_TRUE(StopsIn(log).empty());
    EXPECT_TRUE(Generates(board, ItemType::RedPiece));
}

// A used-up budget stops its kind only once the board holds what the task still needs; held
// short, it stops when the task is met.
struct BudgetStopCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::vector<std::string> grid;
    int heldReds;
    bool stopsWhenUsedUp;
};

class GenerationStopTest : public LevelPlayOnBoardTest,
                           public ::testing::WithParamInterface<BudgetStopCase> {};

TEST_P(GenerationStopTest, AUsedUpBudgetStopsItsKindOnlyWhileTheBoardHoldsWhatTheTaskNeeds) {
    const BudgetStopCase& test = GetParam();
    Board& board = LoadBoard(MakeLevel(test.grid,
                                       {{"q", GenerationCell({"RedPiece", "BluePiece"}, "BluePiece")}},
                                       {{{"itemType", "RedPiece"}, {"count", 3}}}));
    LevelManagerComponent& level = *board.LevelManager();
    EXPECT_EQ(level.ItemsHeldForTask(ItemType::RedPiece), test.heldReds);

    BoardEventLog log;
    log.Start();
    // The budget is three: the third call uses it up and the fourth goes past it, which must not
    // raise a second stop.
    for (int i = 0; i < 4; ++i)
        level.DecreaseRemainingGenerationTask(ItemType::RedPiece);
    EXPECT_EQ(StopsIn(log).size(), test.stopsWhenUsedUp ? 1u : 0u);
    EXPECT_EQ(level.IsGenerationStopped(ItemType::RedPiece), test.stopsWhenUsedUp);
    // Listed for generation and stopped must be opposites, so the two values have to differ.
    EXPECT_NE(Generates(board, ItemType::RedPiece), test.stopsWhenUsedUp);

    // Reds taken elsewhere meet the task.
    auto& taken = engine::GameObject::Create("RedPiece").AddComponent<Item>();
    taken.itemType = ItemType::RedPiece;
    // One item off the board, announced three times, brings the task from 3 to 0. The case that
    // stopped above must not stop again; the other stops here for the first time.
    for (int i = 0; i < 3; ++i)
        EventManager::ItemDestroyed(&taken);
    EXPECT_EQ(StopsIn(log), std::vector<std::string>{"RedPiece"}) << "stopped once";
    EXPECT_FALSE(Generates(board, ItemType::RedPiece));
}

// The task asks for three reds. Three held cover it, so the used-up budget stops red at once; two
// held leave one to make, so red goes on.
INSTANTIATE_TEST_SUITE_P(
    Budgets, GenerationStopTest,
    ::testing::Values(BudgetStopCase{"BoardHoldsTheTask", {"q q q", "r r r", "b b b"}, 3, true},
                      BudgetStopCase{"BoardHoldsTooFew", {"q q q", "r r b", "b b b"}, 2, false}),
    [](const ::testing::TestParamInfo<BudgetStopCase>& info) { return info.param.name; });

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
    // One of two made: nothing at all may have been logged yet. The second item completes the
    // action and takes its kind out of the dictionary.
    EXPECT_TRUE(log.Names().empty());
    ASSERT_NE(board.CreateItem(ItemType::Mail), nullptr);
    EXPECT_EQ(log.Names(), std::vector<std::string>{"TaskFlyActionCompleted"});
    EXPECT_TRUE(level.TaskFlyItemTypes().empty());
}

}  // namespace
}  // namespace glimvale
