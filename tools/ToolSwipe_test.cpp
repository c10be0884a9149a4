// Swiped tools: what the target tile decides (detonate there, come back), two tools meeting
// (handed to the combo handler, or going off one after the other without one), and a meeting
// with a tool that is already on its way.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/BoardEventLog.h"
#include "board/Tile.h"
#include "items/states/BasicItemStates.h"
#include "platform/engine/Transform.h"
#include "tools/IToolComboHandler.h"
#include "tools/Spinner.h"
#include "tools/ToolKinds.h"
#include "tools/ToolManagerComponent.h"
#include "tools/states/ToolStates.h"
#include "tools/testing/ToolBoardTest.h"

namespace glimvale {
namespace {

using ToolSwipeTest = testing::ToolBoardTest;

// A bomb at (2, 1) under a wall of statues (back-layer blockers that hold what lies above),
// with grass alone to its left, an empty cell to its right, a piece below it and a crate (a
// mid-layer blocker) above it; nothing refills the row.
std::shared_ptr<const LevelFormat> WalledBomb() {
    // The strings run from the top row down, so the third is y = 1 and its third symbol, B, is the
    // bomb at (2, 1). The legend adds two symbols: w for a cell with only grass and C for the
    // crate.
    const nlohmann::json legend = {{"w", {{"type", "Fillable"}, {"background", "Grass"}}},
                                   {"C", testing::Cell("Fillable", "NeutralWoodCrate")}};
    return testing::MakeLevel({"^ ^ ^ ^ ^ ^ ^", "# # C # # # #", "* w B - # * *", "* * r * * * *"},
                              legend);
}

// The target's name becomes the test's name, and dx and dy lead from the bomb's cell (2, 1) to the
// tile it is swiped onto.
struct SwipeCase {
    const char* target;
    int dx, dy;
    bool detonatesThere;
};

class SwipeTargetTest : public ToolSwipeTest, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(SwipeTargetTest, TheTargetTileDecidesWhetherTheToolGoesOffThereOrComesBack) {
    const SwipeCase& row = GetParam();
    Board& loaded = LoadBoard(WalledBomb());
    // The board has to be at rest before the swipe, so that the log and the final checks show only
    // what the swipe caused.
    ASSERT_TRUE(StepUntilStill(loaded, 600));
    Tool& bomb = ToolAt(2, 1);
    BoardEventLog log;
    log.Start();
    bomb.SwipeToTile(At(2, 1), At(2 + row.dx, 1 + row.dy));
    ASSERT_TRUE(StepUntilStill(loaded, 600));

