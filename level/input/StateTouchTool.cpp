/*
 * Carries a press on a tool to its end as a tap, a swipe or a trip off the board and back.
 * Entering takes the tool from the controller's FirstTouchedTile, so that tile and
 * FirstPointerPosition have to be set before the change to this state. Each frame with the finger
 * down tries the swipe first and the return trip only when that fails with no tile under the
 * pointer; a lifted finger goes to the release instead. The release ends in StateTouchDefault,
 * while both drags end in StateTouchNotReleased, so one press cannot move the tool twice.
 */
#include "level/input/StateTouchTool.h"

#include <cmath>
#include <numbers>

#include "board/Board.h"
#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "core/events/EventManager.h"
#include "items/Piece.h"
#include "items/states/BasicItemStates.h"
#include "level/GameStateController.h"
#include "level/input/TouchStateController.h"
#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"
#include "tools/ToolKinds.h"
#include "tools/states/ToolStates.h"

namespace glimvale {

void StateTouchTool::EnterState() {
    Tile* first = _stateController.FirstTouchedTile.Get();
    _lastTouchedTile = first;
    // Null when the tile holds no tool on top; the tap, the swipe and the return trip each check
    // for that and do nothing.
    _selectedTool = first ? engine::ComponentAs<Tool>(first->GetTopDown()) : nullptr;
    EventManager::TouchToolStateStarted();
}

void StateTouchTool::ExitState() {
    _selectedTool = nullptr;
    _lastTouchedTile = nullptr;
}

void StateTouchTool::UpdateState() {
    if (!IsTouching()) {
        HandleTouchRelease();
        return;
    }
    Tile* touched = GetTouchedTile();
    // A finger over no tile keeps the last one, so a short slip into a gap does not lose the tap.
    if (touched)
        _lastTouchedTile = touched;
    // The swipe is tried even with no tile under the pointer, because a fast drag can end off the
    // board and still have a cell to enter: from (1, 4) to x = -1.2 it swipes into (0, 4).
    if (!TrySwipe() && !touched)
        MoveAndReturnFromTouchPosition();
}

void StateTouchTool::HandleTouchRelease() {
    const Tile* first = _stateController.FirstTouchedTile.Get();
    const GameStateController* gate = _board.GameStateController();
    Tool* tool = _selectedTool.Get();
    // Tiles are compared, not distances: a finger that wandered diagonally onto another tile and
    // came back before lifting still taps.
    const bool tapped =
        first && _lastTouchedTile.Get() == first && !(gate && gate->IsTapDisabled());
    // A tool already on its way (swiped, flying, detonating) is not set off again.
    if (tapped && tool && IsToolTapEnabled() &&
        (tool->CurrentStateIs<StateItemStill>() || tool->CurrentStateIs<StateItemFalling>())) {
        tool->ChangeState<StateToolDetonating>();
        _stateController.ChangeState<StateTouchDefault>();
        EventManager::MoveSpent(false);
        return;
    }
    _stateController.ChangeState<StateTouchDefault>();
}

bool StateTouchTool::IsToolTapEnabled() const {
    // A spinner needs pieces to act on.
    if (!engine::ComponentAs<Spinner>(_selectedTool.Get()))
        return true;
    const TileMatrix* grid = _board.TileMatrix();
    return grid && grid->GetAvailablePieceCount() > 0;
}

engine::Vector2 StateTouchTool::GetSnappedDirection(engine::Vector2 offset) {
    if (offset.magnitude() <= 0.0f)
        return engine::Vector2::zero();
    // The angle runs from -180 to 180 with 0 to the right. A drag of (0.47, 0.17) is about 20
    // degrees and snaps right; (0.43, 0.25) is about 30 and gives zero, as does exactly 22.5,
    // since the comparisons are strict.
    const float angle = std::atan2(offset.y, offset.x) * 180.0f / std::numbers::pi_v<float>;
    constexpr float Half = ToolSwipeAngleToAxisThreshold;
    constexpr float Right = RightAngleInDegrees;
    if (angle > -Half && angle < Half)
        return engine::Vector2::right();
    if (angle > Right - Half && angle < Right + Half)
        return engine::Vector2::up();
    if (angle > -Right - Half && angle < -Right + Half)
        return engine::Vector2::down();
    // Left lies where the angle wraps round, so it takes two tests: above 157.5 or below -157.5.
    if (angle > 2.0f * Right - Half || angle < -2.0f * Right + Half)
        return engine::Vector2::left();
    return engine::Vector2::zero();
}

bool StateTouchTool::TrySwipe() {
    const GameStateController* gate = _board.GameStateController();
    if (gate && gate->IsSwipeDisabled())
        return false;
    const std::optional<engine::Vector2> pointer = PointerPosition();
    Tile* first = _stateController.FirstTouchedTile.Get();
    Tool* tool = _selectedTool.Get();
    const TileMatrix* grid = _board.TileMatrix();
    if (!pointer || !first || !tool || !grid)
        return false;
    // Measured from where the press began, not from the tile's centre, so a press near the tile's
    // edge does not swipe before the finger moves.
    const engine::Vector2 offset = *pointer - _stateController.FirstPointerPosition;
    if (offset.magnitude() < ToolSwipeDistanceThreshold)
        return false;
    const engine::Vector2 axis = GetSnappedDirection(offset);
    if (axis == engine::Vector2::zero())
        return false;
    const int x = first->xIndex + static_cast<int>(axis.x);
    const int y = first->yIndex + static_cast<int>(axis.y);
    if (!grid->IsInsideBorder(x, y))
        return false;
    Tile* target = grid->TryGet(x, y);
    // Only a tool at rest can be swiped: a move is never spent on a swipe that cannot happen.
    if (!target || !_stateController.IsTileTouchable(*target) || !tool->CanChangeStateTo<StateToolSwiping>())
        return false;

    // Decided before the tool sets off, from what the cell holds now: nothing, a tool or a piece
    // costs a move, any other item does not.
    const Item* top = target->GetTopDown();
    const bool spendsMove =
        !top || engine::ComponentAs<Tool>(top) || engine::ComponentAs<Piece>(top);
    tool->SwipeToTile(*first, *target);
    if (spendsMove)
        EventManager::MoveSpent(false);
    _stateController.ChangeState<StateTouchNotReleased>();
    return true;
}

void StateTouchTool::MoveAndReturnFromTouchPosition() {
    const std::optional<engine::Vector2> pointer = PointerPosition();
    Tile* first = _stateController.FirstTouchedTile.Get();
    Tool* tool = _selectedTool.Get();
    if (!pointer || !first || !tool || !tool->CanChangeStateTo<StateToolSwiping>())
        return;
    if ((*pointer - _stateController.FirstPointerPosition).magnitude() < ToolSwipeDistanceThreshold)
        return;
    // The distance is measured from the press but the direction from the tile. With the tile at
    // (0, 4) and the pointer at (-1.2, 4.1) the offset is about 175 degrees, which snaps left and
    // gives the target (-1, 4).
    const engine::Vector3 start = first->transform().position();
    // Towards the pointer along an axis; a diagonal drag aims at the tile itself.
    const engine::Vector2 direction = GetSnappedDirection(*pointer - start.xy());
    tool->SwipeToPosition(*first, start + engine::Vector3(direction));
    _stateController.ChangeState<StateTouchNotReleased>();
}

}  // namespace glimvale
