#pragma once

#include <optional>
#include <vector>

#include "core/constants/Constants.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Random.h"

namespace glimvale {

class Board;
class Tile;
class TileMatrix;
struct EventArgsBase;
struct ItemTookDamageEventArgs;
struct MoveCountChangedEventArgs;

// Decides when and where the spreading blockers of a level grow. Each time the board turns
// still after a move, one new spreading blocker is made on a free side neighbour of an
// existing one, unless a spreading blocker took a hit since the board was last still. A free
// neighbour is a playing tile that is empty, shows a piece on top, or holds only a back item.
// With no free neighbour nothing grows and the move ends as any other.
//
// A board component on the board's object, configured by the board as a level loads; a level
// that starts without spreading blockers never spreads. Main thread only.
class SpreadingBlockerManager final : public engine::MonoBehaviour {
public:
    static constexpr int MoveCountPlaceholderValue = -1;
    static constexpr bool CreatedByUserDefaultValue = false;

    void Awake() override;
    void OnDestroy() override;

    // Takes the board's grid, finds the level's spreading kind (its layer and health, the
    // last met wins) and whether a task of the level asks for it.
    void Configure(Board& board);

    // The tiles a spreading blocker may grow into, each once, in board order. The list is
    // reused by the next call.
    const std::vector<Tile*>& GetAvailableTiles() const;
    // The side of the first spreading neighbour of `tile` (left, above, right, below), or
    // the centre when none is beside it.
    Constants::SpreadingDirection GetSpreadingDirectionFor(const Tile& tile) const;
    static Constants::SpreadingDirection CalculateSpreadingDirectionFromNeighbor(
        const Tile& tile, const Tile& neighbor);
    // Grows one spreading blocker onto a random free tile, when there is one.
    void SpreadIfPossible();

    bool SpreadingEnabled() const { return _spreadingEnabled; }

private:
    // Its hub handlers, listed once for subscribing and unsubscribing.
    static auto HubHandlers();
    void MoveCountChangedEventHandler(const MoveCountChangedEventArgs& args);
    void StillStateStartedEventHandler(const EventArgsBase& args);
    void ItemTookDamageEventHandler(const ItemTookDamageEventArgs& args);
    bool HoldsSpreadingBlocker(const Tile& tile) const;
    bool IsFreeForSpreading(const Tile& tile) const;

    bool _spreadingEnabled = false;
    bool _isLevelTask = false;
    Constants::ItemType _spreadingBlockerType = Constants::ItemType::None;
    Constants::ItemOrder _spreadingBlockerItemOrder = Constants::ItemOrder::Mid;
    int _spreadingBlockerSpawnHealth = 1;
    int _moveCount = MoveCountPlaceholderValue;
    int _lastSeenMoveCount = MoveCountPlaceholderValue;
    int _spreadingBlockersTotalDamageTaken = 0;
    int _lastSeenSpreadingBlockersTotalDamageTaken = 0;
    TileMatrix* _tileMatrix = nullptr;
    // Its seed comes from the engine's generator source, so a seeded test spreads the same
    // way every run.
    engine::RandomGenerator _random;
    bool _subscribed = false;
    // Reused by every spread.
    mutable std::vector<Tile*> _candidates;
};

}  // namespace glimvale
