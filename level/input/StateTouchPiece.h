#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/constants/Constants.h"
#include "level/input/TouchState.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/physics/Physics2DWorld.h"

namespace glimvale {

class Link;
class Piece;
struct EventArgsBase;
struct ItemArrivedDestinationEventArgs;
struct ItemStartedMovingEventArgs;

// Drawing a link. The press began on a piece; dragging offers the tile under the finger to
// the link, which takes it when it is an 8-neighbour of the last tile holding a linkable piece
// of the link's colour that may link. Returning to the tile before the last takes the last
// tile back off; any other tile of the link is ignored. A fast finger advances the link by at
// most one tile a frame, along its path: the line from the last tile to the touched one picks
// the first tile it crosses. Pieces near the last tile are pushed slightly aside, and exactly
// the pieces that can still extend the link are lit.
//
// Releasing plays the link when it holds at least MinLinkCount tiles: LinkCreated, then by
// length a blast of the whole board from the last tile (LongLinkExplosionCount and more), a
// collapse into the tool the length earns (from the shortest tool length on), or a break of
// the pieces, then MoveSpent(false). A shorter link is cancelled (LinkReleased). So is a link
// whose finger stays off the grid, farther than OffBoardMargin from the last tile, for
// CancelLinkTimeoutInMilliseconds of the engine's real-time clock (the player must lift the
// finger before the next press), and one drawn when touch is disabled; neither spends a move.
//
// The link's tiles and the search buffers are kept between presses, so drawing allocates
// nothing once they have grown.
class StateTouchPiece final : public TouchState {
public:
    static constexpr float RepulsionStrength = 0.15f;
    static constexpr float RepulsionDuration = 0.2f;
    static constexpr float RepulsionRadius = 2.5f;
    static constexpr std::int64_t DefaultLastCalledTime = -1;
    static constexpr std::int64_t CancelLinkTimeoutInMilliseconds = 350;
    static constexpr float OffBoardMargin = 1.5f;
    // The line cast from the last tile to the touched one.
    static constexpr std::size_t LineCastHitCount = 9;

    StateTouchPiece(Board& board, TouchStateController& stateController);
    ~StateTouchPiece() override;
    StateTouchPiece(const StateTouchPiece&) = delete;
    StateTouchPiece& operator=(const StateTouchPiece&) = delete;

    void EnterState() override;
    void ExitState() override;
    void UpdateState() override;

    // The link's tiles in link order; empty outside a press.
    const std::vector<engine::Ref<Tile>>& LinkedTiles() const { return *_linkedTiles; }

private:
    void OfferTile(Tile& touched);
    bool AddTile(Tile& tile);
    void RemoveLastTile();
    void CheckOffBoard();
    void CancelLink();
    void ReleaseLink();
    void BlastBoard();
    void CollapseIntoTool();
    void BreakPieces();
    void ApplyNeighbourEffect();

    void ExpandColliders(const Tile& last);
    void RecoverColliders(Tile& centre);
    void Repulse(const Tile& centre);
    void RecoverFromRepulsion();
    void DarkenAndLighten();
    void UpdateLinkShape();
    bool IsLinked(const Tile& tile) const;

    // The linked tiles as a release or cancel hands them to the hub: a list of the handlers'
    // own, its storage reused from press to press unless a handler kept the last one.
    std::shared_ptr<const std::vector<engine::Ref<Tile>>> PathForHandlers();

    void Subscribe();
    void Unsubscribe();
    // Its hub handlers, listed once for subscribing and unsubscribing.
    static auto HubHandlers();
    void ItemStartedMovingEventHandler(const ItemStartedMovingEventArgs& args);
    void ItemArrivedDestinationEventHandler(const ItemArrivedDestinationEventArgs& args);
    void DisableTouchEventHandler(const EventArgsBase& args);

    // Shared with the link events' handlers, which read it while they run.
    std::shared_ptr<std::vector<engine::Ref<Tile>>> _linkedTiles;
    std::shared_ptr<std::vector<engine::Ref<Tile>>> _pathForHandlers;
    std::vector<engine::Ref<Piece>> _repulsedPieces;
    engine::Ref<Tile> _lastTouchedTile;
    engine::Ref<Link> _link;
    Constants::ItemColor _linkColor = Constants::ItemColor::None;
    std::int64_t _lastCalledTimeInMilliseconds = DefaultLastCalledTime;
    bool _subscribed = false;

    std::array<engine::RaycastHit2D, LineCastHitCount> _lineCastHits;
    std::vector<engine::Vector3> _linkVertices;
    // A release's lists, kept from link to link: the linked cells, the cells beside them, the
    // link's colours and the path handed to the pieces collapsing into a tool.
    std::vector<Tile*> _releasedCells;
    std::vector<Tile*> _releaseBoundary;
    std::vector<Constants::ItemColor> _releaseColours;
    std::vector<engine::Ref<Tile>> _collapsePath;
    // The lighting search: cells met (by index x * height + y) and the cells to visit.
    std::vector<bool> _reached;
    std::vector<const Tile*> _frontier;
};

}  // namespace glimvale