    const std::vector<std::string> detonations = log.Trace({"ToolStartedDetonating"});
    if (row.detonatesThere) {
        // The event must name the target cell, not the cell the bomb left: for the piece below,
        // with dx 0 and dy -1, that is "Bomb at 2,0".
        const std::string there =
            "Bomb at " + std::to_string(2 + row.dx) + "," + std::to_string(1 + row.dy);
        EXPECT_EQ(detonations, std::vector<std::string>{"ToolStartedDetonating(" + there + ")"});
        EXPECT_EQ(Grid().ToolCount(), 0);
    } else {
        EXPECT_TRUE(detonations.empty());
        // A returned bomb is the same object, still on its tile, at rest and exactly on the cell's
        // centre. Only this branch looks at the bomb again, since in the other one it has gone
        // off.
        EXPECT_EQ(At(2, 1).GetTopDown(), &bomb);
        EXPECT_TRUE(bomb.CurrentStateIs<StateItemStill>());
        EXPECT_EQ(bomb.transform().position(), engine::Vector3(2.0f, 1.0f, 0.0f));
    }
    // Both outcomes must release whatever the swipe locked; a cell left locked would stay out of
    // play.
    EXPECT_TRUE(LockedCells().empty());
}

INSTANTIATE_TEST_SUITE_P(Targets, SwipeTargetTest,
                         ::testing::Values(SwipeCase{"a piece", 0, -1, true},
                                           SwipeCase{"an empty tile", 1, 0, true},
                                           SwipeCase{"grass alone", -1, 0, true},
                                           SwipeCase{"a blocker in the mid layer", 0, 1, false}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name, so the spaces are dropped: "a piece" becomes
                             // "apiece". The names must also stay distinct.
                             std::string name = info.param.target;
                             std::erase(name, ' ');
                             return name;
                         });

TEST_F(ToolSwipeTest, ASwipeOffTheBoardSendsTheToolTowardsThePointerAndBack) {
    Load(With(OpenBoard(), 0, 4, "B"));
    Tool& bomb = ToolAt(0, 4);
    // The pointer is one cell to the left of column 0, where there is no tile, so the swipe is
    // given a position instead of a target tile.
    bomb.SwipeToPosition(At(0, 4), engine::Vector3(-1.0f, 4.0f, 0.0f));
    // Three frames are enough to catch the bomb on its way out, before it has returned.
    engine.StepFrames(3, FrameSeconds);
    EXPECT_LT(bomb.transform().position().x, 0.0f) << "it leaves its tile on the way";
    ASSERT_TRUE(StepUntilStill(*board, 600));
    EXPECT_EQ(At(0, 4).GetTopDown(), &bomb);
    EXPECT_TRUE(bomb.CurrentStateIs<StateItemStill>());
    EXPECT_EQ(bomb.transform().position(), engine::Vector3(0.0f, 4.0f, 0.0f));
}

TEST_F(ToolSwipeTest, ASpinnerSwipedOntoAPieceTakesItsColourFirst) {
    Load(With(With(OpenBoard(), 4, 4, "S"), 5, 4, "y"));
    auto& spinner = dynamic_cast<Spinner&>(ToolAt(4, 4));
    spinner.SwipeToTile(At(4, 4), At(5, 4));
    // No frame is stepped after the swipe, so the colour must be chosen within the call itself.
    // The assertion also guards front(), which needs a vector that isn't empty.
    ASSERT_FALSE(spinner.SelectedPieceColors().empty());
    EXPECT_EQ(spinner.SelectedPieceColors().front(), Constants::ItemType::YellowPiece);
    EXPECT_TRUE(StepUntilStill(*board, 900));
    EXPECT_TRUE(LockedCells().empty());
}

// --- Meetings ------------------------------------------------------------------------------

// A horizontal rocket at (4, 4) beside a bomb.
class MeetingToolsTest : public ToolSwipeTest {
protected:
    // The pointers are looked up once the board is loaded and serve as identities later: the tests
    // compare them with what the handler receives.
    void SetUp() override {
        Load(With(With(OpenBoard(), 4, 4, "H"), 5, 4, "B"));
        swiped = &ToolAt(4, 4);
        other = &ToolAt(5, 4);
    }
    Tool* swiped = nullptr;
    Tool* other = nullptr;
};

TEST_F(MeetingToolsTest, WithoutAComboHandlerTheToolsGoOffOneAfterTheOtherTheSwipedOneFirst) {
    // Takes away the handler that was bound when the component woke, which leaves the fallback of
    // two separate detonations.
    board->ToolManager()->SetComboHandler(nullptr);
    BoardEventLog log;
    log.Start();
    swiped->SwipeToTile(At(4, 4), At(5, 4));
    ASSERT_TRUE(StepUntilStill(*board, 900));
    // Both tools are reported at (5, 4): the meeting is announced once the swiped rocket has
    // reached the bomb's tile.
    EXPECT_EQ(log.Trace({"ComboCreated"}),
              std::vector<std::string>{"ComboCreated(RocketHorizontal at 5,4 onto Bomb at 5,4)"});
    // The order of the four entries matters: the bomb starts only after the rocket has finished,
    // so the two detonations never overlap.
    EXPECT_EQ(log.Trace({"ToolStartedDetonating", "ToolDetonationFinished"}),
              (std::vector<std::string>{"ToolStartedDetonating(RocketHorizontal at 5,4)",
                                        "ToolDetonationFinished(RocketHorizontal at 5,4)",
                                        "ToolStartedDetonating(Bomb at 5,4)",
                                        "ToolDetonationFinished(Bomb at 5,4)"}));
    EXPECT_TRUE(LockedCells().empty());
    EXPECT_EQ(Grid().ToolCount(), 0);
}

// Takes both tools over in the combo state, then removes them.
class RecordingComboHandler final : public IToolComboHandler {
public:
    // The states are recorded as a flag at the time of the call, because the handler itself moves
    // both tools on to another state a frame later.
    struct Call {
        engine::Ref<Tool> swiped, other;
        engine::Vector2Int cell;
        bool bothInCombo = false;
    };
    // The tool manager takes ownership of the handler, so the calls are written to a vector that
    // the test keeps and can read afterwards.
    explicit RecordingComboHandler(std::vector<Call>& calls) : _calls(calls) {}

