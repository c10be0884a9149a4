/*
 * Turns the pointer into a world position and a tile, and takes a press through the touch states
 * from the first contact to the lift. StateTouchDefault chooses the next state by the item on the
 * pressed tile, after storing that tile and the pointer position in the controller, where the
 * chosen state looks for them. Entering the default state again wipes both. The controller holds
 * the state objects itself and starts in the default one. It also keeps a count for each board
 * cell, and a cell whose count is above zero refuses new presses and swipes into it.
 */
#include "level/input/TouchStateController.h"

#include <cmath>
#include <cstdlib>

#include "board/Board.h"
#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "core/constants/Constants.h"
#include "items/Item.h"
#include "items/Piece.h"
#include "level/LevelView.h"
#include "platform/di/Container.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/presentation/Camera.h"
#include "platform/ui/EventSystem.h"
#include "presentation/pool/PrefabLibrary.h"
#include "tools/Tool.h"

namespace glimvale {

// --- Pointer reading shared by the states ------------------------------------------------------

TouchState::TouchState(Board& board, TouchStateController& stateController)
    : _board(board),
      _stateController(stateController),
      TileLayer(engine::LayerMask::Of(engine::LayerMask::NameToLayer(Constants::PathLayerName))) {}

// A press that began on the interface is the interface's until it is lifted: the board never
// sees it, though the finger passes over the board.
bool TouchState::IsTouching() {
    if (engine::EventSystem::IsPointerOwnedByInterface())
        return false;
    return engine::Input::touchCount() > 0 || engine::Input::GetMouseButton(0);
}

std::optional<engine::Vector2> TouchState::PointerPosition() const {
    using engine::Input;
    // Without a level camera this is empty even while IsTouching is true, so callers have to test
    // the result during a press as well.
    const engine::Camera* camera = LevelView::CameraOf(_board.gameObject().scene());
    if (!camera || engine::EventSystem::IsPointerOwnedByInterface())
        return std::nullopt;
    engine::Vector3 screen;
    if (Input::touchCount() > 0)
        screen = engine::Vector3(Input::GetTouch(0).position);
    else if (Input::GetMouseButton(0))
        screen = Input::mousePosition();
    else
        return std::nullopt;
    // Drops any depth in the mouse position, so that finger and mouse reach the camera in the same
    // form.
    screen.z = 0.0f;
    const engine::Vector3 world = camera->ScreenToWorldPoint(screen);
    return engine::Vector2(world.x, world.y);
}

Tile* TouchState::GetTouchedTile() const {
    const std::optional<engine::Vector2> pointer = PointerPosition();
    engine::Physics2DWorld* physics = engine::Physics2DWorld::Current();
    if (!pointer || !physics)
        return nullptr;
    // A point cast finds every tile collider that holds the point, without allocating.
    std::array<engine::RaycastHit2D, 4> hits;
    // Start and end are the same point, which makes the line cast a point query. It reports at
    // most the four hits the array can hold.
    const int count = physics->LinecastNonAlloc(*pointer, *pointer, hits, TileLayer);
    Tile* inside = nullptr;
    for (int index = 0; index < count; ++index) {
        // The collider may sit on a child of the tile's object, so the search goes up through the
        // parents; a hit that leads to no tile is passed over.
        engine::Collider2D* collider = hits[static_cast<std::size_t>(index)].collider.Get();
        Tile* tile = collider ? collider->GetComponentInParent<Tile>() : nullptr;
        if (!tile)
            continue;
        // A widened strip wins at once wherever it stands among the hits, while an ordinary
        // collider is only remembered. Where one tile's strip overlaps its neighbour's body, the
        // strip's tile is the answer.
        if (tile->IsExpandCollider(*collider))
            return tile;
        if (!inside)
            inside = tile;
    }
    return inside;
}

bool TouchState::TileIsNeighbor(const Tile* start, const Tile* target, bool includeDiagonals) {
    if (!start || !target || start == target)
        return false;
    const int dx = std::abs(start->xIndex - target->xIndex);
    const int dy = std::abs(start->yIndex - target->yIndex);
    // Straight up or down is settled here, so the last test only has to deal with the columns on
    // either side. From (4, 4), (5, 5) gives dx 1 and dy 1 and passes only with diagonals; (4, 6)
    // gives dx 0 and dy 2 and fails either way.
    if (dx == 0 && dy == 1)
        return true;
    return dx == 1 && (includeDiagonals ? dy <= 1 : dy == 0);
}

bool TouchState::TouchedPositionIsOutOfBoard(const Tile& startTile, float margin) const {
    const std::optional<engine::Vector2> pointer = PointerPosition();
    if (!pointer)
        return false;
    const TileMatrix* grid = _board.TileMatrix();
    // Without a grid this test is skipped and the distance alone decides.
    if (grid && grid->IsWithinBounds(static_cast<int>(pointer->x), static_cast<int>(pointer->y)))
        return false;
    // The margin counts from the start tile, not from the board's edge. With the tile at (0, 4)
    // and a margin of 1.5, a pointer at (-1.2, 4) is still near enough, while (-1.6, 4) is out.
    const engine::Vector3 start = startTile.transform().position();
    return engine::Vector2::Distance(engine::Vector2(start.x, start.y), *pointer) > margin;
}

// --- Default ---------------------------------------------------------------------------------

void StateTouchDefault::EnterState() {
    _stateController.FirstTouchedTile = nullptr;
    _stateController.FirstPointerPosition = engine::Vector2();
}

void StateTouchDefault::UpdateState() {
    if (!IsTouching())
        return;
    const std::optional<engine::Vector2> pointer = PointerPosition();
    Tile* tile = pointer ? GetTouchedTile() : nullptr;
    Item* item = tile && _stateController.IsTileTouchable(*tile) ? tile->GetTopDown() : nullptr;
    // Staying in this state means the next frame looks again, so a finger that slides from a gap
    // or a locked tile onto a touchable item starts its press there.
    if (!item)
        return;
    _stateController.FirstTouchedTile = tile;
    _stateController.FirstPointerPosition = *pointer;
    // Whatever is neither a piece nor a tool is handled as a blocker, so a new kind of item would
    // get Tap() on release unless it has a branch here.
    if (engine::ComponentAs<Piece>(item))
        _stateController.ChangeState<StateTouchPiece>();
    else if (engine::ComponentAs<Tool>(item))
        _stateController.ChangeState<StateTouchTool>();
    else
        _stateController.ChangeState<StateTouchBlocker>();
}

// --- Blocker -----------------------------------------------------------------------------------

void StateTouchBlocker::EnterState() {
    const Tile* first = _stateController.FirstTouchedTile.Get();
    // Taken when the press begins, so the tap goes to the item that was pressed and not to
    // whatever lies on the tile at the lift.
    _item = first ? first->GetTopDown() : nullptr;
}

void StateTouchBlocker::ExitState() {
    _item = nullptr;
}

void StateTouchBlocker::UpdateState() {
    if (IsTouching()) {
        // Sliding onto no tile at all counts as leaving too, because null differs from the first
        // tile. The tap is then lost for good: coming back does not revive it, as the next state
        // only waits for the lift.
        if (GetTouchedTile() != _stateController.FirstTouchedTile.Get())
            _stateController.ChangeState<StateTouchNotReleased>();
        return;
    }
    if (Item* item = _item.Get())
        item->Tap();
    _stateController.ChangeState<StateTouchDefault>();
}

// --- Not released ------------------------------------------------------------------------------

void StateTouchNotReleased::UpdateState() {
    // Uses up the rest of a press that has already had its effect; the tile under the finger is
    // not looked at, so nothing new can start before the lift.
    if (!IsTouching())
        _stateController.ChangeState<StateTouchDefault>();
}

// --- Controller --------------------------------------------------------------------------------

TouchStateController::TouchStateController(Board& board, Configurations& configurations,
                                           di::Container& container)
    : _configurations(configurations),
      _container(container),
      _stateTouchDefault(board, *this),
      _stateTouchBlocker(board, *this),
      _stateTouchPiece(board, *this),
      _stateTouchTool(board, *this),
      _stateTouchNotReleased(board, *this) {
    // The library is optional: when the container has none, LinkPrefab is left as it was.
    if (const PrefabLibrary* library = container.TryResolve<PrefabLibrary>())
        LinkPrefab = library->link();
    Initialize(&_stateTouchDefault);
}

// --- Closed cells ------------------------------------------------------------------------------

namespace {

// Cells are numbered row by row, so x has to stay below the width or it would run into the next
// row. The -1 for a cell outside tells the three callers to leave the counts alone.
int ClosedCellIndex(int x, int y) {
    if (x < 0 || y < 0 || x >= Constants::BoardMaxWidth || y >= Constants::BoardMaxHeight)
        return -1;
    return y * Constants::BoardMaxWidth + x;
}

}  // namespace

// A count rather than a flag, so overlapping closers do not undo each other: closed twice and
// opened once, a cell stands at 1 and is still closed.
void TouchStateController::CloseCell(int x, int y) {
    if (const int index = ClosedCellIndex(x, y); index >= 0)
        ++_closedCells[static_cast<std::size_t>(index)];
}

void TouchStateController::OpenCell(int x, int y) {
    // An OpenCell without a matching CloseCell stops at zero; a count below that would swallow the
    // next CloseCell.
    if (const int index = ClosedCellIndex(x, y); index >= 0 && _closedCells[static_cast<std::size_t>(index)] > 0)
        --_closedCells[static_cast<std::size_t>(index)];
}

bool TouchStateController::IsCellClosed(int x, int y) const {
    const int index = ClosedCellIndex(x, y);
    // A cell outside the board's maximum size reads as open, since no count is kept for it.
    return index >= 0 && _closedCells[static_cast<std::size_t>(index)] > 0;
}

bool TouchStateController::IsTileTouchable(const Tile& tile) const {
    // Two independent holds: the tile's own lock and the count kept for its position. Lifting one
    // does not lift the other.
    return !tile.IsLocked() && !IsCellClosed(tile.xIndex, tile.yIndex);
}

}  // namespace glimvale
