/*
 * Checks the grid on small boards drawn as text, whose first string is the top row while y counts
 * from the bottom. The fixture registers item templates, MakeBoard turns a picture into a record,
 * a grid and one tile per cell, and Put then attaches still items, so MakeBoard has to come before
 * Put. Collect and Cells flatten the lazy walks into vectors, which lets the expected lists fix
 * the order and the repeated entries as well as the contents.
 */
#include "board/TileMatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ranges>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "board/testing/LevelPicture.h"
#include "board/testing/LooseItems.h"
#include "items/CurtainRegistry.h"
#include "items/Piece.h"
#include "items/testing/PieceTestSupport.h"
#include "items/blockers/ContainerBlocker.h"
#include "items/states/BasicItemStates.h"
#include "items/states/ItemFlightStates.h"
#include "items/states/PieceStates.h"
#include "tools/ToolKinds.h"

namespace glimvale {
namespace {

using Constants::ItemColor;
using Constants::ItemOrder;
using Constants::ItemType;
using Constants::TileType;
using engine::Vector2Int;

// The record of a picture in the default legend: '.' no cell, '-' a fillable cell, 'G' a
// generation cell.
LevelFormat Level(const std::vector<std::string>& rowsTopFirst, std::string name = "test level") {
    // The record is returned by value, so a test can damage its own copy before building a grid
    // from it.
    return *testing::MakeLevel(rowsTopFirst, {}, nlohmann::json::array(), 20, std::move(name));
}

// Runs one whole walk and keeps its order and duplicates. The element type comes from the range
// itself, so the same helper serves Piece, Tool and Item pointers.
template <class Range>
auto Collect(Range&& range) {
    // Dereferencing the iterator may yield a reference, which a vector cannot hold, so reference
    // and const are stripped. The operand of decltype is not evaluated, so this line does not
    // start a walk.
    std::vector<std::remove_cvref_t<decltype(*range.begin())>> elements;
    for (auto* element : range)
        elements.push_back(element);
    return elements;
}

// Positions are read from the tiles themselves, not from the slots of the grid. They agree because
// MakeBoard passes the same x and y to MakeTile and to Set.
std::vector<Vector2Int> Cells(auto&& tiles) {
    std::vector<Vector2Int> cells;
    for (const Tile* tile : tiles)
        cells.emplace_back(tile->xIndex, tile->yIndex);
    return cells;
}

// Items are spawned from the templates set up in the constructor, so an item type used by a test
// needs its template here first. The values given here are defaults: tests change single items
// after spawning them.
class TileMatrixTest : public testing::LooseItemsTest {
protected:
    TileMatrixTest() {
        for (auto [type, color] : {std::pair{ItemType::BluePiece, ItemColor::Blue},
                                   std::pair{ItemType::GreenPiece, ItemColor::Green},
                                   std::pair{ItemType::RedPiece, ItemColor::Red}}) {
            Piece& piece = AddTemplate<Piece>(type);
            piece.color = color;
            // Both ways of falling are on, so that a fill test can switch one off for a single
            // piece and see the difference.
            piece.canFallDown = piece.canFallDiagonal = true;
        }
        AddTemplate(ItemType::Statue, 2);  // a mid blocker that never falls
        AddTemplate(ItemType::Chains, 1, ItemOrder::Fore);
        AddTemplate(ItemType::Grass, 1, ItemOrder::Back);
        AddTemplate<Bomb>(ItemType::Bomb);
        // Two cells wide, for the test that attaches one container to two neighbouring tiles.
        AddTemplate<ContainerBlocker>(ItemType::Vault, 1).width = 2;
    }

    // A grid with a tile on every cell; cells of the record's empty kind lie outside the
    // playing area.
    TileMatrix& MakeBoard(const std::vector<std::string>& rowsTopFirst) {
        const LevelFormat level = Level(rowsTopFirst);
        // The previous grid is destroyed here, so a reference returned by an earlier MakeBoard
        // call dangles from now on. A test that builds a second board has to go on with the new
        // reference.
        grid = std::make_unique<TileMatrix>(level);
        for (int x = 0; x < grid->Width(); ++x) {
            for (int y = 0; y < grid->Height(); ++y) {
                // The grid's (x, y) is the record's Offset + (x, y). With an offset of (2, 1),
                // cell (0, 0) of the grid reads column 2, row 1 of the record; without the shift a
                // tile would get the type of another cell.
                const auto& format =
                    level.tileFormatMatrix[static_cast<size_t>(x + grid->Offset().x)]
                        .row[static_cast<size_t>(y + grid->Offset().y)];
                // Empty cells get a tile too, marked as outside the playing area. That is what
                // lets the tests tell walks over all cells from walks over playing cells.
                Tile& tile = MakeTile(x, y, format.type != TileType::Empty);
                if (format.type == TileType::Generation) {
                    // The grid only needs the flag; the component generates nothing here.
                    tile.gameObject().AddComponent<testing::ScriptedGeneration>();
                    tile.ConfigureGenerationTile({}, {});
                }
                // The grid stores no tiles when built; until this call the cell reads as nullptr.
                // It only refers to the tile and does not own it.
                grid->Set(x, y, &tile);
            }
        }
        return *grid;
    }

