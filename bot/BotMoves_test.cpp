#include "bot/BotMoves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "board/Board.h"
#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "board/testing/BoardSceneTest.h"
#include "items/Piece.h"

namespace glimvale {
namespace {

using engine::Vector2Int;

class BotMovesTest : public testing::BoardSceneTest {
protected:
    // The moves of a kind, each as its cells.
    std::vector<std::vector<Vector2Int>> MovesOf(BotMoveKind kind) const {
        std::vector<std::vector<Vector2Int>> found;
        for (const BotMove& move : finder.Moves())
            if (move.kind == kind) {
                const auto cells = finder.CellsOf(move);
                found.emplace_back(cells.begin(), cells.end());
            }
        return found;
    }

    BotMoveFinder finder;
};

// What the touch would take as a link: one colour of linkable pieces, each an eight-neighbour
// of the one before, none twice, at least three long. (The soak also has the touch play every
// link the bots choose, and fails when it plays another.)
TEST_F(BotMovesTest, EveryLinkOnTheLargestShippedLevelIsOneTheTouchWouldPlay) {
    Board& board = LoadBoard(LargestShippedLevel());
    ASSERT_TRUE(IsStill(board) || StepUntilStill(board, 600));
    finder.Find(board);
    const auto links = MovesOf(BotMoveKind::Link);
    EXPECT_FALSE(links.empty());
    for (const auto& cells : links) {
        ASSERT_GE(cells.size(), 3u);
        const Piece* first = Grid()(cells[0].x, cells[0].y)->GetTopDown<Piece>();
        ASSERT_NE(first, nullptr);
        std::set<std::pair<int, int>> seen;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const Piece* piece = Grid()(cells[i].x, cells[i].y)->GetTopDown<Piece>();
            ASSERT_NE(piece, nullptr);
            EXPECT_TRUE(piece->IsLinkable());
            EXPECT_EQ(piece->color, first->color);
            EXPECT_TRUE(seen.emplace(cells[i].x, cells[i].y).second) << "a cell twice";
            if (i > 0) {
                EXPECT_LE(std::abs(cells[i].x - cells[i - 1].x), 1);
                EXPECT_LE(std::abs(cells[i].y - cells[i - 1].y), 1);
            }
        }
    }
}

// Each piece offers a link of every length its longest path reaches, from three on; a lone
// pair offers nothing.
TEST_F(BotMovesTest, APieceOffersALinkOfEveryLengthItReaches) {
    Board& board = LoadBoard(testing::MakeLevel({"r r r r", "b b g y", "# # # #"}, {},
                                                {{{"itemType", "GreenPiece"}, {"count", 5}}}));
    ASSERT_TRUE(IsStill(board) || StepUntilStill(board, 200));
    finder.Find(board);
    std::multiset<std::size_t> lengths;
    for (const auto& cells : MovesOf(BotMoveKind::Link))
        lengths.insert(cells.size());
    // Four reds in a row: from each end links of 3 and 4, from each middle piece one of 3.
    EXPECT_EQ(lengths, (std::multiset<std::size_t>{3, 3, 3, 3, 4, 4}));
}

// A bomb beside a piece, a crate and an empty playing cell: a tap, and a swipe where it goes
// off; swiped at the crate it would only come back, for nothing, so that is no move.
TEST_F(BotMovesTest, AToolIsTappedAndSwipedOnlyWhereTheSwipeActs) {
    Board& board = LoadBoard(testing::MakeLevel({". r .", "c B -", ". y ."},
                                                {{"c", testing::Cell("Fillable", "NeutralWoodCrate")}},
                                                {{{"itemType", "GreenPiece"}, {"count", 5}}}));
    ASSERT_TRUE(IsStill(board) || StepUntilStill(board, 200));
    finder.Find(board);
    EXPECT_EQ(MovesOf(BotMoveKind::Tap), (std::vector<std::vector<Vector2Int>>{{{1, 1}}}));
    std::set<std::pair<int, int>> swipedInto;
    for (const auto& cells : MovesOf(BotMoveKind::Swipe)) {
        EXPECT_EQ(cells.front(), Vector2Int(1, 1));
        swipedInto.emplace(cells.back().x, cells.back().y);
    }
    EXPECT_EQ(swipedInto, (std::set<std::pair<int, int>>{{1, 2}, {1, 0}, {2, 1}}));
}

// The greedy measure: a link takes the task's pieces it holds, up to what the task still asks.
TEST_F(BotMovesTest, ALinkTakesTheTaskPiecesItHoldsUpToWhatTheTaskAsks) {
    Board& board = LoadBoard(testing::MakeLevel({"r r r r", "b b b #", "# # # #"}, {},
                                                {{{"itemType", "RedPiece"}, {"count", 3}}}));
    ASSERT_TRUE(IsStill(board) || StepUntilStill(board, 200));
    finder.Find(board);
    for (const BotMove& move : finder.Moves()) {
        const auto cells = finder.CellsOf(move);
        const bool red = cells.front().y == 2;
        EXPECT_EQ(move.take, red ? std::min<int>(static_cast<int>(cells.size()), 3) : 0);
    }
}

}  // namespace
}  // namespace glimvale
