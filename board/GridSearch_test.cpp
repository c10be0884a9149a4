#include "board/GridSearch.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/testing/LooseItems.h"
#include "board/TileMatrix.h"
#include "items/Piece.h"

namespace glimvale {
namespace {

using Constants::ItemType;
using engine::Vector2Int;
using Cells = std::vector<Vector2Int>;

class GridSearchTest : public testing::LooseItemsTest {
protected:
    GridSearchTest() {
        AddTemplate<Piece>(ItemType::BluePiece);
        AddTemplate<Piece>(ItemType::RedPiece);
        grid = MakeFilledGrid(4, 4);
    }

    // Fills the grid from rows written top row first: 'b' blue, 'r' red, '.' nothing.
    void Fill(const std::vector<std::string>& rowsTopFirst) {
        for (int row = 0; row < 4; ++row) {
            for (int x = 0; x < 4; ++x) {
                const char cell = rowsTopFirst[static_cast<size_t>(row)][static_cast<size_t>(x)];
                if (cell == '.')
                    continue;
                const int y = 3 - row;
                Piece& piece =
                    SpawnStill<Piece>(cell == 'b' ? ItemType::BluePiece : ItemType::RedPiece);
                piece.PlaceItem(x, y);
                At(x, y).AttachItemToTile(piece);
            }
        }
    }

    Tile& At(int x, int y) { return *(*grid)(x, y); }

    static Cells CellsOf(const std::vector<Tile*>& tiles) {
        Cells cells;
        for (const Tile* tile : tiles)
            cells.emplace_back(tile->xIndex, tile->yIndex);
        return cells;
    }

    const GridSearch::ItemTypeSet blue{ItemType::BluePiece};
    std::unique_ptr<TileMatrix> grid;
};

TEST_F(GridSearchTest, DiagonalSearchTakesTilesInEightNeighbourOrderRingByRing) {
    Fill({
        "...b",
        "r.b.",
        "bb..",
        "bb..",
    });
    Cells operated;
    const auto found = GridSearch::BreadthFirstSearchDiagonal(
        *grid, &At(1, 1), blue, {},
        [&](Tile& tile) { operated.emplace_back(tile.xIndex, tile.yIndex); });
    // From (1, 1): lower left, left, upper right, below; then (3, 3) beyond (2, 2).
    const Cells expected{{1, 1}, {0, 0}, {0, 1}, {2, 2}, {1, 0}, {3, 3}};
    EXPECT_EQ(CellsOf(found), expected);
    EXPECT_EQ(operated, expected);

    // A diagonal touch is enough; the start's own kind is not tested.
    EXPECT_EQ(CellsOf(GridSearch::BreadthFirstSearchDiagonal(*grid, &At(0, 2), blue)),
              (Cells{{0, 2}, {1, 1}, {0, 1}, {0, 0}, {2, 2}, {1, 0}, {3, 3}}));
    EXPECT_TRUE(GridSearch::BreadthFirstSearchDiagonal(*grid, nullptr, blue).empty());
}

TEST_F(GridSearchTest, ARejectedTileStaysUnmarkedForTheNextTileThatOffersIt) {
    Fill({
        "....",
        "....",
        "bb..",
        "bb..",
    });
    int offersOfUpperRight = 0;
    const auto selector = [&](Tile& tile) {
        return !(tile.xIndex == 1 && tile.yIndex == 1 && offersOfUpperRight++ == 0);
    };
    EXPECT_EQ(CellsOf(GridSearch::BreadthFirstSearchDiagonal(*grid, &At(0, 0), blue, selector)),
              (Cells{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
    EXPECT_EQ(offersOfUpperRight, 2);

    const auto rejectAll = [](Tile&) { return false; };
    EXPECT_EQ(CellsOf(GridSearch::BreadthFirstSearchDiagonal(*grid, &At(0, 0), blue, rejectAll)),
              (Cells{{0, 0}}));
}

TEST_F(GridSearchTest, FourNeighbourSearchGoesThroughStillItemsOnly) {
    Fill({
        "....",
        "..b.",
        "bbrb",
        "b.bb",
    });
    // The piece at (3, 1) is not at rest: it neither joins nor leads on.
    At(3, 1).GetTopDown()->InterruptAndDisableFall();
    EXPECT_EQ(CellsOf(GridSearch::BreadthFirstSearch(*grid, &At(0, 1), blue)),
              (Cells{{0, 1}, {1, 1}, {0, 0}}));
    // (2, 2) touches (1, 1) only diagonally; (2, 0) and (3, 0) lie beyond red and the moving one.
    EXPECT_EQ(CellsOf(GridSearch::BreadthFirstSearch(*grid, &At(2, 0), blue)),
              (Cells{{2, 0}, {3, 0}}));
    // A start that is not still leads on without joining.
    EXPECT_EQ(CellsOf(GridSearch::BreadthFirstSearch(*grid, &At(3, 1), blue)),
              (Cells{{3, 0}, {2, 0}}));
    EXPECT_TRUE(GridSearch::BreadthFirstSearch(*grid, nullptr, blue).empty());
}

TEST_F(GridSearchTest, PathWalksGreedilyAndNeverTurnsBack) {
    Fill({
        "....",
        "....",
        "bb..",
        "bb..",
    });
    EXPECT_EQ(CellsOf(GridSearch::GetPath(*grid, &At(0, 0), blue)),
              (Cells{{0, 0}, {0, 1}, {1, 1}, {1, 0}}));
    EXPECT_TRUE(GridSearch::GetPath(*grid, &At(0, 0), {}).empty());
    EXPECT_TRUE(GridSearch::GetPath(*grid, nullptr, blue).empty());

    // From inside a row the walk goes left first and is stuck at the row's end.
    grid = MakeFilledGrid(4, 4);
    Fill({
        "....",
        "....",
        "....",
        "bbbb",
    });
    EXPECT_EQ(CellsOf(GridSearch::GetPath(*grid, &At(1, 0), blue)), (Cells{{1, 0}, {0, 0}}));
    EXPECT_EQ(GridSearch::BreadthFirstSearchDiagonal(*grid, &At(1, 0), blue).size(), 4u);
}

}  // namespace
}  // namespace glimvale