    // Places a still item on a cell and attaches it to the tile there. Needs a board, since the
    // grid is null before MakeBoard, and a cell within it, since the grid throws otherwise. A
    // second piece put on an occupied cell waits in the tile's queue, which several tests rely on.
    template <class T = Item>
    T& Put(ItemType itemType, int x, int y) {
        T& item = SpawnStill<T>(itemType);
        item.PlaceItem(x, y);
        (*grid)(x, y)->AttachItemToTile(item);
        return item;
    }
    Piece& PutPiece(ItemType itemType, int x, int y) { return Put<Piece>(itemType, x, y); }

    // Null until the first MakeBoard; holds just the latest board.
    std::unique_ptr<TileMatrix> grid;
};

// --- Construction and access ------------------------------------------------------------------

TEST_F(TileMatrixTest, OffsetDropsEmptyColumnsAtTheLeftAndRowsAtTheBottomOnly) {
    // Two empty columns at the left and one empty row at the bottom go, so the 9 x 4 record
    // becomes 7 x 3. The two empty columns at the right and the empty top row stay part of the
    // grid.
    const LevelFormat level = Level({
        ". . . . . . . . .",
        ". . - . . . - . .",
        ". . . - - - . . .",
        ". . . . . . . . .",
    });
    const TileMatrix matrix(level);
    EXPECT_EQ(matrix.Offset(), Vector2Int(2, 1));
    EXPECT_EQ(matrix.Width(), 7);
    EXPECT_EQ(matrix.Height(), 3);
}

TEST_F(TileMatrixTest, RecordsThatCannotMakeAGridAreRefusedClearly) {
    // No playing cell: the offset stays at the largest board, 0 x 0 for a 9 x 11 record.
    const LevelFormat empty = Level(std::vector<std::string>(11, ". . . . . . . . ."));
    EXPECT_EQ(TileMatrix(empty).Width(), 0);
    EXPECT_EQ(TileMatrix(empty).Height(), 0);
    try {
        // The offset stays at (9, 11) here as well, so a 3 x 2 record would come out as -6 x -9.
        TileMatrix matrix(Level({". . .", ". . ."}, "small"));
        // FAIL() records the failure and returns from the test, so reaching this line means the
        // constructor did not throw. The try block is used in place of EXPECT_THROW because the
        // message is checked too.
        FAIL() << "a negative size was accepted";
    } catch (const std::invalid_argument& error) {
        EXPECT_NE(std::string(error.what()).find("Level 'small'"), std::string::npos)
            << error.what();
    }

    LevelFormat missing = Level({"- -", "- -"}, "short column");
    // Rows are stored from the bottom, so the last entry of column 1 is its top cell, (1, 1).
    // Column 0 keeps both cells, and the error still speaks of a 2 x 2 level.
    missing.tileFormatMatrix[1].row.pop_back();
    try {
        TileMatrix matrix(missing);
        FAIL() << "a missing cell was accepted";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(),
                     "Level 'short column' has no tile at (1, 1) although it is 2 x 2 cells");
    }
    LevelFormat noColumns = Level({"- -"});
    noColumns.tileFormatMatrix.clear();
    // The braces matter: with parentheses the statement would declare a variable called noColumns
    // instead of building a grid from the record.
    EXPECT_THROW(TileMatrix{noColumns}, std::invalid_argument);
}

// The two ways of access differ on purpose in the same situation: operator() and Set throw outside
// the grid, while TryGet returns nullptr and the position tests return false.
TEST_F(TileMatrixTest, AccessOutsideTheGridIsAnIndexError) {
    TileMatrix& board = MakeBoard({"- - -", "- - -"});
    try {
        board(3, 0);
        FAIL() << "column 3 of 3 was read";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "Tile (3, 0) is outside the 3 x 2 grid");
    }
    EXPECT_THROW(board(0, -1), std::out_of_range);
    // The position is checked even when the call would only clear a cell.
    EXPECT_THROW(board.Set(-1, 0, nullptr), std::out_of_range);
    EXPECT_EQ(board.TryGet(0, 2), nullptr);
    EXPECT_FALSE(board.IsInsideBorder(-1, 0));
    EXPECT_TRUE(board.IsWithinBounds(2, 1));
}

