#pragma once

#include "core/state/StateController.h"
#include "platform/di/Fwd.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace glimvale {

class Board;
class Configurations;
class Tile;
class TouchStateController;

// A state of the touch state machine; holds the board and its controller.
class TouchState : public IState {
public:
    static constexpr float SelectionRaycastDistance = 100.0f;

    TouchState(Board& board, TouchStateController& stateController)
        : _board(board), _stateController(stateController) {}
    void EnterState() override {}
    void ExitState() override {}
    void UpdateState() override {}

protected:
    Board& _board;
    TouchStateController& _stateController;
};

// No finger draws or taps. Reading the pointer and starting a link, a tool move or a blocker
// tap come with touch input; until then the state only clears the press.
class StateTouchDefault final : public TouchState {
public:
    using TouchState::TouchState;
    void EnterState() override;
};

// The touch state machine of a level, stepped by the open touch gate. Made by the board's
// Configure. For now it holds the press and the shortest playable link; the states that draw
// links, work tools and tap blockers come with touch input.
class TouchStateController final : public StateController<TouchState> {
public:
    static constexpr int DefaultMinLinkCount = 3;

    // Starts in the default state.
    TouchStateController(Board& board, Configurations& configurations, di::Container& container);
    TouchStateController(const TouchStateController&) = delete;
    TouchStateController& operator=(const TouchStateController&) = delete;

    void Dispose() override {}

    // The shortest link that is played; the tutorials raise it.
    int MinLinkCount = DefaultMinLinkCount;
    void ResetMinLinkCount() { MinLinkCount = DefaultMinLinkCount; }

    // Where the current press began; (0, 0) and none while no press is held.
    engine::Vector2 FirstPointerPosition;
    engine::Ref<Tile> FirstTouchedTile;

    Configurations& GetConfigurations() const { return _configurations; }
    di::Container& DiContainer() const { return _container; }

private:
    Configurations& _configurations;
    di::Container& _container;
    StateTouchDefault _stateTouchDefault;
};

}  // namespace glimvale
