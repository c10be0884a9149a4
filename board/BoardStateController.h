#pragma once

#include <memory>

#include "core/state/StateController.h"

namespace glimvale {

class Board;
struct EventArgsBase;

// A state of the board's state machine; it acts on the board it was made for.
class BoardState : public IState {
public:
    explicit BoardState(glimvale::Board& board) : _board(board) {}
    BoardState(const BoardState&) = delete;
    BoardState& operator=(const BoardState&) = delete;

    glimvale::Board& Board() const { return _board; }

private:
    glimvale::Board& _board;
};

// Nothing on the board is busy: entering it refreshes the level dump and raises
// StillStateStarted, which the level, the shuffle and the spreading blockers wait for. Each
// frame it asks for the idle hint, unless the player has switched hints off.
class StateStill final : public BoardState {
public:
    using BoardState::BoardState;
    void EnterState() override;
    void ExitState() override {}
    void UpdateState() override;
};

// Something on the board moves or works: entering it raises FallStateStarted; the first
// frame step at which the board reports no work turns the board still.
class StateFalling final : public BoardState {
public:
    using BoardState::BoardState;
    void EnterState() override;
    void ExitState() override {}
    void UpdateState() override;
};

// The board's still/falling state machine. The board initialises it with StateStill() when
// a level has loaded and steps it once per frame, before the game state machine, so the
// handlers of StillStateStarted run in the frame the board turns still. Every FallTriggered
// makes it falling (a change to the current state is ignored); before Initialize it ignores
// FallTriggered, having no current state.
class BoardStateController final : public StateController<BoardState> {
public:
    explicit BoardStateController(glimvale::Board& board);
    // Unsubscribes when Dispose was not called.
    ~BoardStateController() override;
    BoardStateController(const BoardStateController&) = delete;
    BoardStateController& operator=(const BoardStateController&) = delete;

    // Ends the FallTriggered subscription; the states stay until the controller goes.
    void Dispose() override;

    BoardState* StateStill() const;
    void SetBoardStateFalling();
    void SetBoardStateStill();
    bool IsBoardStateStill() const;

private:
    void FallTriggeredEventHandler(const EventArgsBase& args);

    std::unique_ptr<glimvale::StateStill> _stateStill;
    std::unique_ptr<StateFalling> _stateFalling;
    bool _subscribed = false;
};

}  // namespace glimvale
