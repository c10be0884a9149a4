/*
 * Runs one press that draws a link over pieces of one colour, from the first touched tile to the
 * release. EnterState sets the colour and the visual and adds the first tile; UpdateState then
 * offers the tile under the finger, which extends the link or takes back its last step. ExitState
 * settles the result: a short link is cancelled, and a longer one breaks its pieces, collapses
 * into a tool or blasts the board. The steps share the list of linked tiles and the last touched
 * tile, and these have to change together, because lighting, hit areas, repulsion and the visual
 * are all worked out from them.
 */
#include "level/input/StateTouchPiece.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <span>
#include <tuple>

#include "board/Board.h"
#include "board/FallManagerComponent.h"
#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "core/events/EventManager.h"
#include "core/events/HubHandlers.h"
#include "items/Item.h"
#include "items/Piece.h"
#include "items/states/BasicItemStates.h"
#include "items/states/PieceStates.h"
#include "level/input/Link.h"
#include "level/input/TouchStateController.h"
#include "platform/di/Container.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tween.h"
#include "progress/config/Configurations.h"
#include "tools/ToolKinds.h"
#include "tools/ToolManagerComponent.h"

namespace glimvale {

// Subscribe and Unsubscribe both take their handlers from this one list, so the two can't drift
// apart. It is defined ahead of them because its return type is deduced, and a call needs that
// type to be known.
auto StateTouchPiece::HubHandlers() {
    return std::tuple{
        Handle(EventManager::OnItemStartedMoving, &StateTouchPiece::ItemStartedMovingEventHandler),
        Handle(EventManager::OnItemArrivedDestination,
               &StateTouchPiece::ItemArrivedDestinationEventHandler),
        Handle(EventManager::OnDisableTouch, &StateTouchPiece::DisableTouchEventHandler)};
}

namespace {

constexpr Orvek::Extensions::TimeSpan DelayBeforeReleasingBlastTiles = std::chrono::milliseconds(200);

engine::Vector2 CellPosition(const Tile& tile) {
    return {static_cast<float>(tile.xIndex), static_cast<float>(tile.yIndex)};
}

// Stops what moves the piece and sends it to `target` over the repulsion's time.
void MovePiece(Piece& piece, engine::Vector2 target) {
    engine::Transform& transform = piece.transform();
    tween::Kill(transform);
    // The target keeps the piece's present z, so the push shifts it within the board plane without
    // changing its depth.
    tween::Move(transform, engine::Vector3(target.x, target.y, transform.position().z),
                StateTouchPiece::RepulsionDuration);
}

void MoveBackToCell(Piece& piece) {
    MovePiece(piece,
              {static_cast<float>(piece.xIndex), static_cast<float>(piece.yIndex)});
}

std::int64_t NowInMilliseconds() {
    return static_cast<std::int64_t>(std::llround(engine::Time::RealtimeAsDouble() * 1000.0));
}

// A linked piece the blast did not take (a fore item that came over it meanwhile took the
// hit) rests and falls again.
void ReleaseHeldPieces(const std::vector<engine::Ref<Item>>& held, Board& board) {
    // Handles whose piece is gone are skipped, and a piece that has moved on to another state is
    // left alone. The drop routine is asked for afterwards even if no piece was released.
    for (const engine::Ref<Item>& handle : held)
        if (Item* piece = handle.Get(); piece && piece->CurrentStateIs<StateItemFallInterrupted>())
            piece->ChangeState<StateItemStill>();
    if (FallManagerComponent* falling = board.FallManager())
        falling->StartDropRoutineOrIncrementDropCounter();
}

// The parameters are taken by value because the coroutine outlives the call that starts it:
// references to BlastBoard's locals would dangle after the first wait. The board is looked up
// again after the wait, as it may have been destroyed in the meantime.
engine::Routine ReleaseAfterBlastRoutine(engine::Coroutine blast,
                                         std::vector<engine::Ref<Item>> held,
                                         engine::Ref<Board> board) {
    co_await engine::WaitWhile{
        [&blast] { return engine::Engine::Instance().Routines().IsRunning(blast); }};
    if (Board* live = board.Get())
        ReleaseHeldPieces(held, *live);
}

}  // namespace

StateTouchPiece::StateTouchPiece(Board& board, TouchStateController& stateController)
    : TouchState(board, stateController),
      _linkedTiles(std::make_shared<std::vector<engine::Ref<Tile>>>()) {
    constexpr std::size_t Cells =
        static_cast<std::size_t>(TileMatrix::BoardWidth * TileMatrix::BoardHeight);
    _linkedTiles->reserve(Cells);
    // Repulse looks at a block of 5 by 5 cells without its centre, so it never holds more than 24
    // pieces.
    _repulsedPieces.reserve(24);
    _linkVertices.reserve(Cells);
    _reached.reserve(Cells);
    _frontier.reserve(Cells);
}

StateTouchPiece::~StateTouchPiece() {
    Unsubscribe();
}

// --- Entering, updating, leaving ---------------------------------------------------------------

void StateTouchPiece::EnterState() {
    Tile* first = _stateController.FirstTouchedTile.Get();
    const Piece* piece = first ? first->GetTopDown<Piece>() : nullptr;
    _lastTouchedTile = first;
    // The colour has to be set before AddTile, which compares each piece with it. Without a piece
    // it is None, AddTile refuses the tile, and the link stays empty.
    _linkColor = piece ? piece->color : Constants::ItemColor::None;
    if (auto* segments = engine::ComponentAs<ParticularLink>(_link.Get())) {
        // The last press's visual, taken down when that press ended, serves this one.
        segments->ServeNextPress();
    } else if (const engine::GameObject* prefab = _stateController.LinkPrefab.Get()) {
        engine::GameObject& visual =
            _stateController.DiContainer().InstantiatePrefab(*prefab, &_board.transform());
        visual.SetActive(true);
        _link = visual.GetComponent<Link>();
    }
    _lastCalledTimeInMilliseconds = DefaultLastCalledTime;
    // The visual must exist by now, since AddTile draws through it. Subscribing waits until the
    // end, so events raised while the first tile goes in don't reach this state's handlers.
    if (first)
        AddTile(*first);
    EventManager::DarkenAllTiles();
    EventManager::TouchPieceStateStarted();
    Subscribe();
}

void StateTouchPiece::UpdateState() {
    if (!IsTouching()) {
        // Leaving the state plays or cancels the link.
        _stateController.ChangeState<StateTouchDefault>();
        return;
    }
    Tile* touched = GetTouchedTile();
    if (!touched) {
        CheckOffBoard();
        return;
    }
    // Finding a tile restarts the off-board clock, so separate short trips over the edge don't add
    // up to a timeout.
    _lastCalledTimeInMilliseconds = DefaultLastCalledTime;
    if (touched != _lastTouchedTile.Get())
        OfferTile(*touched);
}

// The order matters. Unsubscribing first keeps the effects of the release from calling back into a
// state that is being left. ReleaseLink and RecoverFromRepulsion both read the linked tiles, so
// the list is cleared after them. When the link was cancelled earlier the list is already empty,
// and ReleaseLink returns at once.
void StateTouchPiece::ExitState() {
    Unsubscribe();
    ReleaseLink();
    RecoverFromRepulsion();
    if (Link* link = _link.Get())
        link->RemoveVertices();
    _linkedTiles->clear();
    _lastCalledTimeInMilliseconds = DefaultLastCalledTime;
    if (Tile* last = _lastTouchedTile.Get())
        RecoverColliders(*last);
    _lastTouchedTile = nullptr;
    EventManager::LightenAllTiles();
    PieceLighting::Of(_board).LightenAll();
}

// --- Drawing -----------------------------------------------------------------------------------

void StateTouchPiece::OfferTile(Tile& touched) {
    Tile* last = _lastTouchedTile.Get();
    engine::Physics2DWorld* physics = engine::Physics2DWorld::Current();
    if (!last || !physics)
        return;
    // A quick finger can skip tiles between two frames, so the line from the last tile decides
    // what comes next. One call takes at most one tile: with the last tile at (2, 3) and the
    // finger at (5, 3), this update offers (3, 3) and the next one (4, 3), as long as each is
    // accepted.
    const int count = physics->LinecastNonAlloc(CellPosition(*last), CellPosition(touched),
                                                _lineCastHits, TileLayer);
    // The first tile the line enters after leaving the last one.
    Tile* candidate = nullptr;
    for (int index = 0; index < count && !candidate; ++index) {
        engine::Collider2D* collider = _lineCastHits[static_cast<std::size_t>(index)].collider.Get();
        Tile* tile = collider ? collider->GetComponentInParent<Tile>() : nullptr;
        if (tile && tile != last)
            candidate = tile;
    }
    if (!candidate || !TileIsNeighbor(last, candidate, true) || !_stateController.IsTileTouchable(*candidate))
        return;
    const Item* top = candidate->GetTopDown();
    if (!top || !top->IsLinkable())
        return;

    std::vector<engine::Ref<Tile>>& tiles = *_linkedTiles;
    // Going back to the tile before the last undoes one step: in a link A, B, C, touching B
    // removes C. The size check keeps the index from wrapping below zero. A tile further back in
    // the link is ignored by the check at the end.
    if (tiles.size() > 1 && tiles[tiles.size() - 2].Get() == candidate) {
        RemoveLastTile();
        if (Tile* newLast = _lastTouchedTile.Get()) {
            // RemoveLastTile just restores the hit areas round the removed tile, so the new last
            // tile gets its own push and widened neighbours here.
            Repulse(*newLast);
            ExpandColliders(*newLast);
        }
        return;
    }
    if (!IsLinked(*candidate))
        AddTile(*candidate);
}

// Returns false before anything has changed if the tile has no piece, the colour differs or the
// piece can't become linked.
bool StateTouchPiece::AddTile(Tile& tile) {
    Piece* piece = tile.GetTopDown<Piece>();
    if (!piece || piece->color != _linkColor || !piece->CanChangeStateTo<StatePieceLinked>())
        return false;
    std::vector<engine::Ref<Tile>>& tiles = *_linkedTiles;
    // Taken before the new tile is appended; it is null for the first tile of a link.
    const engine::Ref<Tile> before = tiles.empty() ? nullptr : tiles.back();
    tiles.emplace_back(&tile);
    // The old neighbours are restored before the new ones are widened. The two groups can overlap,
    // and the other order would undo part of ExpandColliders.
    if (Tile* previous = _lastTouchedTile.Get(); previous && previous != &tile)
        RecoverColliders(*previous);
    // The new tile is the last one before the lighting runs: the lit pieces are the ones
    // that can still extend the link from here (the magic ball's throw avoids them).
    _lastTouchedTile = &tile;
    Repulse(tile);
    ExpandColliders(tile);
    piece->ChangeState<StatePieceLinked>();
    EventManager::AddedTileToLink(&tile, static_cast<int>(tiles.size()), _linkedTiles, before);
    UpdateLinkShape();
    DarkenAndLighten();
    return true;
}

// The removed tile is the last touched one, which is also the end of the list. The list and the
// last tile are updated before the event, the shape and the lighting, so that all three work from
// the shortened link.
void StateTouchPiece::RemoveLastTile() {
    std::vector<engine::Ref<Tile>>& tiles = *_linkedTiles;
    Tile* removed = _lastTouchedTile.Get();
    if (!removed || tiles.empty())
        return;
    if (Item* top = removed->GetTopDown())
        top->ChangeState<StateItemFalling>();
    tiles.pop_back();
    RecoverColliders(*removed);
    _lastTouchedTile = tiles.empty() ? nullptr : tiles.back();
    EventManager::RemovedTileFromLink(removed, static_cast<int>(tiles.size()), _linkedTiles,
                                      _lastTouchedTile);
    UpdateLinkShape();
    DarkenAndLighten();
}

void StateTouchPiece::CheckOffBoard() {
    const Tile* last = _lastTouchedTile.Get();
    if (!last || !TouchedPositionIsOutOfBoard(*last, OffBoardMargin))
        return;
    const std::int64_t now = NowInMilliseconds();
    // The default value means the clock isn't running, so the first call outside the margin just
    // notes the time. If that was at 5000 ms, the link is cancelled on the first update at or
    // after 5000 plus the timeout.
    if (_lastCalledTimeInMilliseconds == DefaultLastCalledTime) {
        _lastCalledTimeInMilliseconds = now;
        return;
    }
    if (now - _lastCalledTimeInMilliseconds < CancelLinkTimeoutInMilliseconds)
        return;
    // Clearing the list after the cancel keeps ExitState from cancelling the same link again. The
    // finger is still down here, so the next state is StateTouchNotReleased and not the default
    // one.
    CancelLink();
    _linkedTiles->clear();
    _lastTouchedTile = nullptr;
    _stateController.ChangeState<StateTouchNotReleased>();
}

bool StateTouchPiece::IsLinked(const Tile& tile) const {
    return std::any_of(_linkedTiles->begin(), _linkedTiles->end(),
                       [&tile](const engine::Ref<Tile>& linked) { return linked.Get() == &tile; });
}

// --- Playing or cancelling ---------------------------------------------------------------------

void StateTouchPiece::CancelLink() {
    // The list itself is left as it is: the callers still read it or clear it themselves.
    if (Tile* last = _lastTouchedTile.Get())
        RecoverColliders(*last);
    for (const engine::Ref<Tile>& tile : *_linkedTiles)
        if (Item* top = tile ? tile->GetTopDown() : nullptr)
            top->ChangeState<StateItemFalling>();
    EventManager::LinkReleased(PathForHandlers(), _linkColor);
}

std::shared_ptr<const std::vector<engine::Ref<Tile>>> StateTouchPiece::PathForHandlers() {
    // The buffer is reused only while this state is its sole owner. If a handler has kept the last
    // list, a new one is made, so that list doesn't change in the handler's hands.
    if (!_pathForHandlers || _pathForHandlers.use_count() != 1)
        _pathForHandlers = std::make_shared<std::vector<engine::Ref<Tile>>>();
    _pathForHandlers->assign(_linkedTiles->begin(), _linkedTiles->end());
    return _pathForHandlers;
}

void StateTouchPiece::ReleaseLink() {
    std::vector<engine::Ref<Tile>>& tiles = *_linkedTiles;
    if (tiles.empty())
        return;
    const Configurations& configurations = _stateController.GetConfigurations();
    // The shortest of the three tool lengths is enough to collapse. If the tools needed 6, 8 and
    // 7, the minimum link 3 and the long link 12, then 2 tiles would cancel, 3 to 5 break, 6 to 11
    // collapse and 12 or more blast.
    const int toolLength = std::min({configurations.RocketCount(), configurations.BombCount(),
                                     configurations.SpinnerCount()});
    const int length = static_cast<int>(tiles.size());
    if (length < _stateController.MinLinkCount) {
        CancelLink();
        // ExitState calls this again, but the list of pushed pieces is empty by then and the
        // second call does nothing.
        RecoverFromRepulsion();
        return;
    }
    for (const engine::Ref<Tile>& tile : tiles)
        if (Tile* cell = tile.Get())
            cell->BelowLinkEffect();
    // The handlers keep a list of their own: this one is emptied when the press ends.
    EventManager::LinkCreated(PathForHandlers(), _linkColor);
    // The longest case is tested first, because such a link would normally pass the tool length
    // too. A move is spent after any of the three outcomes, but not after a cancel.
    if (length >= configurations.LongLinkExplosionCount())
        BlastBoard();
    else if (length >= toolLength)
        CollapseIntoTool();
    else
        BreakPieces();
    EventManager::MoveSpent(false);
}

void StateTouchPiece::BlastBoard() {
    const Tile* last = _lastTouchedTile.Get();
    const TileMatrix* grid = _board.TileMatrix();
    ToolManagerComponent* tools = _board.ToolManager();
    if (!last || !grid)
        return;
    const float radius = grid->FindMaxDistanceToCorners(last->xIndex, last->yIndex);
    // The blast needs a Spinner as its source, so one is created on an object of its own and
    // placed on the last linked tile, from which the radius is measured too.
    engine::GameObject& object = engine::GameObject::Create("Dummy Spinner");
    object.transform().SetParent(&_board.transform(), false);
    auto& spinner = _stateController.DiContainer().AddComponent<Spinner>(object);
    spinner.PlaceItem(last->xIndex, last->yIndex);
    spinner.SetItemPosition(last->xIndex, last->yIndex);
    spinner.createdBySuperLink = true;
    std::vector<engine::Ref<Item>> held;
    held.reserve(_linkedTiles->size());
    for (const engine::Ref<Tile>& tile : *_linkedTiles)
        if (Item* top = tile ? tile->GetTopDown() : nullptr) {
            // The linked pieces are kept from falling while the blast runs. The handles let
            // ReleaseHeldPieces find the survivors afterwards.
            top->ChangeState<StateItemFallInterrupted>();
            held.emplace_back(top);
        }
    // Without a tool manager no blast will follow, so the pieces are released at once; otherwise
    // they would stay interrupted.
    if (!tools) {
        ReleaseHeldPieces(held, _board);
        return;
    }
    const engine::Coroutine blast =
        tools->CreateBlast(radius, spinner, DelayBeforeReleasingBlastTiles);
    // The routine runs on the tool manager because this state is being left while the blast goes
    // on.
    tools->StartMonitoredCoroutine(ReleaseAfterBlastRoutine(blast, std::move(held), &_board));
}

void StateTouchPiece::CollapseIntoTool() {
    ApplyNeighbourEffect();
    // A copy: the pieces' changes of state may change the link.
    _collapsePath = *_linkedTiles;
    const Piece::TileList& path = _collapsePath;
    for (std::size_t index = 0; index < path.size(); ++index) {
        Piece* piece = path[index] ? path[index]->GetTopDown<Piece>() : nullptr;
        if (!piece)
            continue;
        // Path and index are set before the change of state, so they are in place when the
        // collapse begins. The index counts tiles without a piece too and so still points at the
        // piece's own tile: with a gap at 3, the next piece has index 4.
        piece->collapsePath = path;
        piece->collapsePathIndex = static_cast<int>(index);
        piece->ChangeState<StatePieceCollapsingLink>();
    }
}

void StateTouchPiece::BreakPieces() {
    // The neighbours are hit while the linked pieces are still in their tiles, before the loop
    // below starts to break them.
    ApplyNeighbourEffect();
    for (const engine::Ref<Tile>& tile : *_linkedTiles)
        if (Piece* piece = tile ? tile->GetTopDown<Piece>() : nullptr) {
            // A piece whose template gives no link effect of its own takes the plain hit.
            if (piece->LinkEffectComponent())
                piece->LinkEffect();
            else
                piece->TakeDamage();
        }
}

void StateTouchPiece::ApplyNeighbourEffect() {
    const TileMatrix* grid = _board.TileMatrix();
    if (!grid)
        return;
    // These lists are members reused from one release to the next, so the cells of the last link
    // have to go first.
    _releasedCells.clear();
    for (const engine::Ref<Tile>& tile : *_linkedTiles)
        if (Tile* cell = tile.Get())
            _releasedCells.push_back(cell);
    _releaseColours.assign(1, _linkColor);
    grid->GetBoundaryTiles(std::span<Tile* const>(_releasedCells), false, _releaseBoundary);
    for (Tile* neighbour : _releaseBoundary)
        neighbour->LinkNeighbourEffect(_releaseColours);
}

// --- Hit areas, repulsion, lighting --------------------------------------------------------------

void StateTouchPiece::ExpandColliders(const Tile& last) {
    const TileMatrix* grid = _board.TileMatrix();
    if (!grid)
        return;
    // Only diagonal neighbours are widened: they meet the last tile at a corner, where a slightly
    // slanted drag would enter a straight neighbour first. Tiles already linked or of another
    // colour keep their normal size.
    for (Tile* neighbour : grid->GetNeighboursDiagonal(last)) {
        const Piece* piece = neighbour->GetTopDown<Piece>();
        if (piece && piece->color == _linkColor && !IsLinked(*neighbour))
            neighbour->ExpandCollider(last.xIndex, last.yIndex);
    }
}

// Restores all eight neighbours without checking colour or link. ExpandColliders changes just the
// diagonal ones among them, so nothing it widened round this centre is left over.
void StateTouchPiece::RecoverColliders(Tile& centre) {
    centre.RecoverColliders();
    if (const TileMatrix* grid = _board.TileMatrix())
        for (Tile* neighbour : grid->GetNeighbours8(centre))
            neighbour->RecoverColliders();
}

void StateTouchPiece::Repulse(const Tile& centre) {
    // The centre's own piece may have been pushed aside while an earlier tile was the centre, so
    // it goes back to its cell.
    if (Piece* own = centre.GetTopDown<Piece>())
        MoveBackToCell(*own);
    const engine::Vector2 origin = CellPosition(centre);
    for (const engine::Ref<Piece>& repulsed : _repulsedPieces) {
        Piece* piece = repulsed.Get();
        if (!piece)
            continue;
        const engine::Vector3 at = piece->transform().position();
        if (engine::Vector2::Distance(origin, engine::Vector2(at.x, at.y)) > RepulsionRadius)
            MoveBackToCell(*piece);
    }
    _repulsedPieces.clear();

    const TileMatrix* grid = _board.TileMatrix();
    if (!grid)
        return;
    constexpr int Reach = 2;
    for (int dx = -Reach; dx <= Reach; ++dx) {
        for (int dy = -Reach; dy <= Reach; ++dy) {
            const float squared = static_cast<float>(dx * dx + dy * dy);
            // Comparing squares avoids a root for each cell. The offset (2, 1) gives 5 and so
            // counts only if the squared radius is at least 5. Leaving out the centre also
            // prevents a division by zero below.
            if ((dx == 0 && dy == 0) || squared > RepulsionRadius * RepulsionRadius)
                continue;
            const Tile* tile = grid->TryGet(centre.xIndex + dx, centre.yIndex + dy);
            Piece* piece = tile ? tile->GetTopDown<Piece>() : nullptr;
            if (!piece || !piece->CurrentStateIs<StateItemStill>())
                continue;
            const engine::Vector2 cell = CellPosition(*tile);
            const engine::Vector2 away = (cell - origin).normalized();
            // The push weakens with distance: a piece two cells away moves half as far as one next
            // to the centre. It starts from the cell and not from the present position, so
            // repeated pushes don't add up.
            MovePiece(*piece, cell + away * (RepulsionStrength / std::sqrt(squared)));
            _repulsedPieces.emplace_back(piece);
        }
    }
}

void StateTouchPiece::RecoverFromRepulsion() {
    if (_repulsedPieces.empty())
        return;
    for (const engine::Ref<Piece>& repulsed : _repulsedPieces)
        if (Piece* piece = repulsed.Get())
            MoveBackToCell(*piece);
    _repulsedPieces.clear();
    // Pieces shake only for a link long enough to play. This relies on the list still being
    // filled, which is why ExitState clears it later.
    if (static_cast<int>(_linkedTiles->size()) < _stateController.MinLinkCount)
        return;
    for (const engine::Ref<Tile>& tile : *_linkedTiles)
        if (Piece* piece = tile ? tile->GetTopDown<Piece>() : nullptr)
            piece->Shake();
}

void StateTouchPiece::DarkenAndLighten() {
    PieceLighting::Of(_board).DarkenAll();
    const TileMatrix* grid = _board.TileMatrix();
    const Tile* last = _lastTouchedTile.Get();
    const Tile* first = _linkedTiles->empty() ? nullptr : _linkedTiles->front().Get();
    const Item* firstPiece = first ? first->GetTopDown() : nullptr;
    if (grid && last && firstPiece) {
        const int height = grid->Height();
        _reached.assign(static_cast<std::size_t>(grid->Width() * height), false);
        _frontier.clear();
        const auto reach = [&](const Tile& tile) {
            // Each cell gets its own index, column by column: with a height of 9, tile (2, 3)
            // becomes 2 * 9 + 3 = 21. Marking a tile as it is queued keeps it from being queued
            // twice.
            const auto index = static_cast<std::size_t>(tile.xIndex * height + tile.yIndex);
            if (_reached[index])
                return;
            _reached[index] = true;
            _frontier.push_back(&tile);
        };
        reach(*last);
        // Breadth first: the frontier grows behind the cell being visited.
        for (std::size_t next = 0; next < _frontier.size(); ++next) {
            const Tile& tile = *_frontier[next];
            if (Piece* piece = tile.GetTopDown<Piece>())
                piece->LightenPiece();
            for (Tile* neighbour : grid->GetNeighbours8(tile)) {
                const Item* top = neighbour->GetTopDown();
                // The search spreads by item type, compared with the first linked piece. Tiles
                // already in the link are not entered; the last one is visited because the search
                // starts there.
                if (top && top->itemType == firstPiece->itemType && !IsLinked(*neighbour))
                    reach(*neighbour);
            }
        }
    }
    PieceLighting::Of(_board).ApplyLightingAll();
}

void StateTouchPiece::UpdateLinkShape() {
    Link* link = _link.Get();
    if (!link)
        return;
    _linkVertices.clear();
    // The points come from the tiles and not from the pieces, so a piece that is pushed aside
    // doesn't bend the drawn link.
    for (const engine::Ref<Tile>& tile : *_linkedTiles)
        if (const Tile* cell = tile.Get())
            _linkVertices.push_back(cell->transform().position());
    link->GetToShape(_linkVertices, _linkColor);
}

// --- Hub ---------------------------------------------------------------------------------------

void StateTouchPiece::Subscribe() {
    // The flag makes repeated calls harmless: a handler is not registered twice, and leaving the
    // state and then destroying it unsubscribes once.
    if (_subscribed)
        return;
    SubscribeAll(this, HubHandlers());
    _subscribed = true;
}

void StateTouchPiece::Unsubscribe() {
    if (!_subscribed)
        return;
    _subscribed = false;
    UnsubscribeAll(this, HubHandlers());
}

void StateTouchPiece::ItemStartedMovingEventHandler(const ItemStartedMovingEventArgs& args) {
    if (auto* piece = engine::ComponentAs<Piece>(args.item.Get())) {
        // Just the piece that sets off is darkened here. Which pieces can still extend the link is
        // worked out again when an item arrives.
        piece->DarkenPiece();
        piece->ApplyLight();
    }
}

void StateTouchPiece::ItemArrivedDestinationEventHandler(const ItemArrivedDestinationEventArgs&) {
    DarkenAndLighten();
}

void StateTouchPiece::DisableTouchEventHandler(const EventArgsBase&) {
    // The list is cleared before the state changes, so ExitState finds no link to play: no pieces
    // break and no move is spent, however long the link was.
    CancelLink();
    _linkedTiles->clear();
    _stateController.ChangeState<StateTouchDefault>();
}

}  // namespace glimvale
