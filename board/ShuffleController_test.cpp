#include "board/ShuffleController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "board/BoardEventLog.h"
#include "board/testing/BoardSceneTest.h"
#include "core/events/EventManager.h"
#include "level/GameStateController.h"
#include "tools/ToolKinds.h"

namespace glimvale::testing {
namespace {

using Constants::ItemColor;
using Constants::ItemType;

class ShuffleTest : public BoardSceneTest {
protected:
    ShuffleTest() : BoardSceneTest(TemplatesMadeInCode, 11) {
        AddTemplate<Spinner>(ItemType::Spinner).color = ItemColor::Tool;
    }

    // Loads the picture (S: a spinner), lets it settle, then makes it fall and settle again
    // with touch on, as after a move; the log holds what that raised.
    void LoadAndSettle(std::string_view picture) {
        log.Stop();
        log.Clear();
        LoadBoard(MakeLevel(PictureRows(picture), {{"S", Cell("Fillable", "Spinner")}}));
        ASSERT_GE(StepUntilStill(), 0);
        log.Start();
        States().SetBoardStateFalling();
        ASSERT_TRUE(StepUntilStill(*board, 200)) << "the board never turned still";
    }

    int FrameOf(const std::string& name) const {
        for (const BoardEventLog::Entry& entry : log.Entries())
            if (entry.name == name)
                return entry.frame;
        return -1;
    }

    std::map<ItemColor, int> ColourCounts() const {
        std::map<ItemColor, int> counts;
        for (const Piece* piece : Grid().PieceIterate())
            ++counts[piece->color];
        return counts;
    }

    // Every playing tile holds one item, placed where the tile is, and stands where it is.
    void ExpectSettledGrid() const {
        for (const Tile* tile : Grid().GetAllInsideBorderTiles()) {
            const Item* mid = tile->GetItemAtOrder(Constants::ItemOrder::Mid);
            ASSERT_NE(mid, nullptr) << tile->name();
            EXPECT_TRUE(tile->MidgroundQueueIsEmpty()) << tile->name();
            EXPECT_EQ(mid->xIndex, tile->xIndex) << tile->name();
            EXPECT_EQ(mid->yIndex, tile->yIndex) << tile->name();
            EXPECT_FLOAT_EQ(mid->transform().position().x, tile->transform().position().x);
            EXPECT_FLOAT_EQ(mid->transform().position().y, tile->transform().position().y);
            EXPECT_FALSE(tile->IsLocked()) << tile->name();
        }
    }

