// The shipped form of a level record, written by hand by level designers: the
// grid as lines of cell keys, top row first as the board is seen, and a legend
// that says which tile each key stands for. assets/Levels/README.md shows it.

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <utility>

#include "core/level/LevelFormat.h"
#include "core/level/LevelJson.h"

namespace glimvale {
namespace {

using Legend = std::map<std::string, TileFormat, std::less<>>;

// Shared by the legend and the grid, so both agree on where a key ends.
bool IsSeparator(char c) {
    return c == ' ' || c == '\t';
}

// Every entry is read in full, even one that no cell uses, so a mistake in a spare tile still
// fails the load.
Legend ReadLegend(const detail::LevelJsonCursor& legend) {
    if (!legend.Value().is_object()) {
        legend.Fail(
            engine::Format("expected an object of cell keys, found {0}", legend.Describe()));
    }
    Legend tiles;
    for (const auto& [key, value] : legend.Value().items()) {
        detail::LevelJsonCursor entry = legend.Entry(key);
        // ReadGrid cuts lines at separators, so an empty key or one with a space inside could
        // never match a cell.
        if (key.empty() || std::find_if(key.begin(), key.end(), IsSeparator) != key.end()) {
            entry.Fail("a cell key is one word without spaces");
        }
        tiles.emplace(key, detail::ReadTile(entry));
    }
    return tiles;
}

// Width and height must already be checked as not negative, because they are cast to unsigned
// sizes here. The code after each Fail relies on it not returning.
std::vector<LevelFormat::ListWrapper> ReadGrid(const detail::LevelJsonCursor& grid,
                                               const Legend& legend, int width, int height) {
    std::size_t lineCount = grid.ArraySize();
    // Checked before the loop so that the row computed from the line number stays within 0 to
    // height - 1.
    if (lineCount != static_cast<std::size_t>(height)) {
        grid.Fail(engine::Format("{0} lines for height {1}", lineCount, height));
    }
    std::vector<LevelFormat::ListWrapper> columns(static_cast<std::size_t>(width));
    for (auto& column : columns)
        column.row.resize(static_cast<std::size_t>(height));

    for (std::size_t line = 0; line < lineCount; ++line) {
        detail::LevelJsonCursor cursor = grid.Element(line);
        std::string_view text = cursor.String();
        int y = height - 1 - static_cast<int>(line);
        int x = 0;
        for (std::size_t start = 0; start < text.size();) {
            if (IsSeparator(text[start])) {
                ++start;
                continue;
            }
            std::size_t end = start;
            while (end < text.size() && !IsSeparator(text[end]))
                ++end;
            std::string_view key = text.substr(start, end - start);
            start = end;
            // Has to come before the cell is stored, as column x would not exist.
            if (x >= width) {
                cursor.Fail(engine::Format("row {0} has more than {1} cells", y, width));
            }
            // The map's transparent comparison finds a string_view without building a string for
            // each cell.
            auto found = legend.find(key);
            if (found == legend.end()) {
                cursor.Fail(
                    engine::Format("row {0}, column {1}: \"{2}\" is not in the legend", y, x,
                                   engine::Excerpt(key)));
            }
            // Each cell gets its own copy of the tile, so changing one later leaves the others
            // with the same key alone.
            columns[static_cast<std::size_t>(x)].row[static_cast<std::size_t>(y)] = found->second;
            ++x;
        }
        // Only short rows get here; long ones failed inside the loop.
        if (x != width) {
            cursor.Fail(engine::Format("row {0} has {1} cells for width {2}", y, x, width));
        }
    }
    return columns;
}

}  // namespace

LevelFormat LevelFormat::FromAsset(const nlohmann::json& asset, std::string_view resourceName) {
    LevelFormat level;
    // "Levels/Small" gives "Small"; a name without a slash is kept whole.
    std::size_t slash = resourceName.rfind('/');
    level.name = std::string(slash == std::string_view::npos ? resourceName
                                                             : resourceName.substr(slash + 1));
    detail::LevelJsonCursor record(asset, level.name, detail::LevelForm::Asset);
    record.ExpectObject({"width", "height", "grid", "legend", "levelTasks", "isBonusLevel",
                         "moveCount", "removeFromGenerationList", "levelDifficulty",
                         "magicBallMaxFillStep"});
    // The order matters: the grid needs the size and the legend, and the generation check needs
    // the finished grid.
    detail::ReadSize(record, level);
    Legend legend = ReadLegend(record.Field("legend"));
    level.tileFormatMatrix = ReadGrid(record.Field("grid"), legend, level.width, level.height);
    detail::CheckGeneration(level);
    detail::ReadFieldsAfterGrid(record, level);
    return level;
}

}  // namespace glimvale
