// Two tools swiped together on a shipped-template board: the tiles each combo hits, the order
// of the pair, the board coming to rest with every lock released, and touch held off while a
// pair of spinners blasts the board.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "board/Board.h"
#include "board/BoardChecker.h"
#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "board/testing/BoardSceneTest.h"
#include "core/events/EventManager.h"
#include "level/GameStateController.h"
#include "platform/engine/Transform.h"
#include "tools/Spinner.h"
#include "tools/ToolCombos.h"
#include "tools/ToolKinds.h"
#include "tools/states/ToolStates.h"
#include "tools/testing/ToolBoardTest.h"

namespace glimvale {
namespace {

using Constants::ItemType;
using Cell = testing::GridCell;

constexpr int Side = 9;

// The cells of the 9 x 9 board for which `inside` holds.
std::set<Cell> CellsWhere(const std::function<bool(int x, int y)>& inside) {
    std::set<Cell> cells;
    for (int x = 0; x < Side; ++x)
        for (int y = 0; y < Side; ++y)
            if (inside(x, y))
                cells.emplace(x, y);
    return cells;
}

class ToolComboTest : public testing::ToolBoardTest {
protected:
    // Swipes the tool at `from` onto the tool beside it at `to`.
    void SwipeOnto(Cell from, Cell to) {
        ToolAt(from.first, from.second)
            .SwipeToTile(At(from.first, from.second), At(to.first, to.second));
    }
};

// --- The tiles each combo hits -----------------------------------------------------------------

struct ComboCase {
    const char* name;
    char swiped;
    char target;
    Cell at;  // the target's cell; the swiped tool comes from the cell to its left
    std::function<bool(int x, int y)> hits;
};

class ComboAreaTest : public ToolComboTest, public ::testing::WithParamInterface<ComboCase> {};

TEST_P(ComboAreaTest, TheComboHitsItsAreaAndTheBoardComesToRestUnlocked) {
    const ComboCase& row = GetParam();
    const auto [x, y] = row.at;
    Load(With(With(OpenBoard(), x - 1, y, {row.swiped}), x, y, {row.target}));
    testing::DetonationRecord record;
    SwipeOnto({x - 1, y}, row.at);
    ASSERT_TRUE(StepUntilStill(*board, 1500));

    // The pair's cell holds the combo's tool. The swiped tool's cell is refilled from above
    // while the combo plays, so what that column holds when the area reaches it is left out.
    const auto refilling = [x, y](Cell cell) { return cell.first == x - 1 && cell.second >= y; };
    std::set<Cell> expected = CellsWhere(row.hits);
    expected.erase(row.at);
    std::erase_if(expected, refilling);
    std::set<Cell> hit;
    for (const auto& [cell, hits] : record.damagedCells)
        if (!refilling(cell))
            hit.insert(cell);
    EXPECT_EQ(hit, expected);
    EXPECT_TRUE(LockedCells().empty());
    EXPECT_EQ(Grid().ToolCount(), 0);
    EXPECT_TRUE(board->GameStateController()->IsTouchEnabled());
}

bool InRocketBombArea(int x, int y, Cell at) {
    return std::abs(x - at.first) <= 1 || std::abs(y - at.second) <= 1;
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, ComboAreaTest,
    ::testing::Values(
        // Three rows and three columns through the cell.
        ComboCase{"RocketOntoBomb",
                  'H',
                  'B',
                  {4, 4},
                  [](int x, int y) {
                      return InRocketBombArea(x, y, {4, 4});
                  }},
        ComboCase{"BombOntoRocket",
                  'B',
                  'V',
                  {4, 4},
                  [](int x, int y) {
                      return InRocketBombArea(x, y, {4, 4});
                  }},
        // At the top row the upper rocket flies above the board.
        ComboCase{"RocketOntoBombAtTheTop",
                  'V',
                  'B',
                  {4, 8},
                  [](int x, int y) {
                      return InRocketBombArea(x, y, {4, 8});
                  }},
        // The square of the two-bomb radius, 3.5.
        ComboCase{"BombOntoBomb",
                  'B',
                  'B',
                  {4, 4},
                  [](int x, int y) { return std::abs(x - 4) <= 3 && std::abs(y - 4) <= 3; }},
        // One row and one column.
        ComboCase{
            "RocketOntoRocket", 'H', 'V', {4, 4}, [](int x, int y) { return x == 4 || y == 4; }},
        ComboCase{"RocketOntoRocketInACorner",
                  'V',
                  'V',
                  {1, 0},
                  [](int x, int y) { return x == 1 || y == 0; }},
        // The whole board, from a corner too.
        ComboCase{"SpinnerOntoSpinner", 'S', 'S', {4, 4}, [](int, int) { return true; }},
        ComboCase{"SpinnerOntoMegaSpinner", 'S', 'M', {8, 0}, [](int, int) { return true; }},
        ComboCase{"MegaSpinnerOntoSpinner", 'M', 'S', {4, 4}, [](int, int) { return true; }}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The order of the pair ---------------------------------------------------------------------

TEST_F(ToolComboTest, TheHigherPriorityGoesFirstAndATieKeepsTheSwipeOrder) {
    std::vector<std::string> rows = OpenBoard();
    const std::string kinds = "HVBSMA";
    for (std::size_t x = 0; x < kinds.size(); ++x)
        rows = With(rows, static_cast<int>(x), 0, {kinds[x]});
    Load(rows);
    // Rocket 1 (either axis), bomb 2, spinner 3 (mega too), magic ball 4.
    const std::vector<int> priority = {1, 1, 2, 3, 3, 4};
    for (int a = 0; a < static_cast<int>(kinds.size()); ++a)
        for (int b = 0; b < static_cast<int>(kinds.size()); ++b) {
            const int pa = priority[static_cast<std::size_t>(a)];
            const int pb = priority[static_cast<std::size_t>(b)];
            EXPECT_EQ(ToolCombos::CompareTools(ToolAt(a, 0), ToolAt(b, 0)), pa < pb   ? 1
                                                                            : pa > pb ? -1
                                                                                      : 0)
                << kinds[static_cast<std::size_t>(a)] << " against "
                << kinds[static_cast<std::size_t>(b)];
        }
}

// --- Spinners in a combo -------------------------------------------------------------------------

// A spinner swiped onto a rocket turns every piece of its colour into a rocket, all of which
// fire; touch stays on, as for any spinner.
TEST_F(ToolComboTest, ASpinnerSwipedOntoARocketTurnsItsPiecesIntoRocketsThatAllFire) {
    Load(With(With(OpenBoard(), 3, 4, "S"), 4, 4, "H"));
    Spinner& spinner = dynamic_cast<Spinner&>(ToolAt(3, 4));
    int rockets = 0;
    struct Counter {
        int& count;
        void Started(const ToolStartedDetonatingEventArgs& args) {
            if (dynamic_cast<const RocketTool*>(args.tool.Get()))
                ++count;
        }
    } counter{rockets};
    EventManager::OnToolStartedDetonating.Subscribe(&counter, &Counter::Started);
    SwipeOnto({3, 4}, {4, 4});
    // The swiped tool takes a tenth of a second to reach the other.
    engine.StepFrames(8, FrameSeconds);
    ASSERT_EQ(spinner.secondaryToolType, ItemType::Rocket);
    ASSERT_EQ(spinner.SelectedPieceColors().size(), 1u);
    const int pieces =
        static_cast<int>(Grid().GetTilesWithTypeTop(spinner.SelectedPieceColors().front()).size());
    const bool settled = StepUntilStill(*board, 1500);
    EventManager::OnToolStartedDetonating.Unsubscribe(&counter, &Counter::Started);
    ASSERT_TRUE(settled);
    // One for each piece, and one on the combo cell.
    EXPECT_EQ(rockets, pieces + 1);
    EXPECT_TRUE(LockedCells().empty());
    EXPECT_EQ(Grid().ToolCount(), 0);
}

TEST_F(ToolComboTest, TwoSpinnersHoldTouchOffUntilTheirBlastsAreDone) {
    Load(With(With(OpenBoard(), 3, 4, "S"), 4, 4, "S"));
    SwipeOnto({3, 4}, {4, 4});
    engine.StepFrames(10, FrameSeconds);
    EXPECT_FALSE(board->GameStateController()->IsTouchEnabled());
    ASSERT_TRUE(StepUntilStill(*board, 1500));
    EXPECT_TRUE(board->GameStateController()->IsTouchEnabled());
}

}  // namespace
}  // namespace glimvale