    BoardEventLog log;
};

// No three of a colour touch (eight-neighbourhood): two blue, two green, two red, one each of
// the others.
constexpr const char* DeadBoard = R"(
    r g b
    b y o
    r g p)";

TEST_F(ShuffleTest, ADeadBoardIsShuffledIntoOneWithAMoveKeepingItsPieces) {
    LoadAndSettle(DeadBoard);
    ASSERT_GE(FrameOf("ShuffleMovementStarted"), 0);
    EXPECT_EQ(Grid().GetAvailablePieceCount(), 9);
    ExpectSettledGrid();
    EXPECT_EQ(FindLink(Grid(), 3).size(), 3u);
    EXPECT_TRUE(board->GameStateController()->IsTouchEnabled());
    EXPECT_FALSE(board->HasWorkInProgress());
    // The board's own counts follow the recolouring.
    for (const auto& [colour, count] : ColourCounts())
        EXPECT_EQ(board->CurrentPieceCount(Constants::ItemColor2PieceType.At(colour)), count);
}

TEST_F(ShuffleTest, TheShuffleGathersThreeOfTheTopColourAndRecoloursOnlyWhatItMust) {
    struct Case {
        const char* name;
        const char* picture;
        bool shuffled;
        std::map<ItemColor, int> countsAfter;  // empty: as before
    };
    const Case cases[] = {
        {"a playable board", "r r / r g", false, {}},
        {"a tool that keeps the board playable", "r g / B b", false, {}},
        // The spinner and the red stand first in board order; the red and the yellow turn blue.
        {"a spinner does not keep it playable", "r g b / S y o", true,
         {{ItemColor::Blue, 3}, {ItemColor::Green, 1}, {ItemColor::Orange, 1}}},
        // One of the top colour (blue comes first among equal counts): the first two others
        // in board order (the purple and the red of the left column) turn blue.
        {"one of the top colour", "r g b / p y o", true,
         {{ItemColor::Blue, 3}, {ItemColor::Green, 1}, {ItemColor::Yellow, 1},
          {ItemColor::Orange, 1}}},
        {"three of the top colour", "b g b g b / r y r y r", true, {}},
        {"two of the top colour", DeadBoard, true,
         {{ItemColor::Blue, 3}, {ItemColor::Green, 2}, {ItemColor::Red, 1}, {ItemColor::Yellow, 1},
          {ItemColor::Orange, 1}, {ItemColor::Purple, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (board)
            engine::DestroyImmediate(board->gameObject());
        LoadAndSettle(c.picture);
        if (HasFatalFailure())
            return;
        const std::map<ItemColor, int> before = ColourCounts();
        EXPECT_EQ(FrameOf("ShuffleMovementStarted") >= 0, c.shuffled);
        EXPECT_EQ(FrameOf("DisableTouch") >= 0, c.shuffled);
        if (!c.shuffled)
            continue;
        ExpectSettledGrid();
        const std::map<ItemColor, int> after = ColourCounts();
        EXPECT_EQ(after, c.countsAfter.empty() ? before : c.countsAfter);
        EXPECT_EQ(FindLink(Grid(), 3, ItemColor::Blue).size(), 3u);

        // Touch is off for the 0.25 s wait and the 0.75 s move, falls for the move only; each
        // wait ends in the first frame that reaches it.
        const int off = FrameOf("DisableTouch");
        const float toMove = (FrameOf("ShuffleMovementStarted") - off) * FrameSeconds;
        const float toOn = (FrameOf("EnableTouch") - off) * FrameSeconds;
        const float wait = ShuffleController::WaitBeforeShuffleInSeconds;
        const float total = wait + ShuffleController::ShuffleAnimTimeInSeconds;
        EXPECT_GE(toMove, wait - 1e-4f);
        EXPECT_LE(toMove, wait + 3 * FrameSeconds);
        EXPECT_GE(toOn, total - 1e-4f);
        EXPECT_LE(toOn, total + 4 * FrameSeconds);
        EXPECT_EQ(FrameOf("ShuffleMovementEnded"), FrameOf("EnableTouch"));
    }
}

TEST_F(ShuffleTest, ADeadBoardWithoutThreeTouchingPiecesStaysStillWithTouchOn) {
    LoadAndSettle(R"(
        r . g
        . . .
        g . r)");
    const std::vector<std::string> shuffleEvents{"DisableTouch",       "DisableDebugHammer",
                                                 "EnableTouch",        "EnableDebugHammer",
                                                 "ShuffleMovementEnded"};
    std::vector<std::string> raised = log.Names();
    std::erase_if(raised, [&](const std::string& name) {
        return std::find(shuffleEvents.begin(), shuffleEvents.end(), name) == shuffleEvents.end();
    });
    EXPECT_EQ(raised, shuffleEvents);
    // Nothing moved (the bottom row is the last of the picture).
    EXPECT_EQ(At(0, 0).GetTopDown()->itemType, ItemType::GreenPiece);
    EXPECT_EQ(At(2, 0).GetTopDown()->itemType, ItemType::RedPiece);
    EXPECT_EQ(At(0, 2).GetTopDown()->itemType, ItemType::RedPiece);
    EXPECT_TRUE(board->GameStateController()->IsTouchEnabled());
    EXPECT_TRUE(States().IsBoardStateStill());
}

TEST_F(ShuffleTest, NoShuffleRunsWhileTouchIsOff) {
    LoadBoard(DeadBoard);
    ASSERT_GE(StepUntilStill(), 0);
    log.Start();
    EventManager::DisableTouch();
    States().SetBoardStateFalling();
    ASSERT_TRUE(StepUntilStill(*board, 200));
    EXPECT_EQ(FrameOf("ShuffleMovementStarted"), -1);
}

}  // namespace
}  // namespace glimvale::testing