// --- Neighbours and shapes ----------------------------------------------------------------------

TEST_F(TileMatrixTest, NeighbourOrdersAtACornerAndInside) {
    TileMatrix& board = MakeBoard({
        "- - -",
        "- . -",
        "- - -",
    });
    // At (0, 0) the offsets to the left and below leave the grid and are skipped without a gap in
    // the result. Of the eight offsets, taken clockwise from the lower left, only (0, 1), (1, 1)
    // and (1, 0) remain, in that order.
    Tile& corner = *board(0, 0);
    EXPECT_EQ(Cells(board.GetNeighbours4(corner)), (std::vector<Vector2Int>{{0, 1}, {1, 0}}));
    EXPECT_EQ(Cells(board.GetNeighbours8(corner)),
              (std::vector<Vector2Int>{{0, 1}, {1, 1}, {1, 0}}));
    EXPECT_EQ(Cells(board.GetNeighboursDiagonal(corner)), (std::vector<Vector2Int>{{1, 1}}));

    // The middle cell is outside the playing area and still a neighbour.
    Tile& side = *board(1, 0);
    EXPECT_EQ(Cells(board.GetNeighbours4(side)), (std::vector<Vector2Int>{{0, 0}, {1, 1}, {2, 0}}));
    Tile& centre = *board(1, 1);
    EXPECT_EQ(Cells(board.GetNeighbours4(centre)),
              (std::vector<Vector2Int>{{0, 1}, {1, 2}, {2, 1}, {1, 0}}));
    EXPECT_EQ(
        Cells(board.GetNeighbours8(centre)),
        (std::vector<Vector2Int>{{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 1}, {2, 0}, {1, 0}}));
    EXPECT_EQ(Cells(board.GetNeighboursDiagonal(centre)),
              (std::vector<Vector2Int>{{0, 0}, {0, 2}, {2, 2}, {2, 0}}));
}

