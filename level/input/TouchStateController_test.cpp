/*
 * Drives a loaded level with a simulated finger and checks what the touch states make of it: the
 * linked tiles, the current state, the moves left and the logged board events. Each test loads a
 * picture, waits for the board to settle and then draws with one pointer position per frame, so
 * the length of a path is also its number of frames. The event log starts only once the board is
 * still, so counts hold nothing from the loading. Tests that look at the pieces after a release
 * step until the board is still again.
 */
#include "level/input/TouchStateController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "board/ItemHandlerComponent.h"
#include "board/Board.h"
#include "board/BoardEventLog.h"
#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "board/testing/BoardSceneTest.h"
#include "core/events/EventManager.h"
#include "items/Piece.h"
#include "level/GameStateController.h"
#include "level/LevelManagerComponent.h"
#include "level/input/PointerDriver.h"
#include "level/input/StateTouchPiece.h"
#include "platform/presentation/Canvas.h"
#include "platform/presentation/Image.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "tools/Tool.h"

namespace glimvale {
namespace {

using Constants::ItemType;
using engine::Vector2;
using engine::Vector2Int;
using Cells = std::vector<Vector2Int>;

// A level drawn as a picture, with a task the board cannot finish so the level runs on, and a
// finger that draws on it one frame per step.
class TouchInputTest : public testing::BoardSceneTest {
protected:
    // Replaces the board and the pointer, and returns once the board has settled and takes
    // touches. The checks are EXPECT because gtest's ASSERT can only be used in functions that
    // return void.
    Board& Load(std::string_view picture, PointerDevice device = PointerDevice::Touch) {
        pointer = PointerDriver(device);
        // One board at a time.
        if (board)
            engine::DestroyImmediate(board->gameObject());
        Board& loaded = LoadBoard(EndlessLevel(picture));
        EXPECT_TRUE(StepUntilStill(loaded, 200));
        EXPECT_TRUE(loaded.GameStateController()->IsTouchEnabled());
        // Emptied for each load, so a test that loads in a loop counts every case from zero.
        log.Clear();
        log.Start();
        return loaded;
    }

    // The pointer is fed ahead of each engine frame, so a position set by the test is there for
    // the very next frame.
    void Step(int frames = 1) {
        for (int frame = 0; frame < frames; ++frame) {
            pointer.FeedNextFrame();
            engine.StepFrames(1, FrameSeconds);
        }
    }
    // A cell is one world unit wide and its index is its position: cell (2, 0) lies at (2.0, 0.0),
    // and (-3.0, 0.0) is off the grid.
    static Vector2 WorldOf(Vector2Int cell) {
        return {static_cast<float>(cell.x), static_cast<float>(cell.y)};
    }
    // Presses on the first cell and drags through the others, a frame each, and holds.
    void Draw(const Cells& path) {
        // The path needs at least one cell, since front() of an empty vector is undefined.
        pointer.Press(WorldOf(path.front()));
        Step();
        // A cell named twice in a row holds the finger there for another frame, which gives the
        // link time to take one more tile.
        for (std::size_t index = 1; index < path.size(); ++index) {
            pointer.DragTo(WorldOf(path[index]));
            Step();
        }
    }
    // Lifting only changes the driver; the two frames let the touch states see it. The board may
    // need longer to play out the link.
    void Release() {
        pointer.Release();
        Step(2);
    }

    TouchStateController& Touch() const { return *board->TouchStateController(); }
    // In link order, so comparisons also check the order in which tiles were taken. It asks the
    // piece state whichever state is current, which lets tests check that a cancelled link was
    // emptied.
    Cells Linked() const {
        Cells cells;
        for (const engine::Ref<Tile>& tile : Touch().State<StateTouchPiece>().LinkedTiles())
            cells.push_back({tile->xIndex, tile->yIndex});
        return cells;
    }
    // Counts down: a played link leaves one fewer.
    int Moves() const { return board->LevelManager()->MoveCount(); }
    int Count(std::string_view name) const {
        const std::vector<std::string> names = log.Names();
        return static_cast<int>(std::count(names.begin(), names.end(), name));
    }

