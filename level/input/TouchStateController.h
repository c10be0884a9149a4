#pragma once

#include <array>
#include <cstdint>
#include <type_traits>

#include "core/constants/Constants.h"
#include "core/state/StateController.h"
#include "level/input/StateTouchPiece.h"
#include "level/input/StateTouchTool.h"
#include "level/input/TouchState.h"
#include "platform/di/Fwd.h"
#include "platform/engine/Fwd.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace glimvale {

class Item;
class Tile;

// No finger is down on the board. A press on a touchable tile with an item starts, by its top
// item, link drawing (a piece), a tool move (a tool) or a blocker tap (anything else).
class StateTouchDefault final : public TouchState {
public:
    using TouchState::TouchState;
    void EnterState() override;
    void UpdateState() override;
};

// A press on a blocker: tapped on release, or given up once the finger leaves its tile.
class StateTouchBlocker final : public TouchState {
public:
    using TouchState::TouchState;
    void EnterState() override;
    void ExitState() override;
    void UpdateState() override;

private:
    engine::Ref<Item> _item;
};

// Swallows the rest of a press that was cancelled or used, until the finger lifts.
class StateTouchNotReleased final : public TouchState {
public:
    using TouchState::TouchState;
    void UpdateState() override;
};

// The touch state machine of a level: reads the pointer once per frame while the touch gate
// is open (GameStateController) and turns presses into links, tool moves and blocker taps.
// Made by the board's Configure; starts in the default state. Main thread only.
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

    // Cells the finger may not use: a tutorial closes all but the ones of its lesson. Closing
    // counts (each close is undone by one open) and holds no work, so the board stays still;
    // cells outside the largest board are ignored.
    void CloseCell(int x, int y);
    void OpenCell(int x, int y);
    bool IsCellClosed(int x, int y) const;
    // The finger may start on, link through or swipe onto the tile: not locked, not closed.
    bool IsTileTouchable(const Tile& tile) const;

    // The link visual's template, the template library's link entry; none without a library.
    engine::Ref<const engine::GameObject> LinkPrefab;

    // Where the current press began; (0, 0) and none while no press is held.
    engine::Vector2 FirstPointerPosition;
    engine::Ref<Tile> FirstTouchedTile;

    // To the one state of type T: leaves the current one and enters it, nothing when it is
    // current already.
    template <class T>
    void ChangeState() {
        StateController::ChangeState(&State<T>());
    }
    template <class T>
    T& State() {
        if constexpr (std::is_same_v<T, StateTouchDefault>)
            return _stateTouchDefault;
        else if constexpr (std::is_same_v<T, StateTouchBlocker>)
            return _stateTouchBlocker;
        else if constexpr (std::is_same_v<T, StateTouchPiece>)
            return _stateTouchPiece;
        else if constexpr (std::is_same_v<T, StateTouchTool>)
            return _stateTouchTool;
        else
            return _stateTouchNotReleased;
    }

    Configurations& GetConfigurations() const { return _configurations; }
    di::Container& DiContainer() const { return _container; }

private:
    Configurations& _configurations;
    di::Container& _container;
    StateTouchDefault _stateTouchDefault;
    StateTouchBlocker _stateTouchBlocker;
    StateTouchPiece _stateTouchPiece;
    StateTouchTool _stateTouchTool;
    StateTouchNotReleased _stateTouchNotReleased;
    std::array<std::uint8_t, Constants::BoardMaxWidth * Constants::BoardMaxHeight> _closedCells{};
};

}  // namespace glimvale
