/*
 * Gives pieces their own states: being part of a link, running along it when it collapses, waiting
 * for a spinner, flying to a curtain and breaking. A collapsing link sends every piece towards the
 * head tile, and the piece on the tail tile does the work done once per link: it locks the head,
 * takes passed pieces off the board and announces the end. From there a piece goes on to a curtain
 * or to the state it names for when there is none. States that listen to events or run tweens hold
 * callbacks to themselves, so they undo these on exit and again in their destructors.
 */
#include "items/states/PieceStates.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <span>
#include <tuple>
#include <utility>

#include "board/Tile.h"
#include "core/constants/Constants.h"
#include "core/events/EventManager.h"
#include "core/events/HubHandlers.h"
#include "items/CurtainRegistry.h"
#include "items/Piece.h"
#include "items/effects/ItemEffects.h"
#include "items/states/BasicItemStates.h"
#include "items/states/ItemStateController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Renderer.h"
#include "platform/tween/TransformTweens.h"
#include "presentation/ItemServices.h"
#include "tools/Tool.h"
#include "tools/ToolKinds.h"

namespace glimvale {

// One list serves both subscribing and unsubscribing, so the two cannot drift apart. Its return
// type is deduced, which is why it has to be defined above its first use.
auto StatePieceLinked::HubHandlers() {
    return std::tuple{
        Handle(EventManager::OnAddedTileToLink, &StatePieceLinked::OnAddedTileToLink),
        Handle(EventManager::OnRemovedTileFromLink, &StatePieceLinked::OnRemovedTileFromLink)};
}

namespace {

// Only pieces register these states.
Piece& PieceOf(Item& item) {
    // An unchecked cast: registering one of these states on an item that is not a Piece would be
    // undefined behaviour.
    return static_cast<Piece&>(item);
}

// The link length from which a link glows super-energised; without the tunable values no
// link is that long.
int LongLinkExplosionCount(const Piece& piece) {
    const Configurations* configurations = piece.Configurations();
    return configurations ? configurations->LongLinkExplosionCount()
                          : std::numeric_limits<int>::max();
}

// Compares identity, not kind, and is false for an empty reference. The link handlers use it to
// ask whether this very piece sits on the tile an event names.
bool HoldsAsTop(const engine::Ref<Tile>& tile, const Item& item) {
    const Tile* cell = tile.Get();
    return cell && cell->GetTopDown() == &item;
}

engine::Vector2Int CellOf(const Tile& tile) {
    return {tile.xIndex, tile.yIndex};
}

}  // namespace

// --- StatePieceLinked -----------------------------------------------------------------------

StatePieceLinked::StatePieceLinked(Item& item, ItemStateController& controller)
    : ItemState(item, controller, {.canTakeDamage = true, .busy = true}) {
    Allow<StateItemFalling, StateItemFallInterrupted, StateItemStill, StatePieceCollapsingLink,
          StateItemDestroy, StatePieceFlyingToCurtain>();
    // Needs StateItemStill and StateItemFalling to be registered already, or the lookup throws.
    // The class is named as a template argument because the controller sets ClassId only after
    // this constructor has returned.
    JoinAllowedNextStatesOf<StatePieceLinked, StateItemStill, StateItemFalling>();
}

void StatePieceLinked::EnterState() {
    ItemState::EnterState();
    SubscribeAll(this, HubHandlers());
    _subscribed = true;
    Piece& piece = PieceOf(OwnerItem());
    // A piece joins as the head of the link and is drawn larger; OnAddedTileToLink shrinks it
    // again once the next tile follows.
    piece.ScaleUp();
    piece.HighlightItem(true, Piece::HighlightAnimator::Driven);
}

// Covers a state destroyed without having left: the hub would otherwise go on calling a handler on
// a dead object.
StatePieceLinked::~StatePieceLinked() {
    Unsubscribe();
}

void StatePieceLinked::Unsubscribe() {
    // The flag is cleared as it is read, so ExitState followed by the destructor unsubscribes just
    // once, and a state never entered does not unsubscribe at all.
    if (std::exchange(_subscribed, false)) {
        UnsubscribeAll(this, HubHandlers());
    }
}

void StatePieceLinked::ExitState() {
    // Comes first, so that no link event can change the piece's look while it is being put back.
    Unsubscribe();
    Piece& piece = PieceOf(OwnerItem());
    piece.ScaleDown();
    piece.StopShake();
    piece.HighlightItem(false, Piece::HighlightAnimator::Driven);
    piece.DisableSuperEnergize();
    piece.StopSuperLinkParticles();
    piece.ResetSpriteToDefault();
}

// Every linked piece hears every addition and works out its own part from the tiles named. When C
// joins a link A, B, the penultimate tile is B's: B shrinks, A keeps its size.
void StatePieceLinked::OnAddedTileToLink(const AddedTileToLinkEventArgs& args) {
    Piece& piece = PieceOf(OwnerItem());
    // The head moved on: the piece it left is drawn with the rest again.
    if (HoldsAsTop(args.penultimateTile, piece))
        piece.ScaleDown();
    // The glow covers the whole link, but the particles belong to the head alone, so a piece that
    // is not on the new tile stops its own.
    if (args.linkLength >= LongLinkExplosionCount(piece)) {
        piece.EnableSuperEnergize();
        if (HoldsAsTop(args.tile, piece))
            piece.PlaySuperLinkParticles();
        else
            piece.StopSuperLinkParticles();
    }
    if (args.allTiles)
        piece.SetSprite(*args.allTiles);
}

// The reverse of an addition: the piece on the new last tile becomes the head again and grows,
// with particles if the link is still long enough.
void StatePieceLinked::OnRemovedTileFromLink(const RemovedTileFromLinkEventArgs& args) {
    Piece& piece = PieceOf(OwnerItem());
    const bool longLink = args.linkLength >= LongLinkExplosionCount(piece);
    if (HoldsAsTop(args.newLastTile, piece)) {
        piece.ScaleUp();
        if (longLink)
            piece.PlaySuperLinkParticles();
    }
    // With a threshold of 10, for example, a reported length of 10 keeps the glow and 9 switches
    // it off on each piece still listening.
    if (!longLink)
        piece.DisableSuperEnergize();
    // Without a tile list the piece keeps the sprite it has.
    if (args.allTiles)
        piece.SetSprite(*args.allTiles);
}

void StatePieceLinked::LinkEffect(glimvale::LinkEffect* effect) {
    if (effect)
        effect->Affect(OwnerItem());
}

// --- StatePieceBreak ------------------------------------------------------------------------

StatePieceBreak::StatePieceBreak(Item& item, ItemStateController& controller)
    : ItemState(item, controller, {.busy = true}) {
    Allow<StateItemDestroy>();
}

void StatePieceBreak::EnterState() {
    ItemState::EnterState();
    OwnerItem().StartMonitoredCoroutine(BreakRoutine());
}

// Only a piece that can be seen is hidden and plays its damage effect. The wait and the change to
// StateItemDestroy follow in either case, so a hidden piece is not left in this state.
engine::Routine StatePieceBreak::BreakRoutine() {
    Item& item = OwnerItem();
    const engine::Renderer* renderer = item.GetRenderer();
    if (renderer && renderer->enabled() && renderer->gameObject().activeInHierarchy()) {
        item.DisableSpriteRenderer(true);
        item.PlayAndDestroyDamageFx();
    }
    co_await item.WaitDestroyAnimation();
    OwnerController().ChangeState<StateItemDestroy>();
}

// --- StatePieceCollapsingLink -----------------------------------------------------------------

StatePieceCollapsingLink::StatePieceCollapsingLink(Item& item, ItemStateController& controller)
    : ItemState(item, controller, {.busy = true, .moving = true}) {
    Allow<StateItemDestroy, StatePieceFlyingToCurtain>();
}

// The tween's callbacks hold this state, so it must not outlive it.
StatePieceCollapsingLink::~StatePieceCollapsingLink() {
    _movement.Kill();
}

void StatePieceCollapsingLink::EnterState() {
    ItemState::EnterState();
    Piece& piece = PieceOf(OwnerItem());
    // The path runs from tail to head: its front is the tail tile and its back the head tile that
    // the pieces run to.
    const Piece::TileList& path = piece.collapsePath;
    _pathLength = static_cast<int>(path.size());
    _headTile = path.empty() ? nullptr : path.back();
    _tailTile = path.empty() ? nullptr : path.front();
    // A collapse without a link to run along has nowhere to go but on.
    if (!_headTile || !_tailTile) {
        _headTile.Reset();
        _tailTile.Reset();
        OwnerController().ChangeState<StatePieceFlyingToCurtain>();
        // Leaves before any movement starts: the state has already asked to move on, and
        // StartMovement needs a path that is not empty.
        return;
    }
    // The cells are copied so that ExitState can report them even if the tiles are gone by then.
    _headCell = CellOf(*_headTile);
    _tailCell = CellOf(*_tailTile);
    _isTailPiece = HoldsAsTop(_tailTile, piece);
    if (_isTailPiece) {
        _headTile->LockTile();
        // Remembered apart from _isTailPiece because Dispose clears that flag to silence the
        // announcement, yet the lock must still be released.
        _holdsHeadLock = true;
    }
    piece.SetSprite(path);
    StartMovement(piece);
}

// Each piece runs from its own place in the path to the head, and all take the same time. In a
// path of five tiles the tail visits tiles 0 to 4 and the piece at index 2 visits 2 to 4, so both
// arrive together.
void StatePieceCollapsingLink::StartMovement(Piece& piece) {
    const Piece::TileList& path = piece.collapsePath;
    // The path's animation keeps its own copy: a link, one cell each, fits on the stack.
    std::array<engine::Vector3,
               static_cast<std::size_t>(Constants::BoardMaxWidth * Constants::BoardMaxHeight)>
        waypoints;
    std::size_t waypointCount = 0;
    // Keeps the start inside the path: with five tiles an index of -1 becomes 0 and 7 becomes 4.
    // The upper bound holds because EnterState has turned empty paths away.
    _firstWaypointTile = std::clamp(piece.collapsePathIndex, 0, static_cast<int>(path.size()) - 1);
    // Stops at the array's capacity, one entry for each cell of the largest board, and passes over
    // tiles that no longer exist.
    for (auto i = static_cast<std::size_t>(_firstWaypointTile);
         i < path.size() && waypointCount < waypoints.size(); ++i)
        if (const Tile* tile = path[i].Get())
            waypoints[waypointCount++] = tile->transform().position();

    piece.StartMonitoredCoroutine(piece.Shine(ToolCreationMovementShineStrength,
                                              ToolCreationMovementFullPathDurationInSeconds));
    if (_isTailPiece)
        if (IParticleSystemGroup* trail = piece.linkCollapseTrailParticleGroup.Get())
            trail->Play(false);

    engine::Transform& transform = piece.transform();
    constexpr float Duration = ToolCreationMovementFullPathDurationInSeconds;
    tween::Tween alongLink =
        tween::Path(transform, std::span<const engine::Vector3>(waypoints.data(), waypointCount),
                    Duration)
            .SetEase(tween::Ease::Linear);
    // Just the tail piece listens, so each passed piece is taken off the board once and not once
    // per runner.
    if (_isTailPiece)
        alongLink.OnWaypointChange([this](int waypoint) { OnWaypointReached(waypoint); });
    // The piece first grows, then runs the path while shaking and shrinking: the joined tweens
    // share the path's duration, so all three end together.
    _movement = tween::Sequence::Create()
                    .Append(tween::Scale(transform, ToolCreationMovementScaleUpAmount,
                                         ToolCreationMovementScaleUpDurationInSeconds))
                    .Append(alongLink)
                    .Join(tween::ShakeRotation(
                        transform, engine::Vector3(0.0f, 0.0f, ToolCreationMovementZRotationAngle),
                        Duration, ToolCreationMovementShakeVibrato,
                        ToolCreationMovementShakeRandomness, true))
                    .Join(tween::Scale(transform, ToolCreationMovementScaleDownAmount, Duration));
    _movement.OnComplete([this] { OnMovementCompleted(); });
}

void StatePieceCollapsingLink::OnWaypointReached(int pathWaypoint) {
    // The path counts its start as waypoint 0 and the given waypoints from 1.
    const int tileIndex = _firstWaypointTile + pathWaypoint - 1;
    // For the tail of a five-tile path, waypoint 0 gives index -1 and is ignored, waypoints 1 to 4
    // give tiles 0 to 3, and waypoint 5 gives the head tile 4, which is skipped.
    if (tileIndex < 0 || tileIndex + 1 >= _pathLength)
        return;
    Piece& piece = PieceOf(OwnerItem());
    // _pathLength was noted on entry, while the path belongs to the piece and may have changed
    // since, so the index is checked against the list as it is now.
    if (static_cast<std::size_t>(tileIndex) >= piece.collapsePath.size())
        return;
    // The pieces the tail passes leave the board; the head tile keeps its piece for the tool.
    // Only the collapsing piece leaves: a fore item spread onto its tile meanwhile (the link
    // broke a blocker beside it) is the tile's top now, and stays.
    if (const Tile* tile = piece.collapsePath[static_cast<std::size_t>(tileIndex)].Get())
        if (Item* passed = tile->GetItemAtOrder(Constants::ItemOrder::Mid);
            passed && passed->CurrentStateIs<StatePieceCollapsingLink>())
            EventManager::ItemRemovedFromBoard(passed);
}

void StatePieceCollapsingLink::OnMovementCompleted() {
    // The finished sequence is let go first, so that ExitState, reached through the change below,
    // has nothing to kill.
    _movement = {};
    Piece& piece = PieceOf(OwnerItem());
    // Has to come before the change of state, because ExitState clears _isTailPiece.
    if (_isTailPiece)
        if (IParticleSystemGroup* trail = piece.linkCollapseTrailParticleGroup.Get())
            trail->WaitForCompletionAndReturnToParent(&piece.transform());
    OwnerController().ChangeState<StatePieceFlyingToCurtain>();
}

void StatePieceCollapsingLink::ExitState() {
    // Cut short (a reset): the movement ends where it is.
    std::exchange(_movement, {}).Kill();
    // Sent by the tail piece only, so a link is announced once however many pieces ran along it.
    // The head tile is still locked at this point and is released just after.
    if (_isTailPiece)
        EventManager::LinkCollapseFinished(_tailCell.x, _tailCell.y, _headCell.x, _headCell.y,
                                           _pathLength, OwnerItem().color);
    if (std::exchange(_holdsHeadLock, false))
        if (Tile* head = _headTile.Get())
            head->ReleaseLock();
    _isTailPiece = false;
}

// The lock flag is simply cleared: the controller's Restart makes the current state leave before
// it restarts the states, so ExitState has released the lock by then.
void StatePieceCollapsingLink::ForgetUse() {
    std::exchange(_movement, {}).Kill();
    _headTile.Reset();
    _tailTile.Reset();
    _headCell = {};
    _tailCell = {};
    _pathLength = 0;
    _firstWaypointTile = 0;
    _isTailPiece = false;
    _holdsHeadLock = false;
}

void StatePieceCollapsingLink::Dispose() {
    // Destroyed mid-collapse: the link never finishes and leaves no tool, but the head tile
    // is let go.
    _isTailPiece = false;
    // The base class leaves the state if it is current, and ExitState needs _headTile to release
    // the lock, so the tiles are forgotten only afterwards.
    ItemState::Dispose();
    _headTile.Reset();
    _tailTile.Reset();
}

StatePieceEnergized::StatePieceEnergized(Item& item, ItemStateController& controller)
    : ItemState(item, controller, {.busy = true}) {
    Allow<StatePieceFlyingToCurtain>();
    // StateItemFallInterrupted is the one state that gains a way in here, so a piece has to be in
    // it before it can be energised.
    JoinAllowedNextStatesOf<StatePieceEnergized, StateItemFallInterrupted>();
}

void StatePieceEnergized::EnterState() {
    ItemState::EnterState();
    Piece& piece = PieceOf(OwnerItem());
    piece.HighlightItem(true, Piece::HighlightAnimator::Driven);
    piece.PlaySelectionParticles();
    piece.StartMonitoredCoroutine(
        piece.Shine(Piece::ShineStrengthDefaultValue, Piece::ShineDurationDefaultValue));
    // The animator is optional; without one the piece still waits for its spinner.
    if (auto* animator = piece.pieceAnimator.Get())
        animator->SetBool(Piece::EnergizedParameter, true);
    EventManager::OnSpinnerActivationCompleted.Subscribe(
        this, &StatePieceEnergized::OnSpinnerActivationCompleted);
    _subscribed = true;
}

void StatePieceEnergized::ExitState() {
    Piece& piece = PieceOf(OwnerItem());
    piece.HighlightItem(false, Piece::HighlightAnimator::Untouched);
    piece.StopSelectionParticles();
    if (auto* animator = piece.pieceAnimator.Get())
        animator->SetBool(Piece::EnergizedParameter, false);
    Unsubscribe();
}

// As in StatePieceLinked, the hub must not keep a handler of a destroyed state; after a normal
// exit this does nothing.
StatePieceEnergized::~StatePieceEnergized() {
    Unsubscribe();
}

void StatePieceEnergized::Unsubscribe() {
    if (std::exchange(_subscribed, false))
        EventManager::OnSpinnerActivationCompleted.Unsubscribe(
            this, &StatePieceEnergized::OnSpinnerActivationCompleted);
}

void StatePieceEnergized::OnSpinnerActivationCompleted(
    const SpinnerActivationCompleteEventArgs& args) {
    Spinner* spinner = args.spinner.Get();
    Piece& piece = PieceOf(OwnerItem());
    // Several spinners may finish while the piece waits, and each completion reaches every
    // energised piece. Only the one whose id the piece carries may hit it.
    if (spinner && spinner->GetToolID() == piece.energizingSpinnerId)
        piece.ToolEffect(spinner);
}

// Ignores other tools, and calls TakeDamageImpl directly because this state reports that it cannot
// take damage, so TakeDamage would do nothing.
void StatePieceEnergized::ToolEffect(glimvale::ToolEffect*, Tool* tool, std::vector<Item*>&) {
    if (tool && tool->GetToolID() == PieceOf(OwnerItem()).energizingSpinnerId)
        TakeDamageImpl();
}

// --- StatePieceFlyingToCurtain ------------------------------------------------------------------

StatePieceFlyingToCurtain::StatePieceFlyingToCurtain(Item& item, ItemStateController& controller)
    : StateItemFlying(item, controller, {.busy = true, .moving = true}) {
    Allow<StatePieceBreak, StateItemDestroy>();
    JoinAllowedNextStatesOf<StatePieceFlyingToCurtain, StateItemStill, StateItemFalling,
                            StateItemFallInterrupted>();
}

void StatePieceFlyingToCurtain::EnterState() {
    // Calls ItemState's version rather than that of StateItemFlying and starts the flight itself;
    // the matching EndFlight is in ExitState.
    ItemState::EnterState();
    BeginFlight();
    Piece& piece = PieceOf(OwnerItem());
    ChooseCurtain(piece);
    // With a target the flight runs as this state's own routine, which ExitState can stop. Without
    // one the piece decides where to go, and the state is left again at once.
    if (piece.FlyTarget)
        StartOwnRoutine(CurtainFlightRoutine());
    else
        OwnerController().ChangeState(piece.GetNextStateIfThereIsNoCurtain());
}

void StatePieceFlyingToCurtain::ChooseCurtain(Piece& piece) {
    // A kind without a curtain colour simply has no curtain to fly to.
    const Constants::ItemType* curtainType =
        Constants::PieceType2CurtainType.TryGet(piece.itemType);
    if (!curtainType || !CurtainRegistry::HasActiveCurtains(*curtainType))
        return;
    // Curtains of this type are active, yet all may be full. Clearing the target then sends
    // EnterState down the branch without a curtain.
    ICurtain* curtain = CurtainRegistry::FindCurtainWithCapacity(*curtainType);
    if (!curtain) {
        piece.FlyTarget.reset();
        return;
    }
    piece.FlyTarget = curtain->CounterPosition();
    EventManager::PieceStartedFlyingToCurtain(&piece, curtain->Blocker());
}

engine::Routine StatePieceFlyingToCurtain::CurtainFlightRoutine() {
    Item& item = OwnerItem();
    // The piece leaves the board as the flight begins, not when it lands.
    EventManager::ItemRemovedFromBoard(&item);
    // An empty optional must not be dereferenced; the steps after the flight run either way.
    if (item.FlyTarget)
        co_await ItemFlyRoutine(*item.FlyTarget, 0, PieceFlyToCurtainDurationInSeconds);
    item.DisableBreakEffects();
    EventManager::PieceEndedFlyingToCurtain();
    // Kept last, because the change makes the state leave and ExitState stops this very routine: a
    // step added below could not count on running.
    OwnerController().ChangeState<StateItemDestroy>();
}

void StatePieceFlyingToCurtain::ExitState() {
    // However the flight ends, nothing of it goes on.
    StopOwnRoutine();
    EndFlight();
}

}  // namespace glimvale