    engine::Routine ProcessComboRoutine(engine::Ref<Tool> swiped, engine::Ref<Tool> other,
                                        engine::Vector2Int cell) override {
        _calls.push_back({swiped, other, cell,
                          swiped->CurrentStateIs<StateToolCombo>() &&
                              other->CurrentStateIs<StateToolCombo>()});
        co_await engine::NextFrame{};
        // Either tool may be gone after the frame's wait, so each reference is resolved again and
        // tested before use.
        for (Tool* tool : {swiped.Get(), other.Get()})
            if (tool)
                tool->ChangeState<StateItemDestroy>();
    }

private:
    std::vector<Call>& _calls;
};

TEST_F(MeetingToolsTest, AMeetingHandsBothToolsToTheBoundComboHandler) {
    std::vector<RecordingComboHandler::Call> calls;
    board->ToolManager()->SetComboHandler(std::make_unique<RecordingComboHandler>(calls));
    BoardEventLog log;
    log.Start();
    swiped->SwipeToTile(At(4, 4), At(5, 4));
    // One frame is too short for the rocket to cross to the next cell, so a call by now would mean
    // that the meeting was announced before the arrival.
    engine.StepFrames(1, FrameSeconds);
    EXPECT_TRUE(calls.empty()) << "the swiped tool takes a moment to get there";
    ASSERT_TRUE(StepUntilStill(*board, 900));

    // Exactly one call is expected, and the assertion stops the test before calls[0] is read if
    // there was none.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].swiped.Get(), swiped);
    EXPECT_EQ(calls[0].other.Get(), other);
    EXPECT_EQ(calls[0].cell, engine::Vector2Int(5, 4));
    EXPECT_TRUE(calls[0].bothInCombo);
    EXPECT_TRUE(swiped->isUsedInCombo && other->isUsedInCombo);
    // The handler destroys the tools without setting them off, so a detonation in the log would
    // mean that the fallback ran as well.
    EXPECT_TRUE(log.Trace({"ToolStartedDetonating"}).empty());
    EXPECT_EQ(Grid().ToolCount(), 0);
    EXPECT_TRUE(LockedCells().empty());
    // The swiped tool left its tile, which has been refilled.
    EXPECT_NE(dynamic_cast<Piece*>(At(4, 4).GetTopDown()), nullptr);
}

TEST_F(MeetingToolsTest, ASwipeOntoAToolAlreadyGoingOffComesBackAndTheBoardComesToRest) {
    // The bomb must already be going off when the swipe begins; otherwise this would be an
    // ordinary meeting of two tools.
    SetOff(*other);
    swiped->SwipeToTile(At(4, 4), At(5, 4));
    // The decision to come back is taken within the swipe call, before a frame has passed. What
    // becomes of the rocket afterwards is left open; the test asks only that the board comes to
    // rest with no cell locked.
    EXPECT_TRUE(swiped->CurrentStateIs<StateToolSwipingForReturn>());
    ASSERT_TRUE(StepUntilStill(*board, 900));
    EXPECT_TRUE(LockedCells().empty());
}

}  // namespace
}  // namespace glimvale
