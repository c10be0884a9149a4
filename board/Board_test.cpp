/*
 * Loads small hand-written levels and library levels into a board made by the scene fixture, then
 * checks its events, its piece counts, its tile locks and its change between falling and still.
 * Time moves on as a test steps the engine by frames, and much of the stimulus comes straight from
 * the static event hub instead of from play. Listeners subscribe before the load whose events they
 * need and unsubscribe before they go out of scope. Loops that wait for the still state carry a
 * frame limit, so a board that never settles fails a check instead of hanging.
 */
#include "board/Board.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "board/BoardEventLog.h"
#include "board/testing/BoardSceneTest.h"
#include "board/BoardStateController.h"
#include "board/FallManagerComponent.h"
#include "board/IGenerationBoard.h"
#include "board/ItemHandlerComponent.h"
#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "core/events/EventManager.h"
#include "items/Item.h"
#include "items/blockers/ContainerBlocker.h"
#include "level/GameStateController.h"
#include "level/LevelDumper.h"
#include "level/LevelManagerComponent.h"
#include "platform/engine/Coroutine.h"
#include "presentation/pool/PoolManager.h"

namespace glimvale {
namespace {

using Constants::ItemOrder;
using Constants::ItemType;
using testing::BoardSceneTest;
using testing::Cell;
using ::testing::ElementsAre;
using testing::GenerationCell;
using testing::MakeLevel;
using ::testing::Pair;

// A 3 x 3 board under a row of generation tiles, full of pieces.
std::shared_ptr<const LevelFormat> SmallLevel() {
    // The four strings give a grid of height 4, three rows of pieces and one of generators; the
    // last argument is the 12 moves that the loading test reads back.
    return MakeLevel({"^ ^ ^", "* B *", "* * R", "R * *"},
                     {{"^", GenerationCell({"BluePiece", "RedPiece", "GreenPiece"})},
                      {"*", Cell("Fillable", "RandomPiece")},
                      {"B", Cell("Fillable", "BluePiece")},
                      {"R", Cell("Fillable", "RedPiece")}},
                     {{{"itemType", "RedPiece"}, {"count", 6}}}, 12);
}

// Pieces only where named, the other cells of the playing area left empty.
std::shared_ptr<const LevelFormat> SparseLevel() {
    // Two cells ask for a blue piece and one for a green piece, the 2 and 1 that the counting test
    // expects.
    return MakeLevel({"B . G", "- B -"}, {{"B", Cell("Fillable", "BluePiece")},
                                          {"G", Cell("Fillable", "GreenPiece")},
                                          {"-", Cell("Fillable")},
                                          {".", Cell("Empty")}});
}

// What holds when the still state of the load is entered.
struct StillProbe {
    Board* board = nullptr;
    bool seen = false;
    // Starts at the value the test must not find, so a handler that never ran cannot pass for a
    // closed gate.
    bool touchEnabled = true;
    bool dumped = false;
    void OnStill(const EventArgsBase&) {
        // A later still state would overwrite what held at the first one, for example with the
        // gate already open.
        if (seen)
            return;
        seen = true;
        touchEnabled = board->GameStateController()->IsTouchEnabled();
        // Without a dumper the probe records false instead of reaching through a null pointer.
        dumped = board->LevelDumper() && board->LevelDumper()->GetCurrentLevelDump();
    }
};

// The log is read twice, once for creation and once for the load, while the probe looks at the
// board from inside the still event, a moment the finished load no longer shows.
TEST_F(BoardSceneTest, ConfigureClosesTheTouchGateAndLoadingRunsInItsFixedOrder) {
    BoardEventLog log;
    log.Start();
    Board& board = CreateBoard();
    EXPECT_THAT(log.Names(), ElementsAre("DisableTouch"));
    EXPECT_FALSE(board.GameStateController()->IsTouchEnabled());

    StillProbe probe{&board};
    EventManager::OnStillStateStarted.Subscribe(&probe, &StillProbe::OnStill);
    // Drops the DisableTouch of the creation, so the next list covers the load alone.
    log.Clear();
    board.LoadLevel(SmallLevel());
    EventManager::OnStillStateStarted.Unsubscribe(&probe, &StillProbe::OnStill);

    // StillStateStarted comes before EnableTouch, which is why the probe must have found the gate
    // closed. The list is exact: an extra, missing or swapped event fails it.
    EXPECT_THAT(log.Names(),
                ElementsAre("LevelGoldRewardAmountChanged", "LevelTasksSet", "MoveCountChanged",
                            "StillStateStarted", "EnableTouch", "LevelStarted"));
    // The items are made after the level manager took the level and before the still state.
    const auto all = log.Names(true);
    // Gives the index of the first entry with that name, or all.size() when there is none. A
    // missing ItemCreated would therefore pass the first comparison below but fail the second,
    // since the size is not less than any index.
    const auto position = [&](const std::string& name) {
        return std::find(all.begin(), all.end(), name) - all.begin();
    };
    EXPECT_LT(position("MoveCountChanged"), position("ItemCreated"));
    EXPECT_LT(position("ItemCreated"), position("StillStateStarted"));
    EXPECT_THAT(all, ::testing::Not(::testing::Contains("FallTriggered")))
        << "items made while loading start no falls";

    EXPECT_TRUE(probe.seen);
    EXPECT_FALSE(probe.touchEnabled) << "no shuffle check may run at the first still state";
    EXPECT_TRUE(probe.dumped) << "the still state updates the dump of the new level";
    EXPECT_TRUE(board.GameStateController()->IsTouchEnabled());
    EXPECT_TRUE(board.BoardStateController()->IsBoardStateStill());

    const TileMatrix& grid = *board.TileMatrix();
    EXPECT_EQ(grid.Width(), 3);
    // The row of generation cells counts towards the height.
    EXPECT_EQ(grid.Height(), 4);
    for (Tile* tile : grid.GetAllInsideBorderTiles())
        EXPECT_NE(tile->GetItemAtOrder(ItemOrder::Mid), nullptr) << tile->name();
    EXPECT_EQ(board.LevelManager()->MoveCount(), 12);
}

// The arguments are copied out during the event, so they can be compared after the load with the
// library's record, the player's progress and the finished grid.
TEST_F(BoardSceneTest, LevelStartedCarriesTheLevelThePlayerAndTheGrid) {
    struct Started {
        LevelStartedEventArgs args;
        void On(const LevelStartedEventArgs& started) { args = started; }
    } started;
    EventManager::OnLevelStarted.Subscribe(&started, &Started::On);
    const auto& library = Library();
    Board& board = LoadBoard(library.levelList.at(4));
    EventManager::OnLevelStarted.Unsubscribe(&started, &Started::On);

    const LevelFormat& level = *library.levelList.at(4);
    EXPECT_EQ(started.args.LevelID, "4");
    EXPECT_EQ(started.args.MoveCount, level.moveCount);
    // Fatal on failure, because the next check goes through the pointer.
    ASSERT_TRUE(started.args.LevelTasks);
    EXPECT_EQ(started.args.LevelTasks->size(), level.levelTasks.size());
    const Progress& progress = container.Resolve<Progress>();
    EXPECT_EQ(started.args.PlayerGold, progress.Gold());
    EXPECT_EQ(started.args.PlayerLife, progress.Life());
    EXPECT_EQ(started.args.PlayerStardust, progress.StarDust());
    // The grid's size: the record's empty leading columns and rows are left out.
    EXPECT_EQ(started.args.Width, board.TileMatrix()->Width());
    EXPECT_EQ(started.args.Height, board.TileMatrix()->Height());
    // Shows that this record really is wider than its grid; otherwise the width check above could
    // pass with the record's own width.
    EXPECT_LT(started.args.Width, level.width);
    EXPECT_FALSE(started.args.IsBonus);
}

// One row of the identifier test: which record is loaded and the LevelID that must come out.
struct IdentifierCase {
    const char* name;
    bool fromLibrary;
    const char* uniqueId;  // none when null
    const char* expected;
};

// Combines the board scene with a parameter, so each case gets a fixture of its own.
class LevelIdentifierTest : public BoardSceneTest,
                            public ::testing::WithParamInterface<IdentifierCase> {};

// The cases start from the same library record at position 2. InTheLibrary loads that very object
// and expects "2"; NotInTheLibrary loads an equal copy and expects "-1", so equal contents do not
// make a record part of the library.
TEST_P(LevelIdentifierTest, IsTheUniqueIdElseThePositionInTheLibrary) {
    const IdentifierCase& c = GetParam();
    std::shared_ptr<const LevelFormat> level = Library().levelList.at(2);
    // A case with a unique id needs the copy as well, because the library hands its record out as
    // const.
    if (!c.fromLibrary || c.uniqueId) {
        auto copy = std::make_shared<LevelFormat>(*level);  // another record: not in the library
        if (c.uniqueId)
            copy->SetUniqueId(c.uniqueId);
        level = copy;
    }
    std::string id;
    struct Started {
        // Points at the test's local string, which outlives the subscription.
        std::string* id;
        void On(const LevelStartedEventArgs& started) { *id = started.LevelID; }
    } started{&id};
    EventManager::OnLevelStarted.Subscribe(&started, &Started::On);
    LoadBoard(level);
    EventManager::OnLevelStarted.Unsubscribe(&started, &Started::On);
    EXPECT_EQ(id, c.expected);
}

// The last argument turns each case's name into the test's suffix; GoogleTest needs these to be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Records, LevelIdentifierTest,
                         ::testing::Values(IdentifierCase{"InTheLibrary", true, nullptr, "2"},
                                           IdentifierCase{"NotInTheLibrary", false, nullptr, "-1"},
                                           IdentifierCase{"WithAUniqueId", false, "cloud-17",
                                                          "cloud-17"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Goes through three situations on one board: still with nothing to do, falling with nothing to
// do, and falling while a routine runs.
TEST_F(BoardSceneTest, TheBoardTurnsStillAtTheFirstFrameWithoutWork) {
    Board& board = LoadBoard(SmallLevel());
    BoardEventLog log;
    log.Start();
    engine.StepFrames(3, FrameSeconds);
    EXPECT_TRUE(board.BoardStateController()->IsBoardStateStill());
    EXPECT_THAT(log.Names(), ::testing::IsEmpty()) << "a full board stays still";

    // Falling with nothing at work: the next frame step turns it still.
    EventManager::FallTriggered();
    EXPECT_FALSE(board.BoardStateController()->IsBoardStateStill());
    // Rules out work as the reason for the falling state, so the single step below must be enough
    // to end it.
    ASSERT_FALSE(board.HasWorkInProgress());
    engine.StepFrames(1, FrameSeconds);
    EXPECT_TRUE(board.BoardStateController()->IsBoardStateStill());

    // Work of a board component keeps it falling for as long as it lasts.
    board.LevelManager()->StartMonitoredCoroutine(
        []() -> engine::Routine { co_await engine::WaitFrames{4}; }());
    EventManager::FallTriggered();
    // Cleared after the trigger, so what remains is what the end of the fall raises.
    log.Clear();
    int frames = 0;
    while (!board.BoardStateController()->IsBoardStateStill() && frames < 20) {
        // Read before the step, since it tells what that step will find. The step in which the
        // routine ends may still leave the board falling; the one after it may not.
        const bool workBefore = board.HasWorkInProgress();
        engine.StepFrames(1, FrameSeconds);
        ++frames;
        if (!workBefore) {
            EXPECT_TRUE(board.BoardStateController()->IsBoardStateStill())
                << "a frame step that finds no work ends the fall";
        }
    }
    // The routine waits four frames, so a smaller count would mean the board turned still over
    // running work.
    EXPECT_GE(frames, 4);
    // One entry also proves that the still state was entered once and not again on later frames.
    EXPECT_THAT(log.Names(), ElementsAre("StillStateStarted"));
}

// Breaks a piece, lets the board settle and then looks for the same object, first on the board and
// then in its pool.
TEST_F(BoardSceneTest, ABrokenPieceGoesBackToItsPoolAndComesOutAgain) {
    Board& board = LoadBoard(SmallLevel());
    // Both conditions are needed: the state alone does not tell whether a component still has work
    // running.
    const auto still = [&] {
        return board.BoardStateController()->IsBoardStateStill() && !board.HasWorkInProgress();
    };
    ASSERT_GT(engine.StepUntil(still, 100, FrameSeconds), 0);
    Item* piece = (*board.TileMatrix())(1, 1)->GetItemAtOrder(ItemOrder::Mid);
    ASSERT_NE(piece, nullptr);
    // Kept from before the break to choose the pool that is searched afterwards.
    const ItemType kind = piece->itemType;
    // A Ref can be tested for a destroyed object, which a plain pointer cannot.
    const engine::Ref<Item> broken(piece);

    piece->Break();
    ASSERT_GT(engine.StepUntil(still, 300, FrameSeconds), 0);
    ASSERT_TRUE(broken) << "the piece was destroyed instead of going back to its pool";
    // An active object has already been reused, which is what the test wants to show, so there is
    // nothing left to search.
    if (broken->gameObject().activeSelf())
        return;  // already handed out again by the refill
    PoolManager& pools = Pools();
    bool handedOutAgain = false;
    // Takes inactive items of this kind until the broken one turns up or none is left. The cast
    // makes both sides pointers to the same interface, so their addresses can be compared.
    while (!handedOutAgain && pools.CountInactiveItems(kind) > 0)
        handedOutAgain = &pools.GetItemFromPool(kind, true) ==
                         static_cast<IPooledItem*>(broken.Get());
    EXPECT_TRUE(handedOutAgain) << "the piece is inactive but not in its pool";
}

// The lock is the sole obstacle here: on a full board without work, one frame step would end the
// fall.
TEST_F(BoardSceneTest, ALockedTileIsWorkThatKeepsTheBoardFalling) {
    Board& board = LoadBoard(SmallLevel());
    Tile& tile = *(*board.TileMatrix())(1, 1);
    tile.LockTile();
    EventManager::FallTriggered();
    // Five steps are well beyond the one an idle board needs, so still falling here is due to the
    // lock.
    engine.StepFrames(5, FrameSeconds);
    EXPECT_FALSE(board.BoardStateController()->IsBoardStateStill());
    EXPECT_TRUE(board.HasWorkInProgress());

    tile.ReleaseLock();  // asks for a drop, which finds nothing to move
    for (int frame = 0; frame < 20 && !board.BoardStateController()->IsBoardStateStill(); ++frame)
        engine.StepFrames(1, FrameSeconds);
    EXPECT_TRUE(board.BoardStateController()->IsBoardStateStill());
}

// Checks the work flag directly, without starting a fall.
TEST_F(BoardSceneTest, AMonitoredRoutineOfABoardComponentIsBoardWork) {
    Board& board = LoadBoard(SmallLevel());
    engine.StepFrames(2, FrameSeconds);
    ASSERT_FALSE(board.HasWorkInProgress());
    // The lambda captures nothing on purpose of lifetime: the closure is a temporary that is gone
    // once this statement ends, while the routine goes on running and could not use captures any
    // more.
    board.LevelManager()->StartMonitoredCoroutine(
        []() -> engine::Routine { co_await engine::WaitFrames{3}; }());
    EXPECT_TRUE(board.HasWorkInProgress());
    // Six steps leave room beyond the three frames waited.
    engine.StepFrames(6, FrameSeconds);
    EXPECT_FALSE(board.HasWorkInProgress());
}

// Asks for the same counts through four calls, which differ in how they treat zero, order and
// kinds that are not colours.
TEST_F(BoardSceneTest, PieceCountsFollowTheItemsCreated) {
    Board& board = LoadBoard(SparseLevel());
    EXPECT_EQ(board.CurrentPieceCount(ItemType::BluePiece), 2);
    EXPECT_EQ(board.CurrentPieceCount(ItemType::GreenPiece), 1);
    EXPECT_EQ(board.CurrentPieceCount(ItemType::RedPiece), 0);

    // Deliberately out of colour order and with Honey, which is no colour, to show that the result
    // follows neither the order nor the extent of the request.
    const std::vector<ItemType> asked{ItemType::GreenPiece, ItemType::Honey, ItemType::BluePiece,
                                      ItemType::RedPiece};
    EXPECT_THAT(board.GetAllContainsCurrentPieceCountDictionary(asked),
                ElementsAre(Pair(ItemType::BluePiece, 2), Pair(ItemType::GreenPiece, 1),
                            Pair(ItemType::RedPiece, 1)))
        << "colours in colour order, a count of 0 given as 1, other kinds left out";

    const IGenerationBoard::PieceCounts counts = board.GetCurrentPieceCounts();
    // One slot for each of the six colours, with blue first and green second; here a missing
    // colour stays at 0, unlike in the dictionary above.
    EXPECT_THAT(counts, ElementsAre(2, 1, 0, 0, 0, 0));

    const auto sorted = board.GetSortedCurrentPieceCounts();
    ASSERT_EQ(sorted.size(), 6u);
    EXPECT_THAT(sorted[0], Pair(ItemType::BluePiece, 2));
    EXPECT_THAT(sorted[1], Pair(ItemType::GreenPiece, 1));
    // The four remaining colours tie at 0, so their order is left open and just the counts are
    // compared.
    for (std::size_t i = 2; i < sorted.size(); ++i)
        EXPECT_EQ(sorted[i].second, 0);
}

// Colours without a piece must still be listed, so the result has six entries even on an empty
// board.
TEST_F(BoardSceneTest, ABoardWithoutPiecesCountsEveryColourAtZero) {
    Board& board = LoadBoard(MakeLevel({"- -", "- -"}, {{"-", Cell("Fillable")}}));
    const auto sorted = board.GetSortedCurrentPieceCounts();
    ASSERT_EQ(sorted.size(), 6u);
    for (const auto& [kind, count] : sorted) {
        EXPECT_TRUE(Constants::Pieces.Contains(kind));
        EXPECT_EQ(count, 0);
    }
}

// One container is attached to six tiles, and a single destroyed event must clear all of them and
// pass its tool id on to an item lying beneath.
TEST_F(BoardSceneTest, ADestroyedContainerLeavesEveryCellItCovered) {
    // Nothing to fall from: the container's cells stay empty once it is gone.
    Board& board =
        LoadBoard(MakeLevel({"- - -", "- - -", "- - -", "- - -"}, {{"-", Cell("Fillable")}}));
    // Attached to its cells by hand: the container's own reading of its size comes with the
    // container behaviour.
    Item* made = Items().CreateItem(ItemType::Cabinet);
    auto* cabinet = dynamic_cast<ContainerBlocker*>(made);
    // Fatal on failure, since the fields are written through this pointer next.
    ASSERT_NE(cabinet, nullptr);
    cabinet->width = 2;
    // A negative height runs towards smaller y. From (1, 3) with width 2 and height -3 the
    // container covers x 1 to 2 and y 3 down to 1, the six cells listed below.
    cabinet->height = -3;
    cabinet->xIndex = 1;
    cabinet->yIndex = 3;
    const TileMatrix& grid = *board.TileMatrix();
    const std::vector<std::pair<int, int>> covered{{1, 3}, {1, 2}, {1, 1}, {2, 3}, {2, 2}, {2, 1}};
    for (auto [x, y] : covered)
        grid(x, y)->AttachItemToTile(*cabinet);

    // Placed at the corner farthest from the container's own index (1, 3), so a handler that
    // served just that first cell would miss it.
    Item* back = Items().CreateAndPlaceItem(ItemType::Grass, 2, 1);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->itemOrder, ItemOrder::Back);
    // An arbitrary id that the grass can have received from nowhere else in this test.
    cabinet->SetLastDamagingToolID(12345);
    // Raised by hand, so the clearing is tested without the container's own way of breaking.
    EventManager::ItemDestroyed(cabinet);

    for (auto [x, y] : covered)
        EXPECT_EQ(grid(x, y)->GetItemAtOrder(ItemOrder::Mid), nullptr) << x << "," << y;
    EXPECT_EQ(back->GetLastDamagingToolID(), 12345);
    EXPECT_EQ(grid(0, 3)->GetItemAtOrder(ItemOrder::Mid), nullptr);
}

// The reservation is a flag while the locks are a count, so two reservations and one clear leave
// the two out of step: flag off, count 1.
TEST_F(BoardSceneTest, FlyTargetReservationsLockTheTileOncePerReservation) {
    Board& board = LoadBoard(SmallLevel());
    Tile& tile = *(*board.TileMatrix())(2, 1);
    EventManager::ReservedAsFlyTarget(2, 1);
    EventManager::ReservedAsFlyTarget(2, 1);
    EXPECT_TRUE(tile.IsReservedAsFlyTarget());
    EXPECT_EQ(tile.LockCount(), 2);

    EventManager::FreedAsTarget(2, 1);
    EXPECT_FALSE(tile.IsReservedAsFlyTarget()) << "one clear undoes both reservations";
    EXPECT_EQ(tile.LockCount(), 1) << "but only one lock is released";

    // No check follows; the test passes if the call returns without a failure.
    EventManager::ReservedAsFlyTarget(40, 40);  // off the grid: nothing happens
}

TEST_F(BoardSceneTest, BoardLocksTakeAndReleaseOneLockOnEveryPlayingTile) {
    Board& board = LoadBoard(SparseLevel());
    board.LockBoard();
    const TileMatrix& grid = *board.TileMatrix();
    // Goes over the whole grid, so tiles outside the border are shown to stay at 0.
    for (Tile* tile : grid.TileIterate())
        EXPECT_EQ(tile->LockCount(), tile->IsInsideBorder() ? 1 : 0) << tile->name();
    board.ReleaseLockBoard();
    for (Tile* tile : grid.TileIterate())
        EXPECT_EQ(tile->LockCount(), 0);
    // All counts are 0 by now, so the release fails at the first tile it reaches, and the message
    // names that one. FAIL ends the test when nothing is thrown.
    try {
        board.ReleaseLockBoard();
        FAIL() << "releasing more than was locked is the tile's error";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "Tile (0, 0) was released more than it was locked");
    }
}

// The container is asked both for the class and for the interface, before and after the first
// board is replaced by a second one.
TEST_F(BoardSceneTest, TheBoardServesItselfForLaterRequestsWhileItLives) {
    Board& first = LoadBoard(SmallLevel());
    EXPECT_EQ(&container.Resolve<Board>(), &first);
    EXPECT_EQ(&container.Resolve<IGenerationBoard>(), &first);

    engine::DestroyImmediate(first.gameObject());
    // TryResolve is used because a null answer is the expected result here.
    EXPECT_EQ(container.TryResolve<Board>(), nullptr);
    Board& second = LoadBoard(SmallLevel());
    EXPECT_EQ(&container.Resolve<Board>(), &second);
    EXPECT_EQ(&container.Resolve<IGenerationBoard>(), &second);
}

TEST_F(BoardSceneTest, ADestroyedBoardHearsNoMoreEvents) {
    Board& board = LoadBoard(SparseLevel());
    GameStateController* gate = board.GameStateController();
    // Makes sure that the gate was open and working before the destruction; the pointer is not
    // used afterwards.
    ASSERT_TRUE(gate->IsTouchEnabled());
    engine::DestroyImmediate(board.gameObject());
    // The hub no longer reaches the board or its controllers (the sanitizer would notice).
    EventManager::DisableTouch();
    EventManager::FallTriggered();
    EventManager::FreedAsTarget(0, 0);
}

// Instantiates the template directly, so the board has not been configured yet when the first load
// is tried.
TEST_F(BoardSceneTest, LoadingNeedsAConfiguredBoardAndALevel) {
    engine::GameObject& object = container.InstantiatePrefab(*boardTemplate);
    object.SetActive(true);
    Board& board = *object.GetComponent<Board>();
    EXPECT_THROW(board.LoadLevel(SmallLevel()), std::logic_error);
    board.Configure();
    // The first call succeeded, so it is the repetition that throws.
    EXPECT_THROW(board.Configure(), std::logic_error);
    try {
        // A null level gets past the board's own check, since it is now configured, and fails in
        // the level manager with another exception type.
        board.LoadLevel(nullptr);
        FAIL() << "no level source: the level manager's failure passes on";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "No way to get level");
    }
}

// The level handed over is an ordinary one, so the switch is cleared whether or not a variant was
// loaded.
TEST_F(BoardSceneTest, TheVariantSwitchIsClearedByTheLoad) {
    auto& configurations = container.Resolve<Configurations>();
    configurations.SetUseVariantLevels(true);
    LoadBoard(SmallLevel());
    EXPECT_FALSE(configurations.UseVariantLevels());
}

}  // namespace
}  // namespace glimvale
