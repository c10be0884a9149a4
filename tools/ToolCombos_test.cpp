// Two tools swiped together on a shipped-template board: the tiles each combo hits, the order
// of the pair, the board coming to rest with every lock released, and touch held off while a
// pair of spinners blasts the board.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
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
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "tools/MagicBall.h"
#include "tools/MagicBallControllerComponent.h"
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

// Where a mini magic ball went off, and how it hit.
struct MiniArrival {
    Cell at;
    MagicBall::Mode mode;
    bool singleRocket;
    bool rocketIsHorizontal;
};

class MiniArrivals {
public:
    MiniArrivals() { EventManager::OnToolStartedDetonating.Subscribe(this, &MiniArrivals::Started); }
    ~MiniArrivals() {
        EventManager::OnToolStartedDetonating.Unsubscribe(this, &MiniArrivals::Started);
    }
    MiniArrivals(const MiniArrivals&) = delete;
    MiniArrivals& operator=(const MiniArrivals&) = delete;

    std::vector<MiniArrival> arrivals;

private:
    void Started(const ToolStartedDetonatingEventArgs& args) {
        if (const auto* mini = dynamic_cast<const MagicBallJr*>(args.tool.Get()))
            arrivals.push_back({{static_cast<int>(mini->TargetCoord().x),
                                 static_cast<int>(mini->TargetCoord().y)},
                                mini->GetMode(), mini->singleRocket, mini->rocketIsHorizontal});
    }
};

struct ComboCase {
    const char* name;
    char swiped;
    char target;
    Cell at;  // the target's cell; the swiped tool comes from the cell to its left
    std::function<bool(int x, int y)> hits;
    // The magic-ball combos: the mode every mini of the combo goes off in, and the cells each
    // mini's arrival hits, added to `hits`.
    std::optional<MagicBall::Mode> miniMode = std::nullopt;
    std::function<bool(Cell cell, const MiniArrival& mini)> miniHits = nullptr;
};

class ComboAreaTest : public ToolComboTest, public ::testing::WithParamInterface<ComboCase> {};

