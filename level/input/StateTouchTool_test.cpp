// A finger on a tool, through the touch gate and the touch states: a tap sets the tool off, a
// swipe along an axis sends it into the neighbouring cell, a drag off the board sends it there
// and back, each spending a move or not as the target says, and the gate's blocks obeyed.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "board/BoardEventLog.h"
#include "board/Tile.h"
#include "items/states/BasicItemStates.h"
#include "level/GameStateController.h"
#include "level/input/PointerDriver.h"
#include "level/input/StateTouchTool.h"
#include "level/input/TouchStateController.h"
#include "tools/states/ToolStates.h"
#include "tools/testing/ToolBoardTest.h"

namespace glimvale {
namespace {

// Plays a whole board frame by frame: the pointer supplies the input, the engine steps, and the
// log keeps the events that the tests count. Tile centres lie on whole world units, so a press at
// {4.0f, 4.0f} lands in the middle of cell (4, 4).
class StateTouchToolTest : public testing::ToolBoardTest {
protected:
    // A bomb at (4, 4) among pieces, and what lies beside it on the right.
    void LoadBombBeside(const std::string& rightKey = "*") {
        Load(With(With(OpenBoard(), 4, 4, "B"), 5, 4, rightKey));
        ASSERT_TRUE(board->GameStateController()->IsTouchEnabled());
        bomb = &ToolAt(4, 4);
        // Started after the load, so that MovesSpent counts only what the test's own input causes.
        log.Start();
    }
    void Step() {
        // The input has to be in place before the engine steps, or the states would read the
        // previous pointer in this frame.
        pointer.FeedNextFrame();
        engine.StepFrames(1, FrameSeconds);
    }
    // Puts the finger down at `at`, or moves it there when it is down, for a frame.
    void Press(engine::Vector2 at) {
        pointer.Press(at);
        Step();
    }
    // A lifted touch still shows for its last frame.
    void Release() {
        // The second step is the frame in which the touch states find nothing pressed and act on
        // the release.
        pointer.Release();
        Step();
        Step();
    }
    std::size_t MovesSpent() const { return log.Trace({"MoveSpent"}).size(); }
    TouchStateController& Touch() const { return *board->TouchStateController(); }

