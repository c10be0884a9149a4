#pragma once

#include "core/state/StateController.h"

namespace glimvale {

class Board;
struct EventArgsBase;
struct LevelEndGameEventArgs;
struct ReturnedToLevelEventArgs;
struct SpinnerActivationCompleteEventArgs;
struct ToolStartedDetonatingEventArgs;

// A state of the touch gate; holds the board.
class GameState : public IState {
public:
    explicit GameState(Board& board) : _board(board) {}
    void EnterState() override {}
    void ExitState() override {}
    void UpdateState() override {}

protected:
    Board& _board;
};

// The gate is open: each frame runs one step of the board's touch state machine.
class StateTouchEnabled final : public GameState {
public:
    using GameState::GameState;
    void UpdateState() override;
};

// No pointer input is read.
class StateTouchDisabled final : public GameState {
public:
    using GameState::GameState;
};

// The level is over; final.
class StateLevelEnd final : public GameState {
public:
    using GameState::GameState;
};

// The touch gate of a level: whether the player's pointer reaches the touch state machine at
// all, plus the blocks on tool taps and tool swipes. Anything closes or opens the gate by
// raising DisableTouch and EnableTouch; closures nest, so the gate opens only when every
// closer has reopened it. Made by the board's Configure, which then closes the gate until
// the level is loaded; the board steps it every frame after the board state machine.
class GameStateController final : public StateController<GameState> {
public:
    // Starts with the gate closed and subscribes to the hub.
    explicit GameStateController(Board& board);
    ~GameStateController() override;
    GameStateController(const GameStateController&) = delete;
    GameStateController& operator=(const GameStateController&) = delete;

    // Unsubscribes; the board calls it when it is destroyed. Safe to call again.
    void Dispose() override;
    // No change leaves the level end.
    void ChangeState(GameState* newState) override;

    bool IsTouchEnabled() const { return CurrentState() == &_stateTouchEnabled; }
    bool IsTapDisabled() const { return _disabledTapCounter > 0; }
    bool IsSwipeDisabled() const { return _disableSwipeCounter > 0; }

    // The direct forms of the event handlers.
    void DisableTouch();
    void EnableTouch();
    void DisableTap() { ++_disabledTapCounter; }
    void EnableTap();
    void DisableSwipe() { ++_disableSwipeCounter; }
    void EnableSwipe();
    void LevelEndGame() { SetGameStateLevelEnd(); }
    void SetGameStateLevelEnd() { ChangeState(&_stateLevelEnd); }

private:
    // Its hub handlers, listed once for subscribing and unsubscribing.
    static auto HubHandlers();
    void EnableTouchEventHandler(const EventArgsBase& args);
    void DisableTouchEventHandler(const EventArgsBase& args);
    void TapEnabledEventHandler(const EventArgsBase& args);
    void TapDisabledEventHandler(const EventArgsBase& args);
    void SwipeEnabledEventHandler(const EventArgsBase& args);
    void SwipeDisabledEventHandler(const EventArgsBase& args);
    void ReturnedToLevelEventHandler(const ReturnedToLevelEventArgs& args);
    void LevelEndGameEventHandler(const LevelEndGameEventArgs& args);
    void ToolStartedDetonatingEventHandler(const ToolStartedDetonatingEventArgs& args);
    void SpinnerActivationCompletedEventHandler(const SpinnerActivationCompleteEventArgs& args);

    StateTouchDisabled _stateTouchDisabled;
    StateTouchEnabled _stateTouchEnabled;
    StateLevelEnd _stateLevelEnd;
    int _disabledTouchCounter = 0;
    int _disabledTapCounter = 0;
    int _disableSwipeCounter = 0;
    bool _subscribed = false;
};

}  // namespace glimvale
