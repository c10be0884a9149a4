/*
 * Checks at each still moment with touch on whether any move is left, and rearranges the pieces
 * when none is. The check leaves at the first sign of a playable board; otherwise a coroutine
 * waits, picks three touching target tiles, sends three pieces there and deals out the rest.
 * Tweens carry the pieces on screen, while a moved piece changes tiles only when its tween
 * completes, so positions and tile contents differ in between. Initialize has to supply the grid
 * first, as the check does nothing without one.
 */
#include "board/ShuffleController.h"

#include <algorithm>
#include <utility>

#include "board/Board.h"
#include "board/GridSearch.h"
#include "board/ItemHandlerComponent.h"
#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "core/events/EventManager.h"
#include "core/extensions/DovraCollectionExtensions.h"
#include "items/Piece.h"
#include "items/states/BasicItemStates.h"
#include "level/GameStateController.h"
#include "level/input/TouchStateController.h"
#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"
#include "platform/tween/TransformTweens.h"
#include "tools/Tool.h"

namespace glimvale {

namespace {

// However the routine ends (done, ended early, stopped), touch comes back on and falls are
// allowed again.
class ShuffleEnd {
public:
    ShuffleEnd() = default;
    ShuffleEnd(const ShuffleEnd&) = delete;
    ShuffleEnd& operator=(const ShuffleEnd&) = delete;
    // Raises ShuffleMovementEnded even when the routine left before ShuffleMovementStarted, so
    // listeners must accept an end without a start.
    ~ShuffleEnd() {
        EventManager::EnableTouch();
        EventManager::EnableDebugHammer();
        EventManager::ShuffleMovementEnded();
    }
};

}  // namespace

ShuffleController::ShuffleController(Board& board) : _board(board) {
    EventManager::OnStillStateStarted.Subscribe(this,
                                                &ShuffleController::StillStateStartedEventHandler);
    _subscribed = true;
}

ShuffleController::~ShuffleController() {
    Dispose();
}

void ShuffleController::Dispose() {
    // The destructor calls this again after an explicit Dispose; the flag turns the second call
    // into a no-op.
    if (!_subscribed)
        return;
    _subscribed = false;
    EventManager::OnStillStateStarted.Unsubscribe(
        this, &ShuffleController::StillStateStartedEventHandler);
}

void ShuffleController::Initialize() {
    _tileMatrix = _board.TileMatrix();
}

void ShuffleController::StillStateStartedEventHandler(const EventArgsBase&) {
    const GameStateController* game = _board.GameStateController();
    if (game && game->IsTouchEnabled())
        CheckForShuffle();
}

void ShuffleController::CheckForShuffle() {
    if (!_tileMatrix || !_board.TouchStateController())
        return;
    const int minLinkCount = _board.TouchStateController()->MinLinkCount;
    // Only the top item of a tile counts. One group that is large enough settles the question, so
    // the scan reaches the end, and the shuffle, only on a board without a move.
    for (Tile* tile : _tileMatrix->TileIterate()) {
        Item* top = tile->GetTopDown();
        if (const auto* tool = engine::ComponentAs<Tool>(top); tool && tool->PreventsShuffle())
            return;
        if (const auto* piece = engine::ComponentAs<Piece>(top)) {
            const auto group = GridSearch::BreadthFirstSearchDiagonal(*_tileMatrix, tile,
                                                                      piece->itemType, _search);
            if (static_cast<int>(group.size()) >= minLinkCount)
                return;
        }
    }
    _board.StartMonitoredCoroutine(ShufflePiecesRoutine());
}

engine::Routine ShuffleController::ShufflePiecesRoutine() {
    // Declared before touch goes off, so each co_return below, and a stop during a wait, still
    // runs its destructor.
    const ShuffleEnd end;
    EventManager::DisableTouch();
    EventManager::DisableDebugHammer();
    co_await engine::WaitForSeconds{WaitBeforeShuffleInSeconds};
    if (!_tileMatrix)
        co_return;

    std::vector<Piece*> pieces;
    std::vector<Tile*> tiles;
    for (Tile* tile : _tileMatrix->TileIterate()) {
        if (!tile->IsInsideBorder())
            continue;
        if (auto* piece = engine::ComponentAs<Piece>(tile->GetTopDown())) {
            pieces.push_back(piece);
            tiles.push_back(tile);
        }
    }
    if (pieces.empty())
        co_return;

    const Constants::ItemColor color = _tileMatrix->GetMaxPieceColor().front().first;
    std::vector<Piece*> sameColored = _tileMatrix->GetSameColoredPieces();
    const auto sameColoredCount = static_cast<int>(sameColored.size());
    // The triple is looked for only among tiles that hold a piece now. Without one the routine
    // ends before any piece has moved.
    std::vector<Tile*> triple = _tileMatrix->Get3AdjacentIndices(tiles);
    if (triple.size() < 3)
        co_return;
    EventManager::ShuffleMovementStarted();

    // Too few of the colour for the triple: the first pieces of other colours in board order
    // change colour on the way.
    std::vector<Piece*> recoloured;
    if (sameColoredCount <= 2) {
        for (Piece* piece : pieces) {
            if (sameColoredCount + static_cast<int>(recoloured.size()) == 3)
                break;
            if (piece->color != color)
                recoloured.push_back(piece);
        }
        // Recoloured pieces go in front, so the loop over the first three takes them before the
        // matching ones. With one blue piece, two others are picked and the list starts with those
        // two, then the blue one.
        sameColored.insert(sameColored.begin(), recoloured.begin(), recoloured.end());
    }

    std::vector<tween::Sequence> moves;
    moves.reserve(pieces.size() + 3);
    for (int i = 0; i < 3; ++i) {
        Piece& piece = *sameColored[static_cast<std::size_t>(i)];
        // Pieces of the triple leave the list here, so the random deal below cannot move them a
        // second time.
        std::erase(pieces, &piece);
        Tile& target = *GetAvailableTileForPiece(triple, i, piece);
        if (std::find(recoloured.begin(), recoloured.end(), &piece) == recoloured.end()) {
            moves.push_back(MovePieceToTile(piece, target, ShuffleAnimTimeInSeconds));
            continue;
        }
        target.LockTile();
        EventManager::ItemRemovedFromBoard(&piece);
        // The replacement starts on the old piece's own cell and makes the same move, so the two
        // overlap: the old one shows for the first 0.375 s, the new one from then on.
        Item* created = ItemHandlerComponent::RequireOf(_board).CreateAndPlaceItem(
            Constants::ItemColor2PieceType.At(color), piece.xIndex, piece.yIndex,
            {.maker = ItemMaker::Player});
        target.ReleaseLock();
        MovePieceToTileAndDestroyHalfway(piece, target, ShuffleAnimTimeInSeconds);
        if (auto* replacement = engine::ComponentAs<Piece>(created)) {
            // The colour changes halfway along the move.
            replacement->DisableSpriteRenderer(true);
            moves.push_back(MovePieceToTile(
                *replacement, target, ShuffleAnimTimeInSeconds, ShuffleAnimTimeInSeconds / 2.0f,
                [shown = engine::Ref<Piece>(replacement)] {
                    if (Piece* piece = shown.Get())
                        piece->EnableSpriteRenderer(true);
                }));
        }
    }

    Orvek::Extensions::Shuffle(pieces);
    // Takes one piece per tile, so the triple's tiles must be gone from `tiles` by now: of nine
    // pieces, six remain for six tiles. A piece may draw the tile it already stands on.
    for (Tile* tile : tiles)
        moves.push_back(MovePieceToTile(*Orvek::Extensions::PopAt(pieces, 0), *tile,
                                        ShuffleAnimTimeInSeconds));

    co_await engine::WaitForSeconds{ShuffleAnimTimeInSeconds};
    // The moves end within this frame; touch comes back only with every piece on its tile.
    for (const tween::Sequence& move : moves)
        if (move.IsActive())
            co_await move;
}

tween::Sequence ShuffleController::MovePieceToTile(Piece& piece, Tile& tile,
                                                   float durationInSeconds, float callbackPosition,
                                                   std::function<void()> callback) {
    engine::Vector3 destination = tile.transform().position();
    destination.z = 0.0f;
    tween::Sequence sequence = tween::Sequence::Create();
    sequence.Append(
        tween::Move(piece.transform(), destination, durationInSeconds).SetEase(
            ShuffleMovementEaseType));
    // The default position of -1 means no callback; a position of 0 or more also needs a callable.
    if (callbackPosition >= 0.0f && callback)
        sequence.InsertCallback(callbackPosition, std::move(callback));
    // Refs are held because the piece or the tile may be destroyed while the tween runs. A piece
    // already on top of its target is left alone, or RemoveItemOnTop would take that piece off.
    // When A and B swap, A is attached behind B and B removed, then B is attached behind A on the
    // other tile and A removed there, so each tile ends with one item.
    sequence.OnComplete([moved = engine::Ref<Piece>(&piece), arrived = engine::Ref<Tile>(&tile)] {
        Piece* piece = moved.Get();
        Tile* tile = arrived.Get();
        if (!piece || !tile || tile->GetTopDown() == piece)
            return;
        // Behind the piece that stood here, which then leaves the tile.
        piece->PlaceItem(tile->xIndex, tile->yIndex);
        tile->AttachItemToTile(*piece);
        tile->RemoveItemOnTop();
    });
    return sequence;
}

// The callback sits in a sequence of its own, which is not returned, so the routine never waits
// for it. It fires at half the duration, well before the routine's own wait is over.
void ShuffleController::MovePieceToTileAndDestroyHalfway(Piece& piece, Tile& tile,
                                                         float durationInSeconds) {
    engine::Vector3 destination = tile.transform().position();
    destination.z = 0.0f;
    tween::Tween move = tween::Move(piece.transform(), destination, durationInSeconds)
                            .SetEase(ShuffleMovementEaseType);
    // The move stops with the destruction: a pooled piece may be handed out again at once.
    tween::Sequence::Create().InsertCallback(
        durationInSeconds / 2.0f, [move, destroyed = engine::Ref<Piece>(&piece)]() mutable {
            if (move.IsActive())
                move.Kill();
            if (Piece* piece = destroyed.Get())
                piece->ChangeState<StateItemDestroy>();
        });
}

// Slots before the index belong to pieces already placed, so the search starts at the index, and
// the swap stays in the caller's list for the next call. With tiles A, B, C, index 0 and the piece
// on A, the list becomes B, A, C and B is returned. At index 2 there is no choice left, so a piece
// standing there keeps its tile.
Tile* ShuffleController::GetAvailableTileForPiece(std::vector<Tile*>& tiles,
                                                  int currentTileIndex,
                                                  const Piece& currentPiece) {
    const auto first = tiles.begin() + currentTileIndex;
    const auto free = std::find_if(first, tiles.end(), [&currentPiece](const Tile* tile) {
        return tile->GetTopDown() != &currentPiece;
    });
    if (free != tiles.end())
        std::iter_swap(first, free);
    return *first;
}

}  // namespace glimvale