    PointerDriver pointer;
    BoardEventLog log;
    Tool* bomb = nullptr;
};

// --- Taps ----------------------------------------------------------------------------------

TEST_F(StateTouchToolTest, AReleaseOnTheToolSetsItOffAndSpendsAMove) {
    LoadBombBeside();
    Press({4.0f, 4.0f});
    EXPECT_TRUE(Touch().CurrentStateIs<StateTouchTool>());
    // About 0.14 units from the start, under the swipe threshold of 0.3 and still on the tool's
    // tile, so the press stays a tap.
    Press({4.1f, 4.1f});
    Release();
    EXPECT_TRUE(bomb->CurrentStateIs<StateToolDetonating>());
    EXPECT_EQ(MovesSpent(), 1u);
    EXPECT_TRUE(Touch().CurrentStateIs<StateTouchDefault>());
    EXPECT_TRUE(StepUntilStill(*board, 900));
}

TEST_F(StateTouchToolTest, ATapDoesNothingWhenTapsAreBlockedOrTheToolIsAlreadyOnItsWay) {
    LoadBombBeside();
    board->GameStateController()->DisableTap();
    Press({4.0f, 4.0f});
    Release();
    EXPECT_TRUE(bomb->CurrentStateIs<StateItemStill>());
    // Taps are allowed again, so the second half depends on the tool's state alone.
    board->GameStateController()->EnableTap();

    Press({4.0f, 4.0f});
    // Sent off directly rather than by a drag, which leaves the touch state in StateTouchTool. The
    // release then meets the right tile and an open gate, and only the tool's own state holds the
    // tap back.
    bomb->SwipeToPosition(At(4, 4), engine::Vector3(4.0f, 5.0f, 0.0f));
    Release();
    EXPECT_FALSE(bomb->CurrentStateIs<StateToolDetonating>());
    EXPECT_EQ(MovesSpent(), 0u);
    EXPECT_TRUE(Touch().CurrentStateIs<StateTouchDefault>());
}

// --- Swipes --------------------------------------------------------------------------------

struct DragCase {
    // Length in world units; the angle runs counter-clockwise from the right, as atan2 measures it
    // in GetSnappedDirection.
    float length, degrees;
    int dx, dy;  // the cell swiped into; 0, 0 for no swipe
};

class ToolDragTest : public StateTouchToolTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(ToolDragTest, AFingerMovedFarEnoughAlongAnAxisSwipesTheToolIntoTheNextCell) {
    const DragCase& row = GetParam();
    LoadBombBeside();
    const float radians = row.degrees * std::numbers::pi_v<float> / 180.0f;
    Press({4.0f, 4.0f});
    // The row becomes an offset from the press: length 0.5 at 90 degrees moves the finger to about
    // {4.0, 4.5}, straight up.
    Press({4.0f + row.length * std::cos(radians), 4.0f + row.length * std::sin(radians)});
    if (row.dx == 0 && row.dy == 0) {
        EXPECT_TRUE(bomb->CurrentStateIs<StateItemStill>());
        EXPECT_TRUE(Touch().CurrentStateIs<StateTouchTool>()) << "the press goes on";
        EXPECT_EQ(MovesSpent(), 0u);
        return;
    }
    EXPECT_EQ(bomb->targetTileForSwipe.Get(), &At(4 + row.dx, 4 + row.dy));
    EXPECT_TRUE(bomb->CurrentStateIs<StateToolSwipingForDetonate>());
    EXPECT_EQ(MovesSpent(), 1u);
    EXPECT_TRUE(Touch().CurrentStateIs<StateTouchNotReleased>());
    // Until this lift the state stays StateTouchNotReleased, so the finger that is still down
    // cannot begin a second swipe.
    Release();
    EXPECT_TRUE(Touch().CurrentStateIs<StateTouchDefault>());
    EXPECT_TRUE(StepUntilStill(*board, 900));
}

// 0.29 and 0.31 lie on either side of the distance threshold of 0.3, and 20 and 30 degrees on
// either side of the angle threshold of 22.5. 180 tests left at the wrap of the angle, -95 a
// downward swipe five degrees off its axis, and -135 the middle of a diagonal sector.
INSTANTIATE_TEST_SUITE_P(Drags, ToolDragTest,
                         ::testing::Values(DragCase{0.29f, 0.0f, 0, 0}, DragCase{0.31f, 0.0f, 1, 0},
                                           DragCase{0.5f, 20.0f, 1, 0}, DragCase{0.5f, 30.0f, 0, 0},
                                           DragCase{0.5f, 90.0f, 0, 1},
                                           DragCase{0.5f, 180.0f, -1, 0},
                                           DragCase{0.5f, -95.0f, 0, -1},
                                           DragCase{0.5f, -135.0f, 0, 0}));

struct SwipeMoveCase {
    const char* rightKey;
    std::size_t movesSpent;
};

class SwipeMoveTest : public StateTouchToolTest,
                      public ::testing::WithParamInterface<SwipeMoveCase> {};

TEST_P(SwipeMoveTest, ASwipeSpendsAMoveUnlessItMeetsABlocker) {
    LoadBombBeside(GetParam().rightKey);
    Press({4.0f, 4.0f});
    // Half a unit straight right passes both thresholds, so each row swipes into (5, 4) and only
    // the content of that cell differs.
    Press({4.5f, 4.0f});
    EXPECT_EQ(bomb->targetTileForSwipe.Get(), &At(5, 4));
    EXPECT_EQ(MovesSpent(), GetParam().movesSpent);
    Release();
    EXPECT_TRUE(StepUntilStill(*board, 900));
    // A lock left behind would keep its cell out of play, since IsTileTouchable refuses locked
    // tiles.
    EXPECT_TRUE(LockedCells().empty());
}

// The target cell holds a piece, then a tool, then a blocker; only the blocker leaves the move
// unspent.
INSTANTIATE_TEST_SUITE_P(Targets, SwipeMoveTest,
                         ::testing::Values(SwipeMoveCase{"*", 1}, SwipeMoveCase{"B", 1},
                                           SwipeMoveCase{"C", 0}));

TEST_F(StateTouchToolTest, NoSwipeOntoALockedTileOrWhileSwipesAreBlocked) {
    LoadBombBeside();
    // It is the target's lock that refuses the swipe, not one on the tool's own tile. The refusal
    // leaves the press in StateTouchTool, so the finger could still pick another direction.
    At(5, 4).LockTile();
    Press({4.0f, 4.0f});
    Press({4.6f, 4.0f});
    EXPECT_TRUE(bomb->CurrentStateIs<StateItemStill>());
    EXPECT_TRUE(Touch().CurrentStateIs<StateTouchTool>());
    Release();
    At(5, 4).ReleaseLock();

    board->GameStateController()->DisableSwipe();
    Press({4.0f, 4.0f});
    Press({4.6f, 4.0f});
    // Ends on the centre of (5, 4), so the last touched tile is no longer the tool's and the lift
    // cannot count as a tap.
    Press({5.0f, 4.0f});
    EXPECT_TRUE(bomb->CurrentStateIs<StateItemStill>());
    Release();
    EXPECT_TRUE(bomb->CurrentStateIs<StateItemStill>()) << "released elsewhere: no tap either";
    EXPECT_EQ(MovesSpent(), 0u);
}

TEST_F(StateTouchToolTest, ADragOffTheBoardSendsTheToolThereAndBackWithoutSpendingAMove) {
    // With the bomb in column 0 a swipe to the left aims at x = -1. IsInsideBorder refuses that
    // cell, and as the pointer is over no tile the drag becomes the return trip.
    Load(With(OpenBoard(), 0, 4, "B"));
    bomb = &ToolAt(0, 4);
    log.Start();
    Press({0.0f, 4.0f});
    Press({-1.2f, 4.1f});
    EXPECT_TRUE(bomb->CurrentStateIs<StateToolSwipingForReturn>());
    EXPECT_EQ(bomb->targetPositionForSwipe, engine::Vector3(-1.0f, 4.0f, 0.0f));
    EXPECT_TRUE(Touch().CurrentStateIs<StateTouchNotReleased>());
    Release();
    EXPECT_TRUE(StepUntilStill(*board, 600));
    // The tool has to come to rest again after the trip, neither detonated nor stuck in its
    // swiping state.
    EXPECT_TRUE(bomb->CurrentStateIs<StateItemStill>());
    EXPECT_EQ(MovesSpent(), 0u);
}

}  // namespace
}  // namespace glimvale