    PointerDriver pointer;
    BoardEventLog log;
};

// The link must equal `linked` while the finger is still down, before the release plays or cancels
// it.
struct DragCase {
    std::string_view name;
    std::string_view picture;  // top row first; cell (x, y) counts rows from the bottom
    Cells path;
    Cells linked;
};

TEST_F(TouchInputTest, DraggingTakesAdjacentPiecesOfTheLinkColourOneTileAFrame) {
    // A jump of two cells shows the limit of one tile a frame: for {0, 0}, {2, 2}, {2, 2} the
    // first frame at (2, 2) takes the middle tile (1, 1) and the second takes (2, 2). In "r b r"
    // the blue piece lies between, so (2, 0) is never adjacent to the link. Going back onto the
    // tile before the last drops the last one, while going back onto an older tile changes
    // nothing.
    const DragCase cases[] = {
        {"a straight step", "r r", {{0, 0}, {1, 0}}, {{0, 0}, {1, 0}}},
        {"a diagonal step", "b r / r b", {{0, 0}, {1, 1}}, {{0, 0}, {1, 1}}},
        {"a diagonal step between pieces of the link colour", "r r / r r", {{0, 0}, {1, 1}},
         {{0, 0}, {1, 1}}},
        {"a diagonal step up and left", "r r / r r", {{1, 0}, {0, 1}}, {{1, 0}, {0, 1}}},
        {"a diagonal step down and left", "r r / r r", {{1, 1}, {0, 0}}, {{1, 1}, {0, 0}}},
        {"a diagonal step down and right", "r r / r r", {{0, 1}, {1, 0}}, {{0, 1}, {1, 0}}},
        {"a straight step beside a widened diagonal neighbour",
         "r r / r r",
         {{1, 1}, {1, 0}, {0, 0}},
         {{1, 1}, {1, 0}, {0, 0}}},
        {"a sideways step beside a widened diagonal neighbour",
         "r r / r r",
         {{1, 1}, {0, 1}, {0, 0}},
         {{1, 1}, {0, 1}, {0, 0}}},
        {"two cells at once across another colour", "r b r", {{0, 0}, {2, 0}}, {{0, 0}}},
        // The line runs through the corners the middle tile shares with the others.
        {"two cells at once diagonally", "b b r / b r b / r b b", {{0, 0}, {2, 2}, {2, 2}},
         {{0, 0}, {1, 1}, {2, 2}}},
        {"two cells at once diagonally through the colour", "r r r / r r r / r r r",
         {{0, 0}, {2, 2}, {2, 2}}, {{0, 0}, {1, 1}, {2, 2}}},
        {"two cells at once along the colour go one a frame",
         "r r r",
         {{0, 0}, {2, 0}, {2, 0}},
         {{0, 0}, {1, 0}, {2, 0}}},
        {"back onto the tile before the last", "r r r", {{0, 0}, {1, 0}, {2, 0}, {1, 0}},
         {{0, 0}, {1, 0}}},
        {"back onto an older tile of the link",
         "r r / r r",
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}},
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {"another colour", "r g", {{0, 0}, {1, 0}}, {{0, 0}}},
        {"a blocker", "r #", {{0, 0}, {1, 0}}, {{0, 0}}},
        {"a tool", "r B", {{0, 0}, {1, 0}}, {{0, 0}}},
    };
    // The whole table runs for both devices, since the link must not depend on which one draws it.
    for (PointerDevice device : {PointerDevice::Touch, PointerDevice::Mouse}) {
        for (const DragCase& drag : cases) {
            SCOPED_TRACE(std::string(drag.name) +
                         (device == PointerDevice::Touch ? " (touch)" : " (mouse)"));
            Load(drag.picture, device);
            Draw(drag.path);
            // Even a link stuck at one tile keeps the piece state for as long as the finger is
            // held.
            EXPECT_TRUE(Touch().CurrentStateIs<StateTouchPiece>());
            EXPECT_EQ(Linked(), drag.linked);
            Release();
            // The table holds links below the default minimum of 3 and links that reach it, so
            // both a cancel and a played link must lead back to the default state.
            EXPECT_TRUE(Touch().CurrentStateIs<StateTouchDefault>());
        }
    }
}

// Of the four pairs only length 4 with minimum 3 is played. Length 4 with minimum 5 is cancelled,
// which shows that the controller's current value counts and not the default.
TEST_F(TouchInputTest, ALinkShorterThanTheMinimumIsCancelledWithoutSpendingAMove) {
    for (int minimum : {3, 5}) {
        for (int length : {2, 4}) {
            SCOPED_TRACE("minimum " + std::to_string(minimum) + ", length " +
                         std::to_string(length));
            Load("r r r r / b b b b");
            // Set after loading, because the controller belongs to the board and a new board
            // starts with the default.
            Touch().MinLinkCount = minimum;
            const int moves = Moves();
            Cells path;
            // Rows count from the bottom, so the red row, drawn first in the picture, is y = 1.
            for (int x = 0; x < length; ++x)
                path.push_back({x, 1});
            Draw(path);
            Release();
            const bool played = length >= minimum;
            EXPECT_EQ(Count("LinkCreated"), played ? 1 : 0);
            EXPECT_EQ(Count("LinkReleased"), played ? 0 : 1);
            EXPECT_EQ(Moves(), played ? moves - 1 : moves);
            // Only cancelled links are checked here; the pieces of a played one are broken.
            if (!played) {
                ASSERT_TRUE(StepUntilStill(*board, 100));
                for (const Vector2Int cell : path)
                    EXPECT_NE(At(cell.x, cell.y).GetTopDown<Piece>(), nullptr)
                        << "a cancelled link's pieces settle where they were";
            }
        }
    }
}

// With the default lengths (rocket 4, bomb 7, spinner 9, long link 12).
TEST_F(TouchInputTest, AReleasedLinkBreaksLeavesTheToolItsLengthEarnsOrBlastsTheBoard) {
    // With no tools listed, no tool may be left anywhere on the board.
    struct Outcome {
        int length;
        std::vector<ItemType> tools;  // the kinds that may be left on the last tile
        bool blast;
    };
    const Outcome outcomes[] = {
        {3, {}, false},
        {4, {ItemType::RocketHorizontal, ItemType::RocketVertical}, false},
        {7, {ItemType::Bomb}, false},
        {9, {ItemType::Spinner}, false},
        {12, {}, true},
    };
    // A snake through the two red rows: along the bottom, then back along the top.
    Cells snake;
    // Neighbours in the snake are adjacent, also at the turn from (5, 0) to (5, 1), so its first n
    // cells form a valid link for each n up to 12. A length of 7 ends just past the turn, on (5,
    // 1).
    for (int x = 0; x < 6; ++x)
        snake.push_back({x, 0});
    for (int x = 5; x >= 0; --x)
        snake.push_back({x, 1});
    for (const Outcome& outcome : outcomes) {
        SCOPED_TRACE("length " + std::to_string(outcome.length));
        Load("b b b b b b / r r r r r r / r r r r r r");
        const int moves = Moves();
        const Cells path(snake.begin(), snake.begin() + outcome.length);
        Draw(path);
        // Stops here when the link came out shorter, since the outcome below depends on its
        // length.
        ASSERT_EQ(Linked().size(), static_cast<std::size_t>(outcome.length));
        Release();
        ASSERT_TRUE(StepUntilStill(*board, 600));

        EXPECT_EQ(Count("LinkCreated"), 1);
        EXPECT_EQ(Moves(), moves - 1);
        std::vector<ItemType> tools;
        int blues = 0;
        // Searches the whole grid, so a second tool in some other place fails the test too. Only
        // the top item of each tile is looked at.
        for (Tile* tile : Grid().TileIterate())
            if (const Item* item = tile->GetTopDown()) {
                if (dynamic_cast<const Tool*>(item))
                    tools.push_back(item->itemType);
                blues += item->itemType == ItemType::BluePiece ? 1 : 0;
            }
        if (outcome.tools.empty()) {
            EXPECT_TRUE(tools.empty());
        } else {
            // Exactly one tool may be left. For length 4 either rocket direction will do.
            ASSERT_EQ(tools.size(), 1u);
            EXPECT_NE(std::find(outcome.tools.begin(), outcome.tools.end(), tools.front()),
                      outcome.tools.end())
                << Constants::ToString(tools.front());
        }
        // Only the blast reaches the blue row the link never touched.
        EXPECT_EQ(blues, outcome.blast ? 0 : 6);
    }
}

// The blast holds the linked pieces until it has hit them; a fore item that comes over one
// before the blast reaches it takes the hit instead, and the piece under it rests again.
TEST_F(TouchInputTest, ALinkedPieceTheBlastMissesRestsAgainOnceTheBlastIsOver) {
    Load("b b b b b b / r r r r r r / r r r r r r");
    Cells snake;
    for (int x = 0; x < 6; ++x)
        snake.push_back({x, 0});
    for (int x = 5; x >= 0; --x)
        snake.push_back({x, 1});
    // All twelve red pieces are linked, the length that sets off the blast.
    Draw(snake);
    // Kept to check that this same piece is still on its cell when the hat is placed over it.
    Item& covered = *MidAt(5, 0);
    // Lifted without Release, whose two fixed frames could run past the moment wanted. The loop
    // goes frame by frame, five at most, and stops as soon as the blast holds the piece.
    pointer.Release();
    for (int frame = 0; frame < 5 && !covered.CurrentStateIs<StateItemFallInterrupted>(); ++frame)
        Step();
    ASSERT_TRUE(covered.CurrentStateIs<StateItemFallInterrupted>());
    ASSERT_EQ(MidAt(5, 0), &covered);
    // The hat must be in place before the blast gets to this cell, so it is created with no frame
    // in between.
    ASSERT_NE(Items().CreateAndPlaceItem(ItemType::MushroomHat, 5, 0), nullptr);

    ASSERT_TRUE(StepUntilStill(*board, 600));
    // The cell is read again after the blast, and the item found there must be at rest.
    EXPECT_TRUE(MidAt(5, 0)->CurrentStateIs<StateItemStill>());
}

TEST_F(TouchInputTest, AFingerOffTheGridCancelsTheLinkOnlyAfterItStaysAwayLongEnough) {
    // Frames of 20 ms off the grid, before the finger comes back over a tile.
    for (int framesAway : {10, 25}) {
        SCOPED_TRACE(std::to_string(framesAway) + " frames away");
        Load("r r r");
        Draw({{0, 0}, {1, 0}});
        // Four units from the last linked tile at (1, 0), well beyond the margin within which a
        // link is kept.
        pointer.DragTo({-3.0f, 0.0f});
        Step(framesAway);
        // Worked out from the timeout constant, so the expectation follows it. If the constant
        // rises above 500 ms, neither case cancels and longer waits are needed to cover that
        // branch.
        const bool cancelled = framesAway * FrameSeconds * 1000 >=
                               static_cast<float>(StateTouchPiece::CancelLinkTimeoutInMilliseconds);
        EXPECT_EQ(Count("LinkReleased"), cancelled ? 1 : 0);
        // Comes back over a red piece that could extend the link, so a link that wrongly survived,
        // or a new one, would show.
        pointer.DragTo({2.0f, 0.0f});
        Step();
        if (cancelled) {
            EXPECT_TRUE(Touch().CurrentStateIs<StateTouchNotReleased>())
                << "the finger must lift before the next press";
            EXPECT_TRUE(Linked().empty());
        } else {
            EXPECT_EQ(Linked(), (Cells{{0, 0}, {1, 0}, {2, 0}}));
        }
        Release();
        EXPECT_TRUE(Touch().CurrentStateIs<StateTouchDefault>());
        // The link that was kept has three tiles by now, just enough to be played and cost a move.
        EXPECT_EQ(Count("MoveSpent"), cancelled ? 0 : 1);
    }
}

TEST_F(TouchInputTest, NearTheOffGridMarginTheLinkIsKept) {
    Load("r r r");
    Draw({{0, 0}, {1, 0}});
    // Off the grid, but within 1.5 of the last tile.
    pointer.DragTo({1.0f, -1.2f});
    // 40 frames are 800 ms, more than the longest wait in the test above, so time alone does not
    // cancel the link.
    Step(40);
    EXPECT_EQ(Linked(), (Cells{{0, 0}, {1, 0}}));
    EXPECT_EQ(Count("LinkReleased"), 0);
}

TEST_F(TouchInputTest, APressOnALockedTileStartsNothing) {
    Load("r r r");
    At(0, 0).LockTile();
    Draw({{0, 0}});
    // Holding on for more frames must not start a link late either.
    Step(5);
    EXPECT_TRUE(Touch().CurrentStateIs<StateTouchDefault>());
    Release();
    // Unlocked only after the finger is up, so no press is waiting on the tile when it opens.
    At(0, 0).ReleaseLock();
    EXPECT_EQ(Count("LinkCreated"), 0);
}

TEST_F(TouchInputTest, DisablingTouchWhileDrawingCancelsTheLinkWithoutAMove) {
    Load("r r r r");
    const int moves = Moves();
    // Three tiles would be enough to play, so the cancel can only come from disabling touch.
    Draw({{0, 0}, {1, 0}, {2, 0}});
    EventManager::DisableTouch();
    // No frame is stepped in between: the link must be cancelled within the call itself.
    EXPECT_TRUE(Touch().CurrentStateIs<StateTouchDefault>());
    EXPECT_EQ(Count("LinkReleased"), 1);
    EventManager::EnableTouch();
    // The finger is still down when touch opens again, and lifting it must not play the old link.
    Release();
    EXPECT_EQ(Count("LinkCreated"), 0);
    EXPECT_EQ(Moves(), moves);
}

TEST_F(TouchInputTest, ABlockerIsTappedOnReleaseUnlessTheFingerLeftIt) {
    for (bool leave : {false, true}) {
        SCOPED_TRACE(leave ? "the finger leaves" : "the finger stays");
        Load("# r");
        struct TapCounter {
            int taps = 0;
            void On(const ItemTappedEventArgs&) { ++taps; }
        } counter;
        // The event gets a pointer to a local, so the counter has to be unsubscribed before the
        // loop body ends.
        EventManager::OnItemTapped.Subscribe(&counter, &TapCounter::On);
        // The finger leaves onto a red piece, which must not start a link during the same press.
        Draw(leave ? Cells{{0, 0}, {1, 0}} : Cells{{0, 0}});
        EXPECT_TRUE(leave ? Touch().CurrentStateIs<StateTouchNotReleased>()
                          : Touch().CurrentStateIs<StateTouchBlocker>());
        Release();
        EventManager::OnItemTapped.Unsubscribe(&counter, &TapCounter::On);
        EXPECT_EQ(counter.taps, leave ? 0 : 1);
        EXPECT_TRUE(Touch().CurrentStateIs<StateTouchDefault>());
    }
}

// The lit pieces are the ones the link can still take from its last tile; the magic ball's
// throw relies on it to keep off them.
TEST_F(TouchInputTest, WhileDrawingThePiecesThatCanExtendTheLinkFromItsLastTileAreLit) {
    // The cells in `lit` run from left to right, the order in which the loop below gathers them.
    struct Case {
        std::string_view name;
        Cells path;
        Cells lit;  // among the red pieces off the link
    };
    // In the last case the step back takes (2, 0) off the link, so the link ends at (1, 0) with a
    // free red piece on both sides. In the second it ends at (2, 0), and (0, 0) is two cells away.
    const Case cases[] = {
        {"ahead of the link", {{0, 0}, {1, 0}}, {{2, 0}}},
        {"not behind it", {{1, 0}, {2, 0}}, {}},
        {"after a step back", {{1, 0}, {2, 0}, {1, 0}}, {{0, 0}, {2, 0}}},
    };
    for (const Case& drawn : cases) {
        SCOPED_TRACE(std::string(drawn.name));
        Load("b b b b / r r r b");
        Draw(drawn.path);
        Cells lit;
        // Only x 0 to 2 of the bottom row are red; linked pieces are skipped, whether lit or not.
        for (int x = 0; x < 3; ++x) {
            const Vector2Int cell{x, 0};
            const Cells linked = Linked();
            const Piece* piece = At(x, 0).GetTopDown<Piece>();
            if (std::find(linked.begin(), linked.end(), cell) == linked.end() && piece &&
                piece->IsLightened())
                lit.push_back(cell);
        }
        EXPECT_EQ(lit, drawn.lit);
        Release();
    }
}

TEST_F(TouchInputTest, LinkEventsFollowTheDrawing) {
    Load("r r r");
    // Steps back from (2, 0) and takes it again, so the trace holds one removal and two additions
    // of that tile.
    Draw({{0, 0}, {1, 0}, {2, 0}, {1, 0}, {2, 0}});
    Release();
    // The order is checked as well as the events, and the lengths are those after each change:
    // removing the third tile reports length 2.
    EXPECT_EQ(log.Trace({"AddedTileToLink", "RemovedTileFromLink", "LinkCreated", "MoveSpent"}),
              (std::vector<std::string>{
                  "AddedTileToLink(0,0, length 1)", "AddedTileToLink(1,0, length 2)",
                  "AddedTileToLink(2,0, length 3)", "RemovedTileFromLink(2,0, length 2)",
                  "AddedTileToLink(2,0, length 3)", "LinkCreated(Red: 0,0 1,0 2,0)",
                  "MoveSpent"}));
}

// A press that lands on a button over the board is the button's: dragged across the pieces it
// draws no link and spends no move, and released on the button it clicks it. Once the button is
// gone the same finger links the pieces.
TEST_F(TouchInputTest, APressOnAButtonOverTheBoardNeverStartsALink) {
    for (PointerDevice device : {PointerDevice::Touch, PointerDevice::Mouse}) {
        SCOPED_TRACE(device == PointerDevice::Touch ? "touch" : "mouse");
        Load("r r r r", device);
        engine::GameObject& canvas = engine::GameObject::Create("Canvas");
        canvas.AddComponent<engine::Canvas>();
        canvas.AddComponent<engine::GraphicRaycaster>();
        engine::GameObject& cover = engine::GameObject::Create("Cover");
        cover.transform().SetParent(&canvas.transform(), false);
        // Stretched over the canvas, so the whole path runs beneath the button.
        cover.AddComponent<engine::RectTransform>().Stretch();
        cover.AddComponent<engine::Image>();
        int clicks = 0;
        cover.AddComponent<engine::Button>().onClick.Subscribe([&] { ++clicks; });
        const int moves = Moves();

        Draw({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
        EXPECT_TRUE(Linked().empty());
        Release();
        EXPECT_EQ(Count("AddedTileToLink"), 0);
        EXPECT_EQ(Moves(), moves);
        // The finger lifts at (3, 0), still over the button, so the drag across it ends in one
        // click.
        EXPECT_EQ(clicks, 1);

        // Destroyed at once, so the button is gone before the next press without a frame in
        // between.
        engine::DestroyImmediate(canvas);
        Draw({{0, 0}, {1, 0}, {2, 0}});
        EXPECT_EQ(Linked(), (Cells{{0, 0}, {1, 0}, {2, 0}}));
        Release();
        // The board is still the same one, so this also shows that only the second drawing cost a
        // move.
        EXPECT_EQ(Moves(), moves - 1);
    }
}

}  // namespace
}  // namespace glimvale
