/*
 * Counts the time for which the board lies idle and then shows one hint, either a tool combo or a
 * link whose pieces wiggle in turn. StartMoveHint launches a coroutine on the board, which waits,
 * asks the board checker for a suggestion and plays it step by step. The tiles of the link stay in
 * _linkedTiles after the routine has ended, and the link event uses them to stop the wiggles. The
 * subscription to that event lasts from the constructor to Dispose.
 */
#include "board/HintController.h"

#include "board/Board.h"
#include "board/BoardChecker.h"
#include "board/Tile.h"
#include "core/events/EventManager.h"
#include "items/Piece.h"
#include "level/GameStateController.h"
#include "level/input/TouchStateController.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"

namespace glimvale {

namespace {

// The piece that is the tile's top item, or nullptr: a piece under a fore item does not wiggle.
Piece* TopPiece(const Tile* tile) {
    return tile ? engine::ComponentAs<Piece>(tile->GetTopDown()) : nullptr;
}

}  // namespace

HintController::HintController(Board& board) : _board(board) {
    EventManager::OnAddedTileToLink.Subscribe(this, &HintController::AddedTileToLinkEventHandler);
    _subscribed = true;
}

HintController::~HintController() {
    Dispose();
}

void HintController::Dispose() {
    if (!_subscribed)
        return;
    // Makes a second call do nothing, so the destructor may follow an explicit Dispose.
    _subscribed = false;
    EventManager::OnAddedTileToLink.Unsubscribe(this, &HintController::AddedTileToLinkEventHandler);
}

bool HintController::IsHintRoutineRunning() const {
    // A routine stopped from outside (the board switched off) counts as ended too.
    return _moveHintCoroutine && engine::Engine::Instance().Routines().IsRunning(_moveHintCoroutine);
}

void HintController::Prepare(const TileMatrix& grid) {
    _moveSearch.Reserve(grid);
    _linkedTiles.reserve(static_cast<std::size_t>(grid.Width() * grid.Height()));
}

void HintController::StartMoveHint() {
    if (!IsHintRoutineRunning())
        _moveHintCoroutine = _board.StartCoroutine(MoveHintRoutine());
}

void HintController::AddedTileToLinkEventHandler(const AddedTileToLinkEventArgs&) {
    // Goes over the whole link, including pieces whose turn has not come; a tile that is gone or
    // has no piece on top is passed over.
    for (const engine::Ref<Tile>& tile : _linkedTiles)
        if (Piece* piece = TopPiece(tile.Get()))
            piece->KillHintMovement();
}

bool HintController::BoardIsIdle() const {
    const TouchStateController* touch = _board.TouchStateController();
    const GameStateController* game = _board.GameStateController();
    return touch && game && touch->CurrentStateIs<StateTouchDefault>() && game->IsTouchEnabled();
}

bool HintController::HintMayGoOn() const {
    const TouchStateController* touch = _board.TouchStateController();
    const GameStateController* game = _board.GameStateController();
    return touch && game && touch->CurrentStateIs<StateTouchDefault>() &&
           !game->CurrentStateIs<StateTouchDisabled>();
}

engine::Routine HintController::MoveHintRoutine() {
    float idleSeconds = 0.0f;
    do {
        // The reset comes before the addition, so a busy frame leaves its own duration in the
        // count. At 0.5 seconds a frame, ten idle frames in a row reach the 5 seconds.
        if (!BoardIsIdle())
            idleSeconds = 0.0f;
        idleSeconds += engine::Time::deltaTime();
        co_await engine::NextFrame{};
    } while (idleSeconds < WaitBeforeHintInSeconds);

    // Tools take precedence: when a pair is found, the routine ends here and no link is looked
    // for.
    const std::vector<Tile*> toolPair = _board.BoardChecker()->GetRandomTilesWithToolCombo();
    if (toolPair.size() == 2) {
        toolPair[0]->PlayComboSuggestionEffects(*toolPair[1]);
        co_return;
    }

    const std::span<Tile* const> move = _board.BoardChecker()->GetRandomMove(_moveSearch);
    // Copied into Refs because the loop below waits between pieces, and a tile may be destroyed
    // meanwhile; it then yields no piece and the hint ends.
    _linkedTiles.assign(move.begin(), move.end());
    const TouchStateController* touch = _board.TouchStateController();
    // A move shorter than the level's smallest link, or no move, shows nothing.
    if (!touch || static_cast<int>(_linkedTiles.size()) < touch->MinLinkCount)
        co_return;
    for (const engine::Ref<Tile>& tile : _linkedTiles) {
        Piece* piece = TopPiece(tile.Get());
        // Asked again before each piece, since a touch may have begun during the wait. Pieces
        // already wiggling are not stopped here.
        if (!piece || !HintMayGoOn())
            co_return;
        piece->PlayHintMovement();
        co_await engine::WaitForSeconds{HintStepWaitTimeInSeconds};
    }
}

}  // namespace glimvale
