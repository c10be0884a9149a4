/*
 * Answers each board question by reading the configured board's grid anew, so nothing goes stale
 * when LoadLevel puts a new grid in place. Calls pass through Grid() and CurrentBoard(), which
 * turn a board that is gone or has no grid into one std::logic_error; HasBoard() and TryGrid() let
 * an asker test for that first. Finding the checker itself goes through the services of the
 * asker's scene. Most queries only forward to TileMatrix, while the two hint searches gather
 * candidates here and then pick among them at random.
 */
#include "board/BoardChecker.h"

#include <cmath>
#include <stdexcept>

#include "board/Board.h"
#include "board/GridSearch.h"
#include "board/Tile.h"
#include "core/extensions/DovraCollectionExtensions.h"
#include "items/Item.h"
#include "items/Piece.h"
#include "items/states/BasicItemStates.h"
#include "platform/engine/Component.h"
#include "platform/engine/Format.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "tools/Tool.h"

namespace glimvale {

namespace {

// A tool that can be offered for a combo: on top of its tile and at rest.
const Tool* StillTopTool(const Tile& tile) {
    // A tool in another state, such as StateItemBreak, gives nullptr just like a tile with no tool
    // on top, so callers need a single test.
    const auto* tool = engine::ComponentAs<Tool>(tile.GetTopDown());
    return tool && tool->CurrentStateIs<StateItemStill>() ? tool : nullptr;
}

}  // namespace

BoardChecker* BoardChecker::In(const engine::Scene& scene) {
    return scene.services().Find<BoardChecker>();
}

BoardChecker* BoardChecker::Of(const engine::Component& asker) {
    return In(asker.gameObject().scene());
}

BoardChecker& BoardChecker::RequireOf(const engine::Component& asker) {
    if (BoardChecker* checker = Of(asker))
        return *checker;
    throw std::logic_error(engine::Format("Scene \"{0}\" has no board to check",
                                          asker.gameObject().scene().name()));
}

const TileMatrix* BoardChecker::TryGridOf(const engine::Component& asker) {
    BoardChecker* checker = Of(asker);
    return checker ? checker->TryGrid() : nullptr;
}

void BoardChecker::Configure(Board& board) {
    // Keeps a handle and no ownership. The grid is not read here, so the board may be configured
    // before its first grid exists; the checks begin to answer once it does.
    _board = &board;
}

bool BoardChecker::HasBoard() const {
    const Board* board = _board.Get();
    return board && board->TileMatrix();
}

const Board& BoardChecker::CurrentBoard() {
    const Board* board = _board.Get();
    // The handle reads as null after the board is destroyed, and a living board has no grid before
    // its first level. Grid() dereferences the matrix without a test of its own because both cases
    // end here.
    if (!board || !board->TileMatrix())
        throw std::logic_error("The board checks have no board: none was configured or it is gone");
    return *board;
}

const TileMatrix* BoardChecker::TryGrid() {
    // HasBoard() has to be asked first, since Grid() throws where this method promises nullptr.
    return HasBoard() ? &Grid() : nullptr;
}

const TileMatrix& BoardChecker::Grid() {
    return *CurrentBoard().TileMatrix();
}

const Tile& BoardChecker::RequireTile(engine::Vector2Int index) {
    const Tile* tile = Grid()(index.x, index.y);
    // An index outside the grid has already thrown std::out_of_range in the lookup. An empty cell
    // inside it gets the same exception type, so the neighbour walks fail in one way for both.
    if (!tile)
        throw std::out_of_range(engine::Format("No tile stands at ({0}, {1})", index.x, index.y));
    return *tile;
}

// --- Positions ------------------------------------------------------------------------------

bool BoardChecker::IsInsideBorder(int x, int y) {
    const Tile* tile = Grid()(x, y);
    return tile && tile->IsInsideBorder();
}

bool BoardChecker::IsWithinBounds(int x, int y) {
    return Grid().IsWithinBounds(x, y);
}

bool BoardChecker::ItemIsInsideBorder(const Item& item) {
    const engine::Vector3 position = item.transform().position();
    // Rounding must come before the cast, which would cut toward zero: position (1.3, 0.2) belongs
    // to cell (2, 1), not (1, 0).
    return Grid().IsInsideBorder(static_cast<int>(std::ceil(position.x)),
                                 static_cast<int>(std::ceil(position.y)));
}

Tile* BoardChecker::GetTile(int x, int y) {
    return Grid()(x, y);
}

float BoardChecker::GetMiddleX() {
    // Half the number of columns, not a column index: a grid 9 wide gives 4.5.
    return static_cast<float>(Grid().Width()) * 0.5f;
}

// --- Tiles with pieces and free places ------------------------------------------------------

std::vector<Tile*> BoardChecker::GetBoundaryTiles(std::span<Piece* const> pieceList,
                                                  bool selectedBySpinner) {
    return Grid().GetBoundaryTiles(pieceList, selectedBySpinner);
}

std::vector<Tile*> BoardChecker::GetTilesWithTypeTop(Constants::ItemType itemType) {
    return Grid().GetTilesWithTypeTop(itemType);
}

std::vector<Tile*> BoardChecker::GetTilesWithBackgroundItems(std::span<Piece* const> pieceList) {
    return Grid().GetTilesWithBackgroundItems(pieceList);
}

std::vector<Tile*> BoardChecker::GetAvailablePieceTiles() {
    return Grid().GetAvailablePieceTiles();
}

std::vector<Tile*> BoardChecker::GetAvailablePieceTilesOnTopHalf() {
    const TileMatrix& grid = Grid();
    // Integer division, so an odd height gives the upper half the extra row. The lower half uses
    // the same value with the opposite comparison, which puts each available tile in exactly one
    // half.
    const int half = grid.Height() / 2;
    return grid.GetAvailablePieceTiles([half](const Piece& piece) { return piece.yIndex >= half; });
}

std::vector<Tile*> BoardChecker::GetAvailablePieceTilesOnBottomHalf() {
    const TileMatrix& grid = Grid();
    const int half = grid.Height() / 2;
    return grid.GetAvailablePieceTiles([half](const Piece& piece) { return piece.yIndex < half; });
}

std::vector<Tile*> BoardChecker::GetAvailableTilesWithNoItems(Constants::ItemOrder itemOrder) {
    return Grid().GetAvailableTilesWithNoItems(itemOrder);
}

std::vector<Tile*> BoardChecker::GetLockedTilesWithNoItems(Constants::ItemOrder itemOrder) {
    return Grid().GetLockedTilesWithNoItems(itemOrder);
}

std::map<Constants::ItemType, int> BoardChecker::GetAllContainsCurrentPieceCountDictionary(
    std::span<const Constants::ItemType> itemTypes) {
    return CurrentBoard().GetAllContainsCurrentPieceCountDictionary(itemTypes);
}

// --- Hint searches --------------------------------------------------------------------------

std::vector<Tile*> BoardChecker::GetRandomMove() {
    MoveSearchBuffers buffers;
    const std::span<Tile* const> move = GetRandomMove(buffers);
    // Copied out because the span points into `buffers`, which ends with this call.
    return {move.begin(), move.end()};
}

void BoardChecker::MoveSearchBuffers::Reserve(const TileMatrix& grid) {
    // One slot per cell is enough, as a tile enters a list at most once. A grid of 9 by 10
    // reserves 90 slots; a larger grid later needs a new Reserve.
    const auto cells = static_cast<std::size_t>(grid.Width() * grid.Height());
    for (std::vector<Tile*>* tiles : {&candidates, &search.queue, &walk, &move})
        tiles->reserve(cells);
    search.marks.assign(cells, false);
}

std::span<Tile* const> BoardChecker::GetRandomMove(MoveSearchBuffers& buffers) {
    const TileMatrix& grid = Grid();
    // Clearing keeps the reserved capacity. `move` must be emptied here too, or the early return
    // below would hand back the previous answer.
    buffers.candidates.clear();
    buffers.move.clear();
    for (Tile* tile : grid.AvailablePieceTileIterate()) {
        // Only the group's size is used, before the next search reuses the buffers. Every tile of
        // a large enough group becomes a candidate, so groups of 3 and 6 tiles are drawn with
        // chances 1/3 and 2/3.
        const auto group = GridSearch::BreadthFirstSearchDiagonal(
            grid, tile, tile->GetTopDown()->itemType, buffers.search);
        if (static_cast<int>(group.size()) >= MinimumGroupForMove)
            buffers.candidates.push_back(tile);
    }
    if (buffers.candidates.empty())
        return buffers.move;
    // The list is not empty at this point, and the index stays inside it because Range leaves out
    // its upper bound.
    Tile* chosen = buffers.candidates[static_cast<size_t>(
        engine::Random::Range(0, static_cast<int>(buffers.candidates.size())))];
    const Constants::ItemType kind = chosen->GetTopDown()->itemType;
    // Walked again from the far end of a first walk, the link runs from one extreme.
    Tile* farEnd = GridSearch::GetPath(grid, chosen, kind, buffers.search, buffers.walk).back();
    // For three in a row and a start in the middle, the first walk covers two tiles and ends at a
    // side; this one starts there and covers all three.
    return GridSearch::GetPath(grid, farEnd, kind, buffers.search, buffers.move);
}

std::vector<Tile*> BoardChecker::GetRandomTilesWithToolCombo() {
    const TileMatrix& grid = Grid();
    std::vector<Tile*> toolTiles;
    for (Tile* tile : grid.TileIterate())
        if (engine::ComponentAs<Tool>(tile->GetTopDown()))
            toolTiles.push_back(tile);
    // The loop below returns the first pair it meets, so without the shuffle the same board would
    // suggest the same pair each time.
    Orvek::Extensions::Shuffle(toolTiles);

    for (Tile* tile : toolTiles) {
        const Tool* tool = StillTopTool(*tile);
        if (!tool || tile->ComboSuggestionEffectsArePlaying())
            continue;
        const Tile* toolTile = grid.TryGet(tool->xIndex, tool->yIndex);
        if (!toolTile)
            continue;
        // Neighbours are tried in a fixed order, so only the first tile of the pair is random.
        // Both tiles must be free of a running suggestion effect.
        for (Tile* neighbour : grid.GetNeighbours4(*toolTile))
            if (StillTopTool(*neighbour) && !neighbour->ComboSuggestionEffectsArePlaying())
                return {tile, neighbour};
    }
    return {};
}

}  // namespace glimvale