TEST_F(TileMatrixTest, BlastDiscsForEachRange) {
    TileMatrix& board = MakeBoard(std::vector<std::string>(11, "- - - - - - - - -"));
    struct Row {
        float range;
        std::vector<Vector2Int> cells;
    };
    // A cell belongs to the disc when its distance from (4, 4) is at most the range. Range 1.5
    // takes in the diagonals at about 1.41; range 2 takes in (2, 4) at exactly 2 but not (2, 3) at
    // about 2.24. Range 0 reaches just the centre, which is left out, so the list is empty.
    const Row rows[] = {
        {1.0f, {{3, 4}, {4, 3}, {4, 5}, {5, 4}}},
        {1.5f, {{3, 3}, {3, 4}, {3, 5}, {4, 3}, {4, 5}, {5, 3}, {5, 4}, {5, 5}}},
        {2.0f,
         {{2, 4},
          {3, 3},
          {3, 4},
          {3, 5},
          {4, 2},
          {4, 3},
          {4, 5},
          {4, 6},
          {5, 3},
          {5, 4},
          {5, 5},
          {6, 4}}},
        {0.0f, {}},
        {-1.0f, {}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(board.GetBlastNeighbor(4, 4, row.range), row.cells) << row.range;
    // The other two cells of the disc, (-1, 0) and (0, -1), lie outside the grid and are dropped.
    EXPECT_EQ(board.GetBlastNeighbor(0, 0, 1.0f), (std::vector<Vector2Int>{{0, 1}, {1, 0}}));
}

TEST_F(TileMatrixTest, BlastSquaresCutTheCentreTowardsZero) {
    TileMatrix& board = MakeBoard(std::vector<std::string>(11, "- - - - - - - - -"));
    // The centre is cut to (2, 4), not rounded to (3, 4), so the square covers columns 1 to 3 and
    // rows 3 to 5.
    EXPECT_EQ(Cells(board.GetBlastHitTiles({2.9f, 4.2f, 0}, 1)),
              (std::vector<Vector2Int>{
                  {1, 3}, {1, 4}, {1, 5}, {2, 3}, {2, 4}, {2, 5}, {3, 3}, {3, 4}, {3, 5}}));
    EXPECT_EQ(Cells(board.GetBlastHitTiles({2.9f, 4.2f, 0}, 0)), (std::vector<Vector2Int>{{2, 4}}));
    // Cutting towards zero turns -0.5 into 0, so column 0 is hit. Rounding down would give column
    // -1 and an empty list.
    EXPECT_EQ(Cells(board.GetBlastHitTiles({-0.5f, 0, 0}, 0)), (std::vector<Vector2Int>{{0, 0}}));
    EXPECT_EQ(Cells(board.GetBlastHitTiles({0, 0, 0}, 1)),
              (std::vector<Vector2Int>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
    // The walk would start at column 4 + 1 = 5 and end at 4 - 1 = 3, so its loop is never entered.
    EXPECT_TRUE(Cells(board.GetBlastHitTiles({4, 4, 0}, -1)).empty());

    // The farthest corner from (0, 0) on the 9 x 11 board is (8, 10), and 64 + 100 = 164.
    EXPECT_FLOAT_EQ(board.FindMaxDistanceToCorners(0, 0), std::sqrt(164.0f));
}

TEST_F(TileMatrixTest, LineLocationsListOnlyPlayingCells) {
    TileMatrix& board = MakeBoard({
        "- . -",
        "- - -",
    });
    // The index names the row and need not be a playing cell itself: (1, 1) is the gap, and the
    // cells on both sides of it are still listed.
    EXPECT_EQ(board.GetHorizontalLineLocations({1, 1}), (std::vector<Vector2Int>{{0, 1}, {2, 1}}));
    EXPECT_EQ(board.GetVerticalLineLocations({1, 0}), (std::vector<Vector2Int>{{1, 0}}));
    // A row the board does not have gives an empty list, not an exception.
    EXPECT_TRUE(board.GetHorizontalLineLocations({0, 7}).empty());
}

// --- Fill tests ---------------------------------------------------------------------------------

TEST_F(TileMatrixTest, FallingStraightCrossesGapsInThePlayingArea) {
    TileMatrix& board = MakeBoard({
        "- -",
        ". .",
        "- G",
    });
    EXPECT_TRUE(board.IsFillableBelow(0, 2));   // onto (0, 0) across the gap
    EXPECT_FALSE(board.IsFillableBelow(1, 2));  // a generation tile is never filled from above
    EXPECT_FALSE(board.IsFillableBelow(0, 0));  // nothing below the bottom
    EXPECT_FALSE(board.IsFillableBelow(-1, 2));
    // The first playing cell below (0, 2) now holds a still piece, so the way that was open across
    // the gap is closed.
    PutPiece(ItemType::RedPiece, 0, 0);
    EXPECT_FALSE(board.IsFillableBelow(0, 2));
}

TEST_F(TileMatrixTest, DiagonalSlidesOnlyIntoCellsNothingFillsFromAbove) {
    TileMatrix& board = MakeBoard({
        "- - -",
        "- - -",
        "- - -",
    });
    // Column 0 under a blocker at (0, 2): (0, 0) and (0, 1) can only be reached sideways.
    Put(ItemType::Statue, 0, 2);
    EXPECT_TRUE(board.IsFillableBelowLeft(1, 1));  // the cell above the item is empty
    Piece& above = PutPiece(ItemType::RedPiece, 1, 2);
    EXPECT_FALSE(board.IsFillableBelowLeft(1, 1));  // the item above slides there first
    // The competitor at (1, 2) is still there but can no longer slide, so the lower item gets the
    // cell.
    above.canFallDiagonal = false;
    EXPECT_TRUE(board.IsFillableBelowLeft(1, 1));

    // A piece that can fall into the target from straight above takes precedence.
    EXPECT_FALSE(board.IsFillableBelowRight(1, 1));
    // Column 2 was empty in the check before and the slide was refused all the same, because
    // nothing blocks that column from above. A piece standing in it does not change the answer.
    PutPiece(ItemType::BluePiece, 2, 1);
    EXPECT_FALSE(board.IsFillableBelowRight(1, 1));
    EXPECT_FALSE(board.IsFillableBelowLeft(0, 1));  // no column to the left
    EXPECT_FALSE(board.IsFillableBelowLeft(1, 0));  // no row below
}

TEST_F(TileMatrixTest, DiagonalSlideNeverIntoAGenerationTileAndNotFailingOnTheTopRow) {
    TileMatrix& board = MakeBoard({
        "- -",
        "G -",
    });
    // The statue closes column 0 from above, as in the previous test, so the refusal comes from
    // the target being a generation tile.
    Put(ItemType::Statue, 0, 1);
    EXPECT_FALSE(board.IsFillableBelowLeft(1, 1));

    TileMatrix& tall = MakeBoard({
        "- -",
        "- -",
    });
    // A blocker flying in keeps (0, 1) fillable, as it is moving, yet blocks its column.
    Item& stuck = Spawn(ItemType::Statue);
    stuck.FlyTarget = engine::Vector3(0, 1, 0);
    stuck.ChangeState<StateItemFlyingToBoard>();
    stuck.PlaceItem(0, 1);
    tall(0, 1)->AttachItemToTile(stuck);
    // The case depends on the blocker being in motion: a still statue would be an ordinary
    // blocker. ASSERT stops the test here if that setup did not work.
    ASSERT_TRUE(stuck.Moving());
    EXPECT_TRUE(tall.IsFillableBelowLeft(1, 1));  // the cell above the top row counts as open
}

// --- Work and traversals
// --------------------------------------------------------------------------

TEST_F(TileMatrixTest, BusyWhileAnyTileHasAQueuedItemOrAnyItemIsBusy) {
    TileMatrix& board = MakeBoard({"- -", "- -"});
    EXPECT_FALSE(board.HasWorkInProgress());
    Piece& piece = PutPiece(ItemType::RedPiece, 1, 1);
    // The second piece on the same cell is queued. Both pieces are still, so the queue alone makes
    // the board busy.
    PutPiece(ItemType::BluePiece, 1, 1);
    EXPECT_TRUE(board.HasWorkInProgress());
    // Taking away the first piece lets the queued one move up. The queue is empty then and the
    // board is idle again.
    board(1, 1)->RemoveItem(&piece);
    EXPECT_FALSE(board.HasWorkInProgress());
    Piece& falling = PutPiece(ItemType::RedPiece, 0, 0);
    StartWaitingFall(falling, *board(0, 0));
    EXPECT_TRUE(board.HasWorkInProgress());
}

TEST_F(TileMatrixTest, TileIterateGoesColumnByColumnFromTheBottom) {
    TileMatrix& board = MakeBoard({"- - -", "- - -"});
    EXPECT_EQ(Cells(board.TileIterate()),
              (std::vector<Vector2Int>{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}}));
}

TEST_F(TileMatrixTest, TraversalsReadTheBoardAsTheyGoAndStartAgainWhenWalkedAgain) {
    TileMatrix& board = MakeBoard({"- - -", "- - -"});
    // Kept so that the tile can be put back later, as clearing the cell drops the grid's only
    // reference to it.
    Tile* removed = board(2, 0);
    auto tiles = board.TileIterate();
    std::vector<Vector2Int> seen;
    for (Tile* tile : tiles) {
        seen.emplace_back(tile->xIndex, tile->yIndex);
        if (seen.size() == 1)
            board.Set(2, 0, nullptr);  // a later cell empties mid-walk
    }
    EXPECT_EQ(seen, (std::vector<Vector2Int>{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 1}}));
    board.Set(2, 0, removed);
    // The same traversal object starts again from (0, 0) and, with the cell restored, finds all 3
    // x 2 tiles.
    EXPECT_EQ(Cells(tiles).size(), 6u);

    PutPiece(ItemType::RedPiece, 0, 0);
    PutPiece(ItemType::RedPiece, 2, 1);
    int walked = 0;
    for (Piece* piece : board.PieceIterate()) {
        ++walked;
        // Breaking the board under the walk: the later piece goes, the earlier one is done.
        if (piece->xIndex == 0)
            board(2, 1)->RemoveItemOnTop();
    }
    EXPECT_EQ(walked, 1);

    auto neighbours = board.GetNeighbours4(*board(1, 0));
    // Both arguments walk the same object. If the position were kept from one walk to the next,
    // one of the two lists would be empty.
    EXPECT_EQ(Cells(neighbours), Cells(neighbours));
}

TEST_F(TileMatrixTest, PieceAndItemTraversalsTakeTheTopsOfPlayingTiles) {
    TileMatrix& board = MakeBoard({
        "- - -",
        "- . -",
    });
    Piece& free = PutPiece(ItemType::RedPiece, 0, 0);
    PutPiece(ItemType::BluePiece, 1, 1);
    Item& chains = Put(ItemType::Chains, 1, 1);  // covers the blue piece
    PutPiece(ItemType::GreenPiece, 0, 0);        // waits in the queue
    Item& grass = Put(ItemType::Grass, 2, 0);
    Tool& bomb = Put<Bomb>(ItemType::Bomb, 2, 1);
    Item& backBlocker = Put(ItemType::Grass, 0, 1);
    Item& foreBlocker = Put(ItemType::Chains, 0, 1);
    Put(ItemType::Chains, 1, 0);  // outside the playing area

    static_assert(std::ranges::input_range<decltype(board.PieceIterate())>);
    // The blue piece is covered by chains and the green one is queued, so neither is the top item
    // of its tile.
    EXPECT_EQ(Collect(board.PieceIterate()), (std::vector<Piece*>{&free}));
    EXPECT_EQ(Collect(board.ToolIterate()), (std::vector<Tool*>{&bomb}));
    EXPECT_EQ(board.ToolCount(), 1);

    // At (0, 1) the fore item comes before the back item although it was put there later: the
    // layer decides, not the order of placing. The chains on (1, 0) are missing because that cell
    // is outside the playing area.
    EXPECT_EQ(Collect(board.ItemIterate()),
              (std::vector<Item*>{&free, &foreBlocker, &backBlocker, &chains,
                                  static_cast<Item*>(board(1, 1)->GetItemAtOrder(ItemOrder::Mid)),
                                  &grass, &bomb}));

    // (0, 1) appears twice, for its fore and its back item. (1, 0) counts although it is no
    // playing cell, (1, 1) counts once because its piece is no blocker, and the bomb makes (2, 1)
    // count as a tool.
    EXPECT_EQ(Cells(board.BlockerIterateTile()),
              (std::vector<Vector2Int>{{0, 1}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}}));
    EXPECT_EQ(Cells(board.ItemIterateTile<Tool>()), (std::vector<Vector2Int>{{2, 1}}));
    // Unlike PieceIterate, this looks beneath the top item, so the tile with the chained blue
    // piece is found.
    EXPECT_EQ(Cells(board.ItemIterateTile<Piece>()), (std::vector<Vector2Int>{{0, 0}, {1, 1}}));
    EXPECT_EQ(Collect(board.ItemIterate<Item>(ItemType::Chains, ItemOrder::Fore)).size(), 3u);
    EXPECT_EQ(board.GetTilesWithTypeTop(ItemType::RedPiece), (std::vector<Tile*>{board(0, 0)}));
    EXPECT_TRUE(board.GetTilesWithTypeTop(ItemType::BluePiece).empty());
}

// --- Searches
// -------------------------------------------------------------------------------------

TEST_F(TileMatrixTest, AvailablePieceTilesAreStillUnreservedAndPassTheCondition) {
    TileMatrix& board = MakeBoard({"- - -"});
    PutPiece(ItemType::RedPiece, 0, 0);
    StartWaitingFall(PutPiece(ItemType::BluePiece, 1, 0), *board(1, 0));
    PutPiece(ItemType::RedPiece, 2, 0);
    EXPECT_EQ(board.GetAvailablePieceCount(), 2);
    EXPECT_EQ(board.GetAvailablePieceTiles(), (std::vector<Tile*>{board(0, 0), board(2, 0)}));
    // The piece itself stays still; the reservation of its tile alone takes it out of the search.
    board(2, 0)->ReserveAsFlyTarget();
    EXPECT_EQ(board.GetAvailablePieceTiles(), (std::vector<Tile*>{board(0, 0)}));
    // The condition narrows the available tiles and does not replace the other tests: the one blue
    // piece is not still, so nothing is left.
    EXPECT_TRUE(
        board.GetAvailablePieceTiles([](const Piece& p) { return p.color == ItemColor::Blue; })
            .empty());
}

TEST_F(TileMatrixTest, FreeCellsOfALayer) {
    TileMatrix& board = MakeBoard({"- - - -"});
    PutPiece(ItemType::RedPiece, 0, 0);
    PutPiece(ItemType::RedPiece, 1, 0);
    PutPiece(ItemType::BluePiece, 1, 0);  // queued behind a fallable piece
    Put(ItemType::Statue, 2, 0);
    board(3, 0)->LockTile();
    // A still piece with nothing queued behind it does not rule its tile out, so (0, 0) is listed.
    // (1, 0) fails because of its queue, (2, 0) because of the statue, and (3, 0) because it is
    // locked; the locked one appears in the other list.
    EXPECT_EQ(board.GetAvailableTilesWithNoItems(ItemOrder::Mid),
              (std::vector<Tile*>{board(0, 0)}));
    EXPECT_EQ(board.GetLockedTilesWithNoItems(ItemOrder::Mid), (std::vector<Tile*>{board(3, 0)}));
    Put(ItemType::Chains, 0, 0);
    EXPECT_TRUE(board.GetAvailableTilesWithNoItems(ItemOrder::Mid).empty());
    // The blocker's tile takes a fore item; the fore item's own tile does not.
    EXPECT_EQ(board.GetAvailableTilesWithNoItems(ItemOrder::Fore),
              (std::vector<Tile*>{board(2, 0)}));
}

TEST_F(TileMatrixTest, MostFrequentColourKeepsTheColourOrderOnTies) {
    TileMatrix& board = MakeBoard({"- - - -", "- - - -"});
    for (int x = 0; x < 3; ++x)
        PutPiece(ItemType::RedPiece, x, 0);
    // Blue is placed after red with the same count of three, yet has to come first in the result,
    // which shows that ties follow the colour order and not the order on the board.
    for (int x = 0; x < 3; ++x)
        PutPiece(ItemType::BluePiece, x, 1);
    PutPiece(ItemType::GreenPiece, 3, 0);
    Piece& flying = PutPiece(ItemType::GreenPiece, 3, 1);
    auto& curtain = engine::GameObject::Create("curtain").AddComponent<testing::FakeCurtain>();
    curtain.capacity = 5;
    const ItemType curtainType = Constants::PieceType2CurtainType.At(ItemType::GreenPiece);
    CurtainRegistry::Add(curtainType, curtain);
    flying.Break();  // flying to a curtain: moving, not falling
    // Taken out before the ASSERT below, because a failing ASSERT leaves the test at once and the
    // curtain would stay registered.
    CurtainRegistry::Remove(curtainType, curtain);
    ASSERT_TRUE(flying.CurrentStateIs<StatePieceFlyingToCurtain>());

    const std::vector<std::pair<ItemColor, int>> expected{
        {ItemColor::Blue, 3},   {ItemColor::Red, 3},    {ItemColor::Green, 1},
        {ItemColor::Orange, 0}, {ItemColor::Purple, 0}, {ItemColor::Yellow, 0}};
    EXPECT_EQ(board.GetMaxPieceColor(), expected);
    EXPECT_EQ(board.GetSameColoredPieces().size(), 3u);

    // Only still and falling pieces are counted, so the flying piece has to be brought back to
    // rest before its colour can matter. A colour outside the six then raises the error instead of
    // being passed over.
    flying.ResetToDefaultState();
    flying.ChangeState<StateItemEnterBoard>();
    flying.ChangeState<StateItemStill>();
    flying.color = ItemColor::Tool;
    EXPECT_THROW(board.GetMaxPieceColor(), std::out_of_range);
}

TEST_F(TileMatrixTest, WithoutCountedPiecesTheBluePiecesAreTheSameColouredOnes) {
    TileMatrix& board = MakeBoard({"- -"});
    EXPECT_TRUE(board.GetSameColoredPieces().empty());
    StartWaitingFall(PutPiece(ItemType::BluePiece, 0, 0), *board(0, 0));
    StartWaitingFall(PutPiece(ItemType::RedPiece, 1, 0), *board(1, 0));
    // Stopping the falls leaves pieces that are neither still nor falling, so every colour counts
    // 0. The tie goes to blue, the first colour, and the blue piece is returned although it was
    // not counted itself.
    for (Piece* piece : board.PieceIterate())
        piece->InterruptAndDisableFall();
    const auto pieces = board.GetSameColoredPieces();
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0]->color, ItemColor::Blue);
}

