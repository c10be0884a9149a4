#pragma once

#include <vector>

#include "board/BoardChecker.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Object.h"

namespace glimvale {

class Board;
class Tile;
class TileMatrix;
struct AddedTileToLinkEventArgs;

// Shows an idle player what to do: after WaitBeforeHintInSeconds in which the board could be
// touched but was not, the combo suggestion between two neighbouring tools, or else the pieces
// of a possible link wiggling one after another along it. Drawing a link stops the wiggles.
//
// Made by the board; the still state asks for the idle routine every frame (a no-op while one
// runs). The routine is a plain routine of the board, so a hint is no board work, and it goes
// on counting while the board falls. Main thread only.
class HintController final {
public:
    static constexpr float HintStepWaitTimeInSeconds = 0.1f;
    static constexpr float WaitBeforeHintInSeconds = 5.0f;

    explicit HintController(Board& board);
    // Unsubscribes when Dispose was not called.
    ~HintController();
    HintController(const HintController&) = delete;
    HintController& operator=(const HintController&) = delete;

    void Dispose();
    // Makes the hint's buffers for the level's grid, so that no hint allocates in play.
    void Prepare(const TileMatrix& grid);
    // Starts the idle routine unless one runs.
    void StartMoveHint();
    bool IsHintRoutineRunning() const;

private:
    void AddedTileToLinkEventHandler(const AddedTileToLinkEventArgs& args);
    engine::Routine MoveHintRoutine();
    // Whether the player could touch the board now and is not touching it.
    bool BoardIsIdle() const;
    // Whether a hint step may still show: no finger on the board and the touch gate not shut.
    bool HintMayGoOn() const;

    Board& _board;
    // The tiles of the last move hint, kept until the next one, so that a link drawn later
    // still stops their wiggles.
    std::vector<engine::Ref<Tile>> _linkedTiles;
    BoardChecker::MoveSearchBuffers _moveSearch;
    engine::Coroutine _moveHintCoroutine;
    bool _subscribed = false;
};

}  // namespace glimvale
