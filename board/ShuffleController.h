#pragma once

#include <functional>
#include <vector>

#include "board/GridSearch.h"
#include "platform/engine/Coroutine.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

namespace glimvale {

class Board;
class Piece;
class Tile;
class TileMatrix;
struct EventArgsBase;

// Reshuffles a board on which the player has nothing to do. When the board turns still with
// touch on, no group of MinLinkCount touching pieces of one kind and no tool that keeps the
// board playable (every tool but the spinner), three pieces of the most frequent colour are
// gathered on three touching cells (other pieces recoloured first when that colour has fewer
// than three) and the other pieces are dealt at random onto the remaining piece cells.
//
// Made by the board; the routine runs as monitored work of the board, so the board counts as
// busy while it runs. Touch is off for the whole routine and falls are ignored while pieces
// move. Main thread only.
class ShuffleController final {
public:
    static constexpr float WaitBeforeShuffleInSeconds = 0.25f;
    static constexpr float ShuffleAnimTimeInSeconds = 0.75f;
    static constexpr tween::Ease ShuffleMovementEaseType = tween::Ease::InOutBack;

    explicit ShuffleController(Board& board);
    // Unsubscribes when Dispose was not called.
    ~ShuffleController();
    ShuffleController(const ShuffleController&) = delete;
    ShuffleController& operator=(const ShuffleController&) = delete;

    void Dispose();
    // Keeps the board's current grid; called by every LoadLevel.
    void Initialize();
    // Starts the shuffle when the player has nothing to do. Runs at every still state entered
    // with touch on; the level scene runs it once more as the level starts, as the load's
    // still state comes before touch is on.
    void CheckForShuffle();

private:
    void StillStateStartedEventHandler(const EventArgsBase& args);
    engine::Routine ShufflePiecesRoutine();
    tween::Sequence MovePieceToTile(Piece& piece, Tile& tile, float durationInSeconds,
                                    float callbackPosition = -1.0f,
                                    std::function<void()> callback = {});
    void MovePieceToTileAndDestroyHalfway(Piece& piece, Tile& tile, float durationInSeconds);
    // The tile at `currentTileIndex`, first swapped with the next tile from there on that
    // `currentPiece` does not already stand on, so a piece of the triple moves when it can.
    static Tile* GetAvailableTileForPiece(std::vector<Tile*>& tiles, int currentTileIndex,
                                          const Piece& currentPiece);

    Board& _board;
    TileMatrix* _tileMatrix = nullptr;
    // Every rest searches each piece's group.
    GridSearch::SearchBuffers _search;
    bool _subscribed = false;
};

}  // namespace glimvale