TEST_F(TileMatrixTest, BoundaryTilesCountSingleHitItemsOnceAndOthersPerLinkTile) {
    TileMatrix& board = MakeBoard({
        "- - - -",
        "- - - -",
    });
    Tile* const link[] = {board(0, 0), board(1, 0)};
    Put(ItemType::Statue, 0, 1);
    Put(ItemType::Statue, 1, 1);
    // Each statue lies straight above one link tile. The diagonal from (0, 0) to (1, 1) does not
    // count, or the entries would come in another way than one per statue.
    EXPECT_EQ(board.GetBoundaryTiles(link, false), (std::vector<Tile*>{board(0, 1), board(1, 1)}));

    // Between the two ends of a link, an item hit per link tile is listed twice.
    Tile* const ends[] = {board(0, 0), board(2, 0)};
    board(1, 1)->RemoveItemOnTop();
    Item& between = Put(ItemType::Statue, 1, 0);
    // With this off, the item takes a hit from each link tile next to it: one from (0, 0) and one
    // from (2, 0).
    between.singleLinkDamage = false;
    const auto hits = board.GetBoundaryTiles(ends, false);
    EXPECT_EQ(std::count(hits.begin(), hits.end(), board(1, 0)), 2);

    // Into a kept buffer the lists are the same, each call's own.
    std::vector<Tile*> kept;
    board.GetBoundaryTiles(link, false, kept);
    // The second call replaces what the first one left in the buffer; appended results would make
    // the list longer than `hits`.
    board.GetBoundaryTiles(ends, false, kept);
    EXPECT_EQ(kept, hits);
}

