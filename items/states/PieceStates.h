#pragma once

// The five states a piece has beyond those of every item: linked, collapsing along its link,
// energised by a spinner, flying into a curtain, and breaking. A piece registers them in the
// order declared here; each constructor adds its class to the allowed sets of the states
// registered before it.

#include <vector>

#include "items/states/ItemFlightStates.h"
#include "items/states/ItemState.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/tween/Tween.h"

namespace glimvale {

class Piece;
class Tile;
struct AddedTileToLinkEventArgs;
struct RemovedTileFromLinkEventArgs;
struct SpinnerActivationCompleteEventArgs;

// While the player's link runs through the piece: scaled up and highlighted, previewing the
// tool the link would leave, the head drawn above the rest and, from the long-link length on,
// the whole link glowing super-energised with the head's particles playing. A linked piece
// does not fall.
class StatePieceLinked final : public ItemState {
public:
    StatePieceLinked(Item& item, ItemStateController& controller);
    // An item destroyed while linked never leaves the state: its handlers go with it.
    ~StatePieceLinked() override;
    void EnterState() override;
    void ExitState() override;
    void LinkEffect(glimvale::LinkEffect* effect) override;

private:
    // Its hub handlers, listed once for subscribing and unsubscribing.
    static auto HubHandlers();
    void OnAddedTileToLink(const AddedTileToLinkEventArgs& args);
    void OnRemovedTileFromLink(const RemovedTileFromLinkEventArgs& args);
    void Unsubscribe();

    bool _subscribed = false;
};

// Breaks on the tile when no curtain takes the piece: the break effects, then destruction.
// Unlike the item's break it plays no destroy animation and runs no special break action.
class StatePieceBreak final : public ItemState {
public:
    StatePieceBreak(Item& item, ItemStateController& controller);
    void EnterState() override;

private:
    engine::Routine BreakRoutine();
};

// Moves the piece along its link into the link's last tile, where the tool is made, then on
// to a curtain. The tail piece (on the link's first tile) speaks for the whole link: it locks
// the head tile for the collapse, takes the pieces it passes off the board, and on leaving
// raises LinkCollapseFinished with the link's length before it releases the lock.
class StatePieceCollapsingLink final : public ItemState {
public:
    static constexpr float ToolCreationMovementFullPathDurationInSeconds = 0.25f;
    static constexpr float ToolCreationMovementShineStrength = 1.0f;
    static constexpr float ToolCreationMovementScaleUpAmount = 1.2f;
    static constexpr float ToolCreationMovementScaleUpDurationInSeconds = 0.1f;
    static constexpr float ToolCreationMovementScaleDownAmount = 0.5f;
    static constexpr float ToolCreationMovementZRotationAngle = 50.0f;
    static constexpr int ToolCreationMovementShakeVibrato = 2;
    static constexpr float ToolCreationMovementShakeRandomness = 90.0f;

    StatePieceCollapsingLink(Item& item, ItemStateController& controller);
    ~StatePieceCollapsingLink() override;
    void EnterState() override;
    void ExitState() override;
    // A piece destroyed mid-collapse leaves the state here: the head tile's lock is released,
    // and no LinkCollapseFinished is raised for a link that never finished.
    void Dispose() override;

    bool IsTailPiece() const { return _isTailPiece; }

private:
    void ForgetUse() override;
    void StartMovement(Piece& piece);
    void OnWaypointReached(int pathWaypoint);
    void OnMovementCompleted();

    engine::Ref<Tile> _headTile;
    engine::Ref<Tile> _tailTile;
    engine::Vector2Int _headCell;
    engine::Vector2Int _tailCell;
    int _pathLength = 0;
    // The link tile the piece's path starts from.
    int _firstWaypointTile = 0;
    bool _isTailPiece = false;
    bool _holdsHeadLock = false;
    tween::Sequence _movement;
};

// Highlighted and shining while the spinner that energised it completes its activation,
// which hits the piece. Only that spinner can damage it, whatever CanTakeDamage says; other
// tools' hits are ignored.
class StatePieceEnergized final : public ItemState {
public:
    StatePieceEnergized(Item& item, ItemStateController& controller);
    // An item destroyed while energised never leaves the state: its handler goes with it.
    ~StatePieceEnergized() override;
    void EnterState() override;
    void ExitState() override;
    void ToolEffect(glimvale::ToolEffect* effect, Tool* tool,
                    std::vector<Item*>& nextItems) override;

private:
    void OnSpinnerActivationCompleted(const SpinnerActivationCompleteEventArgs& args);
    void Unsubscribe();

    bool _subscribed = false;
};

// Flies the piece into the first active curtain of its colour that has room, then destroys
// it there (the curtain counts the arrival). Without such a curtain the piece breaks on its
// tile, or disappears at once when it has just collapsed into a tool.
class StatePieceFlyingToCurtain final : public StateItemFlying {
public:
    static constexpr float PieceFlyToCurtainDurationInSeconds = FlyDurationInSeconds;

    StatePieceFlyingToCurtain(Item& item, ItemStateController& controller);
    void EnterState() override;
    void ExitState() override;

private:
    // Points FlyTarget at the chosen curtain's counter and tells the curtain; clears it when
    // the piece's curtains are all full, and leaves it alone when there is none.
    void ChooseCurtain(Piece& piece);
    engine::Routine CurtainFlightRoutine();
};

}  // namespace glimvale
