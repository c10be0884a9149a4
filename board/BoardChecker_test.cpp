/*
 * Tests the board checks on small boards drawn as text, where letters are pieces or tools and the
 * top line is the highest row. Each test loads a picture through the scene fixture, asks Checker()
 * and compares tiles or their indices. Searches that draw at random are checked by properties that
 * hold for every draw, either by repeating them or by ignoring the order of the result.
 */
#include "board/BoardChecker.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/testing/BoardSceneTest.h"
#include "items/states/BasicItemStates.h"
#include "platform/engine/Transform.h"

namespace glimvale::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

class BoardCheckerTest : public BoardSceneTest {
protected:
    BoardCheckerTest() : BoardSceneTest(TemplatesMadeInCode, 7) {}

protected:
    // Indices instead of pointers let a failed match print where the tiles stand.
    static std::vector<engine::Vector2Int> Cells(const std::vector<Tile*>& tiles) {
        std::vector<engine::Vector2Int> cells;
        for (const Tile* tile : tiles)
            cells.emplace_back(tile->xIndex, tile->yIndex);
        return cells;
    }
    static std::vector<int> Rows(const std::vector<Tile*>& tiles) {
        std::vector<int> rows;
        for (const Tile* tile : tiles)
            rows.push_back(tile->yIndex);
        return rows;
    }
};

TEST_F(BoardCheckerTest, ChecksAnswerForTheScenesBoardAndFailClearlyWithoutOne) {
    // Has to come before LoadBoard, since the checker reaches the scene only with a loaded level.
    EXPECT_EQ(BoardChecker::In(engine.ActiveScene()), nullptr) << "no board loaded a level yet";
    engine::GameObject& asker = engine::GameObject::Create("Asker");
    EXPECT_THROW(BoardChecker::RequireOf(asker.transform()), std::logic_error);

    // The upper line is row 1 and the lower one row 0, so the piece stands at (0, 1) and the cell
    // outside the border at (1, 1).
    LoadBoard(R"(
        b .
        - -)");
    EXPECT_TRUE(Checker().IsInsideBorder(0, 1));
    EXPECT_FALSE(Checker().IsInsideBorder(1, 1));
    EXPECT_THROW(Checker().IsInsideBorder(2, 0), std::out_of_range);
    EXPECT_FALSE(Checker().IsWithinBounds(2, 0));
    EXPECT_EQ(Checker().GetTile(1, 0), &At(1, 0));
    EXPECT_FLOAT_EQ(Checker().GetMiddleX(), 1.0f);
    std::vector<Tile*> neighbours;
    for (Tile* tile : Checker().GetNeighbours4({0, 0}))
        neighbours.push_back(tile);
    // From the corner (0, 0), left and below fall outside the grid, which leaves above and then
    // right, in walk order.
    EXPECT_THAT(neighbours, ElementsAre(&At(0, 1), &At(1, 0)));

    // The item's position is rounded up to a cell.
    Item& piece = RequireMidAt(0, 1);
    piece.SetItemPosition(engine::Vector3(-0.5f, 0.2f, 0.0f));
    EXPECT_TRUE(Checker().ItemIsInsideBorder(piece));
    // Rounds up to (1, 1), the cell outside the border; the position before it gave (0, 1), the
    // piece's own cell.
    piece.SetItemPosition(engine::Vector3(0.5f, 0.5f, 0.0f));
    EXPECT_FALSE(Checker().ItemIsInsideBorder(piece));
}

TEST_F(BoardCheckerTest, TheHalvesOfAnElevenRowBoardSplitBelowRowFive) {
    LoadBoard(R"(
        b
        g
        r
        y
        b
        g
        r
        y
        b
        g
        r)");
    // 11 / 2 is 5, and row 5 itself goes to the upper half.
    EXPECT_THAT(Rows(Checker().GetAvailablePieceTilesOnTopHalf()),
                ElementsAre(5, 6, 7, 8, 9, 10));
    EXPECT_THAT(Rows(Checker().GetAvailablePieceTilesOnBottomHalf()),
                ElementsAre(0, 1, 2, 3, 4));
}

TEST_F(BoardCheckerTest, NoGroupOfThreeTouchingPiecesMeansNoMove) {
    // Green touches green only once; the others touch no piece of their colour.
    LoadBoard(R"(
        b g r
        r g b)");
    // The largest group has two tiles, one below MinimumGroupForMove.
    EXPECT_THAT(Checker().GetRandomMove(), IsEmpty());
}

TEST_F(BoardCheckerTest, ARandomMoveRunsFromOneEndOfItsGroup) {
    // Only the blue row can be linked. A walk started from its middle stops at one end; the answer
    // is walked again from there.
    LoadBoard(R"(
        g r y
        b b b)");
    // The starting tile is drawn at random, so several draws give both the middle and the ends a
    // chance to be it.
    for (int draw = 0; draw < 8; ++draw) {
        const auto cells = Cells(Checker().GetRandomMove());
        // An assertion rather than an expectation, because the next lines index the list.
        ASSERT_EQ(cells.size(), 3u);
        EXPECT_EQ(cells[1], (engine::Vector2Int{1, 0}));
        // The ends are columns 0 and 2 in either direction, hence the absolute difference.
        EXPECT_EQ(std::abs(cells[0].x - cells[2].x), 2) << "from one end to the other";
    }
}

// One board and its expected answer. `picture` separates rows with a slash, upper row first, and a
// capital B is a tool; `breakOne` puts the tool at (1, 1) into the breaking state before the
// search.
struct ToolPairCase {
    const char* name;
    const char* picture;
    bool breakOne;
    bool pair;
};

class BoardCheckerToolPairTest : public BoardCheckerTest,
                                 public ::testing::WithParamInterface<ToolPairCase> {};

TEST_P(BoardCheckerToolPairTest, APairIsTwoStillToolsSideBySide) {
    LoadBoard(GetParam().picture);
    if (GetParam().breakOne)
        RequireMidAt(1, 1).ChangeState<StateItemBreak>();

    const auto tiles = Checker().GetRandomTilesWithToolCombo();

    if (!GetParam().pair) {
        EXPECT_THAT(tiles, IsEmpty());
        return;
    }
    // The tool tiles are shuffled, so either of the two may come first.
    EXPECT_THAT(Cells(tiles),
                UnorderedElementsAre(engine::Vector2Int{0, 1}, engine::Vector2Int{1, 1}));
}

// The case name becomes part of the test name, where GoogleTest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, BoardCheckerToolPairTest,
                         ::testing::Values(ToolPairCase{"OneTool", "B b/g r", false, false},
                                           ToolPairCase{"DiagonalOnly", "B b/g B", false, false},
                                           ToolPairCase{"SideBySide", "B B/g r", false, true},
                                           ToolPairCase{"OneOfThemBreaking", "B B/g r", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace glimvale::testing
