#include "bot/BotPlayer.h"

#include <gtest/gtest.h>

#include "board/Board.h"
#include "board/BoardInvariants.h"
#include "board/Tile.h"
#include "board/testing/BoardSceneTest.h"
#include "core/events/EventManager.h"
#include "level/input/TouchStateController.h"

namespace glimvale {
namespace {

using engine::Vector2Int;

class BotPlayerTest : public testing::BoardSceneTest {};

// The board may take a cell from under the finger (a magic ball thrown onto it locks it): the
// link is cut short or the swipe refused, no move is spent, and that is no fault of the game.
// The only move on this board is the red row, drawn from either end.
TEST_F(BotPlayerTest, AMoveTheBoardTakesFromUnderTheFingerIsNoFailure) {
    for (const bool lockAhead : {false, true}) {
        SCOPED_TRACE(lockAhead ? "the cells ahead locked after the press" : "nothing locked");
        Board& board = LoadBoard(EndlessLevel("r r r / b g b"));
        ASSERT_TRUE(StepUntilStill(board, 200));
        BoardInvariants invariants;
        BotPlayOptions options;
        options.frameSeconds = FrameSeconds;
        options.moveLimit = 1;
        BotPlayer bot(board, engine, options, &invariants);
        int frame = 0;  // frames since the play began
        const Tile* pressed = nullptr;
        bot.onFrameBegin = [&] {
            if (!lockAhead)
                return;
            // After the press on an end of the row, the other two cells are taken for a
            // flight (as a thrown ball's target is) for a while.
            if (frame == 2)
                pressed = board.TouchStateController()->FirstTouchedTile.Get();
            for (int x = 0; x < 3; ++x) {
                if (&At(x, 1) == pressed)
                    continue;
                if (frame == 2)
                    EventManager::ReservedAsFlyTarget(x, 1);
                else if (frame == 30)
                    EventManager::FreedAsTarget(x, 1);
            }
            ++frame;
        };
        const BotPlayResult& result = bot.Play();
        EXPECT_NE(result.outcome, BotPlayOutcome::Failed) << result.failure;
        engine::DestroyImmediate(board.gameObject());
    }
}

}  // namespace
}  // namespace glimvale
