/*
 * Exercises the touch gate alone, mostly by raising hub events and reading the resulting state, so
 * the subscriptions are tested along with the counting. Each test gets a fresh gate, closed and
 * with all counters at zero.
 */
#include "level/GameStateController.h"

#include <gtest/gtest.h>

#include "board/Board.h"
#include "core/events/EventManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "tools/ToolKinds.h"

namespace glimvale {
namespace {

// A gate on a board that was never configured: the gate only needs the board to exist.
class GameStateControllerTest : public ::testing::Test {
protected:
    GameStateControllerTest()
        : board(engine::GameObject::Create("Board").AddComponent<Board>()), gate(board) {}

    // The order of these members matters. The engine must exist before the board's object is
    // created, and the gate, declared last, is destroyed first, while the board it refers to is
    // still there.
    engine::Engine engine;
    Board& board;
    GameStateController gate;
};

TEST_F(GameStateControllerTest, StartsClosedAndNestsClosures) {
    EXPECT_FALSE(gate.IsTouchEnabled());
    EXPECT_TRUE(gate.CurrentStateIs<StateTouchDisabled>());

    EventManager::DisableTouch();
    EventManager::DisableTouch();
    // The count goes from 2 to 1 here, and only the next call brings it to 0.
    EventManager::EnableTouch();
    EXPECT_FALSE(gate.IsTouchEnabled()) << "one closer still holds the gate";
    EventManager::EnableTouch();
    EXPECT_TRUE(gate.IsTouchEnabled());
}

TEST_F(GameStateControllerTest, AnOpeningWithNothingClosedKeepsTheCountAtZero) {
    EventManager::EnableTouch();
    EventManager::EnableTouch();
    EXPECT_TRUE(gate.IsTouchEnabled());
    EventManager::DisableTouch();
    EXPECT_FALSE(gate.IsTouchEnabled()) << "a single closure closes it again";
}

TEST_F(GameStateControllerTest, TheLevelEndIsFinal) {
    EventManager::EnableTouch();
    EventManager::LevelEndGame(true);
    EXPECT_TRUE(gate.CurrentStateIs<StateLevelEnd>());
    // Each of these three events would move a running level's gate; after the end none may.
    EventManager::DisableTouch();
    EventManager::EnableTouch();
    EventManager::ReturnedToLevel("Level 3", 1);
    EXPECT_TRUE(gate.CurrentStateIs<StateLevelEnd>());
    EXPECT_FALSE(gate.IsTouchEnabled());
}

TEST_F(GameStateControllerTest, ASpinnerClosesTheGateUntilItsActivationCompletes) {
    EventManager::EnableTouch();
    auto& bomb = engine::GameObject::Create("Bomb").AddComponent<Bomb>();
    EventManager::ToolStartedDetonating(&bomb);
    EXPECT_TRUE(gate.IsTouchEnabled()) << "other tools leave the gate alone";

    // A MegaSpinner stands in for the spinners: the gate tests for the Spinner base, not for an
    // exact class.
    auto& spinner = engine::GameObject::Create("Spinner").AddComponent<MegaSpinner>();
    EventManager::ToolStartedDetonating(&spinner);
    EXPECT_FALSE(gate.IsTouchEnabled());
    EventManager::SpinnerActivationCompleted(&spinner);
    EXPECT_TRUE(gate.IsTouchEnabled());
}

TEST_F(GameStateControllerTest, TapAndSwipeBlocksNeverGoBelowZero) {
    // Unmatched openings come first. If they took the counters to -1, the single blocks below
    // would only reach 0 and not count as blocked.
    EventManager::EnableTap();
    EventManager::EnableSwipe();
    EXPECT_FALSE(gate.IsTapDisabled());
    EXPECT_FALSE(gate.IsSwipeDisabled());
    EventManager::DisableTap();
    EventManager::DisableSwipe();
    EXPECT_TRUE(gate.IsTapDisabled());
    EXPECT_TRUE(gate.IsSwipeDisabled());
    EventManager::EnableTap();
    EventManager::EnableSwipe();
    EXPECT_FALSE(gate.IsTapDisabled());
    EXPECT_FALSE(gate.IsSwipeDisabled());
}

TEST_F(GameStateControllerTest, ADisposedGateNoLongerListens) {
    gate.Dispose();
    // The gate was closed at the start, so staying closed shows that this event did not reach it.
    EventManager::EnableTouch();
    EXPECT_FALSE(gate.IsTouchEnabled());
    gate.Dispose();  // twice is harmless
}

}  // namespace
}  // namespace glimvale