TEST_P(ComboAreaTest, TheComboHitsItsAreaAndTheBoardComesToRestUnlocked) {
    const ComboCase& row = GetParam();
    const auto [x, y] = row.at;
    Load(With(With(OpenBoard(), x - 1, y, {row.swiped}), x, y, {row.target}));
    testing::DetonationRecord record;
    MiniArrivals minis;
    SwipeOnto({x - 1, y}, row.at);
    ASSERT_TRUE(StepUntilStill(*board, 1500));

    // The pair's cell holds the combo's tool. The swiped tool's cell is refilled from above
    // while the combo plays, so what that column holds when the area reaches it is left out.
    // A magic ball's lift-off breaks its straight neighbours and leaves its cell at once, so
    // those columns refill above them while the minis fly, and are left out too.
    const bool liftOff = row.miniMode.has_value();
    const auto refilling = [x, y, liftOff](Cell cell) {
        const auto [cx, cy] = cell;
        if (cx == x - 1 && cy >= y)
            return true;
        return liftOff && ((cx == x && (cy == y || cy >= y + 2)) ||
                           (std::abs(cx - x) == 1 && cy >= y + 1));
    };
    std::set<Cell> expected = CellsWhere(row.hits);
    expected.erase(row.at);
    if (row.miniMode) {
        EXPECT_EQ(minis.arrivals.size(), static_cast<std::size_t>(MagicBall::MagicBallJrCount));
        for (const MiniArrival& mini : minis.arrivals) {
            EXPECT_EQ(mini.mode, *row.miniMode);
            expected.merge(
                CellsWhere([&](int cx, int cy) { return row.miniHits({cx, cy}, mini); }));
        }
    } else {
        EXPECT_TRUE(minis.arrivals.empty());
    }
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

// A magic ball lifting off hits its four straight neighbours.
bool InLiftOffCross(int x, int y, Cell at) {
    return std::abs(x - at.first) + std::abs(y - at.second) == 1;
}

// A bomb-mode mini's invisible bomb: the square of the bomb's radius, 2.5.
bool InMiniBombArea(Cell cell, const MiniArrival& mini) {
    return std::abs(cell.first - mini.at.first) <= 2 && std::abs(cell.second - mini.at.second) <= 2;
}

// A rocket-mode mini fires the better of its row and column (single rockets are on).
bool InMiniRocketLine(Cell cell, const MiniArrival& mini) {
    EXPECT_TRUE(mini.singleRocket);
    return mini.rocketIsHorizontal ? cell.second == mini.at.second : cell.first == mini.at.first;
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
        ComboCase{"MegaSpinnerOntoSpinner", 'M', 'S', {4, 4}, [](int, int) { return true; }},
        // The ball lifts off from the cell; its minis land as invisible bombs or rockets.
        ComboCase{"MagicBallOntoBomb",
                  'A',
                  'B',
                  {4, 4},
                  [](int x, int y) { return InLiftOffCross(x, y, {4, 4}); },
                  MagicBall::Mode::Bomb,
                  InMiniBombArea},
        ComboCase{"BombOntoMagicBall",
                  'B',
                  'A',
                  {4, 4},
                  [](int x, int y) { return InLiftOffCross(x, y, {4, 4}); },
                  MagicBall::Mode::Bomb,
                  InMiniBombArea},
        ComboCase{"RocketOntoMagicBall",
                  'V',
                  'A',
                  {4, 4},
                  [](int x, int y) { return InLiftOffCross(x, y, {4, 4}); },
                  MagicBall::Mode::Rocket,
                  InMiniRocketLine}),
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

// The spinner's pieces become minis that wait for it, then fly each to a tile the targeting
// picks and go off there.
TEST_F(ToolComboTest, ASpinnerSwipedOntoAMagicBallSendsAMiniFlyingFromEachOfItsPieces) {
    Load(With(With(OpenBoard(), 3, 4, "S"), 4, 4, "A"));
    struct Flights {
        int started = 0;
        void Started(const MagicBallJrStartedFlyingEventArgs&) { ++started; }
    } flights;
    EventManager::OnMagicBallJrStartedFlying.Subscribe(&flights, &Flights::Started);
    MiniArrivals minis;
    Spinner& spinner = dynamic_cast<Spinner&>(ToolAt(3, 4));
    SwipeOnto({3, 4}, {4, 4});
    engine.StepFrames(8, FrameSeconds);
    ASSERT_EQ(spinner.SelectedPieceColors().size(), 1u);
    const int pieces =
        static_cast<int>(Grid().GetTilesWithTypeTop(spinner.SelectedPieceColors().front()).size());
    const bool settled = StepUntilStill(*board, 1500);
    EventManager::OnMagicBallJrStartedFlying.Unsubscribe(&flights, &Flights::Started);
    ASSERT_TRUE(settled);
    // One for each piece, and one on the combo cell; none goes off before it has flown.
    EXPECT_EQ(flights.started, pieces + 1);
    EXPECT_EQ(minis.arrivals.size(), static_cast<std::size_t>(pieces + 1));
    for (const MiniArrival& mini : minis.arrivals) {
        EXPECT_TRUE(Grid().IsInsideBorder(mini.at.first, mini.at.second));
        EXPECT_EQ(mini.mode, MagicBall::Mode::None);
    }
    EXPECT_EQ(board->MagicBallController()->LiveMagicBallJrCount(), 0);
    EXPECT_TRUE(LockedCells().empty());
    EXPECT_EQ(Grid().ToolCount(), 0);
}

// The swiped ball goes; the other lifts off from the cell, and two more follow half a second
// apart, 0.8 s from column 7 on, hitting nothing as they lift off. Nine minis land.
TEST_F(ToolComboTest, TwoMagicBallsReleaseThreeBallsOneAfterAnother) {
    struct Case {
        Cell at;
        float secondsBetweenBalls;
    };
    for (const Case& c : {Case{{2, 4}, 0.5f}, Case{{8, 4}, 0.8f}}) {
        SCOPED_TRACE(c.at.first);
        const auto [x, y] = c.at;
        Load(With(With(OpenBoard(), x - 1, y, "A"), x, y, "A"));
        // Balls are told apart by their objects, not their addresses: the swiped ball's memory
        // may hold a ball made after it.
        const int swiped = ToolAt(x - 1, y).GetInstanceID();
        const int other = ToolAt(x, y).GetInstanceID();
        struct Balls {
            std::vector<std::pair<int, float>> started;
            void Started(const ToolStartedDetonatingEventArgs& args) {
                if (const auto* ball = dynamic_cast<const MagicBall*>(args.tool.Get()))
                    started.emplace_back(ball->GetInstanceID(), engine::Time::time());
            }
        } balls;
        EventManager::OnToolStartedDetonating.Subscribe(&balls, &Balls::Started);
        MiniArrivals minis;
        testing::DetonationRecord record;
        SwipeOnto({x - 1, y}, c.at);
        engine.StepFrames(8, FrameSeconds);
        // Only the second ball hits at lift-off: its four straight neighbours.
        std::set<Cell> liftOff;
        for (const auto& [cell, hits] : record.damagedCells)
            liftOff.insert(cell);
        const bool settled = StepUntilStill(*board, 1500);
        EventManager::OnToolStartedDetonating.Unsubscribe(&balls, &Balls::Started);
        ASSERT_TRUE(settled);

        EXPECT_EQ(liftOff, CellsWhere([&](int cx, int cy) {
                      return std::abs(cx - x) + std::abs(cy - y) == 1;
                  }));
        ASSERT_EQ(balls.started.size(), 3u);
        EXPECT_EQ(balls.started[0].first, other) << "the other ball lifts off first";
        for (const auto& [ball, time] : balls.started)
            EXPECT_NE(ball, swiped);
        for (std::size_t i = 1; i < balls.started.size(); ++i)
            EXPECT_NEAR(balls.started[i].second - balls.started[i - 1].second,
                        c.secondsBetweenBalls, 1.5f * FrameSeconds);
        EXPECT_EQ(minis.arrivals.size(), 3u * MagicBall::MagicBallJrCount);
        EXPECT_TRUE(LockedCells().empty());
        EXPECT_EQ(Grid().ToolCount(), 0);
        engine::Destroy(board->gameObject());
        engine.StepFrames(1, FrameSeconds);
    }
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
