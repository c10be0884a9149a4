#pragma once

#include <optional>

#include "core/state/StateController.h"
#include "platform/engine/Math.h"
#include "platform/physics/LayerMask.h"

namespace glimvale {

class Board;
class Configurations;
class Tile;
class TouchStateController;

// A state of the touch state machine, with the pointer reading all of them share. The pointer
// is the engine's: the first touch while one exists, else the mouse while its primary button
// is held (the desktop window feeds the mouse), converted to world space by the level camera.
class TouchState : public IState {
public:
    static constexpr float SelectionRaycastDistance = 100.0f;

    TouchState(Board& board, TouchStateController& stateController);
    void EnterState() override {}
    void ExitState() override {}
    void UpdateState() override {}

    // At least one touch, or the primary mouse button held.
    static bool IsTouching();
    // The pointer in world space; none while nothing presses or without the board's scene's
    // level camera.
    std::optional<engine::Vector2> PointerPosition() const;
    // The tile under the pointer, preferring a tile whose hit area a link widened (the
    // strips of Tile::ExpandCollider) over the tile the point lies in; none without a
    // pointer or a tile there.
    Tile* GetTouchedTile() const;
    // Adjacent cells; with diagonals the eight around, without them the four straight on.
    // False when either is missing or both are the same tile.
    static bool TileIsNeighbor(const Tile* start, const Tile* target, bool includeDiagonals);
    // The pointer lies off the grid (its coordinates, truncated toward zero, name no cell)
    // and farther than `margin` from the start tile. False without a pointer.
    bool TouchedPositionIsOutOfBoard(const Tile& startTile, float margin) const;

protected:
    Board& _board;
    TouchStateController& _stateController;
    // The tiles' layer, "PathLayer".
    engine::LayerMask TileLayer;
};

}  // namespace glimvale
