/*
 * Plays a link of four on a loaded level, from joining to collapse, and checks that the board
 * falls, refills and comes to rest. The test does by hand what the touch state would do, while a
 * recorder on the event hub and a board log gather what follows. The board must be still before
 * the link is sought, since the path and the count of empty cells are taken from that resting
 * grid.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "board/Board.h"
#include "board/BoardEventLog.h"
#include "board/testing/BoardSceneTest.h"
#include "board/BoardStateController.h"
#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "core/events/EventManager.h"
#include "items/Piece.h"
#include "items/states/PieceStates.h"

namespace glimvale {
namespace {

// What a collapsing link leaves behind on the hub.
class CollapseRecord {
public:
    CollapseRecord() {
        EventManager::OnLinkCollapseFinished.Subscribe(this, &CollapseRecord::OnCollapsed);
        EventManager::OnItemDestroyed.Subscribe(this, &CollapseRecord::OnDestroyed);
    }
    // The hub would otherwise go on calling handlers on a record that has left the test's scope.
    ~CollapseRecord() {
        EventManager::OnLinkCollapseFinished.Unsubscribe(this, &CollapseRecord::OnCollapsed);
        EventManager::OnItemDestroyed.Unsubscribe(this, &CollapseRecord::OnDestroyed);
    }
    CollapseRecord(const CollapseRecord&) = delete;
    CollapseRecord& operator=(const CollapseRecord&) = delete;

    std::vector<int> linkLengths;
    // Kept for comparing addresses only; the items may be gone when the test looks.
    std::vector<const Item*> destroyed;

private:
    void OnCollapsed(const LinkCollapseFinishedEventArgs& args) {
        linkLengths.push_back(args.LinkLength);
    }
    void OnDestroyed(const ItemDestroyedEventArgs& args) { destroyed.push_back(args.item.Get()); }
};

class PieceLinkOnBoardTest : public testing::BoardSceneTest {
protected:
    static Piece* PieceOn(const Tile* tile) { return tile ? tile->GetTopDown<Piece>() : nullptr; }

    // Cells of the playing area with nothing on their middle layer.
    static int EmptyPlayingCells(const TileMatrix& grid) {
        // Missing tiles and tiles outside the border count neither as empty nor as filled.
        int empty = 0;
        for (int x = 0; x < grid.Width(); ++x)
            for (int y = 0; y < grid.Height(); ++y)
                if (const Tile* tile = grid(x, y); tile && tile->IsInsideBorder())
                    empty += tile->HasMidgroundItem() ? 0 : 1;
        return empty;
    }
};

TEST_F(PieceLinkOnBoardTest, ACollapsedLinkBreaksItsPiecesAndTheBoardFallsRefillsAndTurnsStill) {
    Board& board = LoadBoard(Library().levelList.front());
    ASSERT_TRUE(StepUntilStill(board, 50));
    const TileMatrix& grid = *board.TileMatrix();
    const std::vector<Tile*> path = FindLink(grid, 4);
    ASSERT_EQ(path.size(), 4u) << "the first shipped level has a link of four";
    // A resting board may have empty cells, so the end is compared with this count and not with
    // zero.
    const int emptyBefore = EmptyPlayingCells(grid);

    CollapseRecord record;
    BoardEventLog log;
    // Started after the board settled, so the falls of loading stay out of the log.
    log.Start();
    // As the touch state draws the link: each piece joins it, then the link hears of its tile.
    auto tiles = std::make_shared<Piece::TileList>();
    std::vector<Piece*> linked;
    for (Tile* tile : path) {
        Piece& piece = *PieceOn(tile);
        piece.AddToLink();
        ASSERT_TRUE(piece.CurrentStateIs<StatePieceLinked>());
        // Read before the new tile is appended; afterwards back() would be the tile itself. The
        // first tile has no predecessor and passes null.
        const engine::Ref<Tile> before = tiles->empty() ? nullptr : tiles->back();
        tiles->emplace_back(tile);
        EventManager::AddedTileToLink(tile, static_cast<int>(tiles->size()), tiles, before);
        linked.push_back(&piece);
    }
    engine.StepFrames(5, FrameSeconds);
    for (const Piece* piece : linked)
        EXPECT_TRUE(piece->CurrentStateIs<StatePieceLinked>()) << "a linked piece does not fall";

    // As the touch state ends a link that leaves a tool.
    for (size_t i = 0; i < linked.size(); ++i) {
        // Path and index are set before the state change, so the collapsing state finds them on
        // entry. The four pieces get indices 0 to 3 along the same path.
        linked[i]->collapsePath = *tiles;
        linked[i]->collapsePathIndex = static_cast<int>(i);
        linked[i]->ChangeState<StatePieceCollapsingLink>();
    }
    EXPECT_TRUE(path.back()->IsLocked());

    ASSERT_TRUE(StepUntilStill(board, 600)) << "the board turns still again";
    EXPECT_EQ(record.linkLengths, std::vector<int>{4});
    for (const Piece* piece : linked)
        EXPECT_NE(std::find(record.destroyed.begin(), record.destroyed.end(), piece),
                  record.destroyed.end());
    EXPECT_FALSE(path.back()->IsLocked());

    const std::vector<std::string> names = log.Names(true);
    const auto fall = std::find(names.begin(), names.end(), "FallStateStarted");
    ASSERT_NE(fall, names.end()) << "the board falls";
    // Searched from the first fall onwards, so an item created earlier does not pass for a refill.
    EXPECT_NE(std::find(fall, names.end(), "ItemCreated"), names.end()) << "and refills";
    EXPECT_EQ(names.back(), "StillStateStarted");
    EXPECT_EQ(EmptyPlayingCells(grid), emptyBefore);
}

}  // namespace
}  // namespace glimvale