TEST_F(TileMatrixTest, BoundaryTilesTakeTheLinksOwnTilesOutOnceEach) {
    TileMatrix& board = MakeBoard({"- - -"});
    std::vector<Piece*> pieces;
    for (int x = 0; x < 3; ++x) {
        Piece& piece = PutPiece(ItemType::RedPiece, x, 0);
        // Lets a piece be listed once per neighbouring link tile. The ends list (1, 0) twice and
        // the middle lists (0, 0) and (2, 0), four entries in all; taking out each of the three
        // link tiles once leaves a single (1, 0).
        piece.singleLinkDamage = false;
        pieces.push_back(&piece);
    }
    // The middle tile was listed as the neighbour of both ends; one listing stays.
    EXPECT_EQ(board.GetBoundaryTiles(std::span<Piece* const>(pieces), false),
              (std::vector<Tile*>{board(1, 0)}));
}

TEST_F(TileMatrixTest, AContainerOverSeveralTilesIsHitThroughTheFirstOneMet) {
    TileMatrix& board = MakeBoard({
        "- -",
        "- -",
    });
    auto& container = Spawn<ContainerBlocker>(ItemType::Vault);
    container.PlaceItem(0, 1);
    container.PlaceItem(1, 1);
    // After being placed on both cells the container sits midway between them: (0 + 1) / 2 = 0.5.
    EXPECT_EQ(container.transform().position(), engine::Vector3(0.5f, 1, 0));
    board(0, 1)->AttachItemToTile(container);
    board(1, 1)->AttachItemToTile(container);
    Tile* const link[] = {board(0, 0), board(1, 0)};
    // Both link tiles have the container above them, but it is one item and is hit once. The link
    // starts at (0, 0), so the tile above that one stands for it.
    EXPECT_EQ(board.GetBoundaryTiles(link, false), (std::vector<Tile*>{board(0, 1)}));
}

