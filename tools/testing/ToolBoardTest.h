#pragma once

// The GoogleTest fixture of tool tests: a 9 x 9 board of random pieces under a generating top
// row on the shipped templates, with keys for the tools and a crate on top of the default
// legend (board/testing/LevelPicture.h), and the record of what a detonation hit and let go.

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "board/Board.h"
#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "board/testing/BoardSceneTest.h"
#include "core/events/EventManager.h"
#include "items/Item.h"
#include "platform/engine/Format.h"
#include "tools/Tool.h"
#include "tools/states/ToolStates.h"

namespace glimvale::testing {

// A grid cell as (column, row).
using GridCell = std::pair<int, int>;

// The hits and lock releases of a detonation, by cell.
class DetonationRecord {
public:
    DetonationRecord() {
        EventManager::OnItemTookDamage.Subscribe(this, &DetonationRecord::TookDamage);
        EventManager::OnTileLockReleased.Subscribe(this, &DetonationRecord::Released);
    }
    ~DetonationRecord() {
        EventManager::OnItemTookDamage.Unsubscribe(this, &DetonationRecord::TookDamage);
        EventManager::OnTileLockReleased.Unsubscribe(this, &DetonationRecord::Released);
    }
    DetonationRecord(const DetonationRecord&) = delete;
    DetonationRecord& operator=(const DetonationRecord&) = delete;

    std::map<GridCell, int> damagedCells;
    std::map<const Item*, int> hitsByItem;
    std::map<GridCell, int> releases;

private:
    void TookDamage(const ItemTookDamageEventArgs& args) {
        if (const Item* item = args.item.Get()) {
            ++damagedCells[{item->xIndex, item->yIndex}];
            ++hitsByItem[item];
        }
    }
    void Released(const TileLockReleasedEventArgs& args) {
        if (const Tile* tile = args.Tile.Get())
            ++releases[{tile->xIndex, tile->yIndex}];
    }
};

class ToolBoardTest : public BoardSceneTest {
protected:
    static std::vector<std::string> OpenBoard() {
        std::vector<std::string> rows(1, "^ ^ ^ ^ ^ ^ ^ ^ ^");
        rows.insert(rows.end(), 8, "* * * * * * * * *");
        return rows;
    }

    // Loads `rows` (top row first) with tools and blockers by key, and lets it settle.
    Board& Load(std::vector<std::string> rows = OpenBoard()) {
        const nlohmann::json legend = {
            {"H", Cell("Fillable", "RocketHorizontal")},
            {"V", Cell("Fillable", "RocketVertical")},
            {"C", Cell("Fillable", "NeutralWoodCrate")},
            {"S", Cell("Fillable", "Spinner")},
            {"M", Cell("Fillable", "MegaSpinner")},
            {"A", Cell("Fillable", "MagicBall")},
        };
        // A task the board never meets, so the level plays on after the tools' breaks.
        Board& loaded =
            LoadBoard(MakeLevel(rows, legend, {{{"itemType", "Statue"}, {"count", 1}}}));
        EXPECT_TRUE(StepUntilStill(loaded, 600));
        return loaded;
    }
    // Puts `rows` with the key at (x, y) (from the bottom) replaced.
    static std::vector<std::string> With(std::vector<std::string> rows, int x, int y,
                                         const std::string& key) {
        std::string& row = rows[rows.size() - 1 - static_cast<std::size_t>(y)];
        row[static_cast<std::size_t>(2 * x)] = key[0];
        return rows;
    }

    Tool& ToolAt(int x, int y) {
        Tool* tool = dynamic_cast<Tool*>(At(x, y).GetTopDown());
        if (!tool)
            throw std::logic_error(engine::Format("No tool at ({0}, {1})", x, y));
        return *tool;
    }
    static void SetOff(Tool& tool) { tool.ChangeState<StateToolDetonating>(); }

    std::vector<GridCell> LockedCells() const {
        std::vector<GridCell> locked;
        for (const Tile* tile : Grid().TileIterate())
            if (tile->IsLocked())
                locked.emplace_back(tile->xIndex, tile->yIndex);
        return locked;
    }
};

}  // namespace glimvale::testing