TEST_F(TileMatrixTest, ThreeAdjacentPiecesOrNothing) {
    TileMatrix& board = MakeBoard({
        "- - -",
        "- - -",
    });
    PutPiece(ItemType::RedPiece, 0, 0);
    PutPiece(ItemType::RedPiece, 2, 1);
    std::vector<Tile*> lonely{board(0, 0), board(2, 1)};
    // The two pieces are too far apart to be neighbours, so there is no group of three, and the
    // caller's list has to keep both tiles.
    EXPECT_TRUE(board.Get3AdjacentIndices(lonely).empty());
    EXPECT_EQ(lonely, (std::vector<Tile*>{board(0, 0), board(2, 1)}));

    // (1, 0) touches (0, 0) from the side and (2, 1) across a corner, so diagonal neighbours
    // count. The other two tiles have one piece neighbour each, which makes the outcome certain
    // although the choice is random.
    PutPiece(ItemType::BluePiece, 1, 0);
    std::vector<Tile*> all{board(0, 0), board(1, 0), board(2, 1)};
    const auto triple = board.Get3AdjacentIndices(all);
    ASSERT_EQ(triple.size(), 3u);
    EXPECT_EQ(triple[0], board(1, 0));  // the only tile with two piece neighbours
    EXPECT_TRUE(all.empty());
}

}  // namespace
}  // namespace glimvale
