/*
 * Gives level records their grid access, size copying, generation queries and unique id. The tiles
 * are stored as columns whose rows count from the bottom, and the other grid methods reach them
 * through a grid of pointers into that storage. A grid larger than the stated size throws, while a
 * smaller one is allowed and shows its gaps as null pointers. The id methods share one test for
 * text that holds more than white space.
 */
#include "core/level/LevelFormat.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>

#include "platform/engine/Format.h"

namespace glimvale {
namespace {

// Both forms of GetTileFormatMatrix: Record is LevelFormat or const LevelFormat.
template <class Tile, class Record>
Array2D<Tile*> TileGridOf(Record& level) {
    // A negative width counts as zero. Cast directly, -1 would become a huge unsigned number and
    // let any number of columns pass.
    if (level.tileFormatMatrix.size() > static_cast<std::size_t>(std::max(level.width, 0))) {
        throw std::out_of_range(engine::Format("Level \"{0}\": {1} columns for width {2}",
                                               level.name, level.tileFormatMatrix.size(),
                                               level.width));
    }
    for (std::size_t x = 0; x < level.tileFormatMatrix.size(); ++x) {
        if (level.tileFormatMatrix[x].row.size() >
            static_cast<std::size_t>(std::max(level.height, 0))) {
            throw std::out_of_range(
                engine::Format("Level \"{0}\": column {1} has {2} tiles for height {3}", level.name,
                               x, level.tileFormatMatrix[x].row.size(), level.height));
        }
    }
    // The pointers start as null, so with width 3 and two stored columns, column 2 stays null
    // throughout.
    Array2D<Tile*> grid(std::max(level.width, 0), std::max(level.height, 0));
    for (std::size_t x = 0; x < level.tileFormatMatrix.size(); ++x) {
        auto& row = level.tileFormatMatrix[x].row;
        for (std::size_t y = 0; y < row.size(); ++y) {
            // Points into the record itself: replacing tileFormatMatrix or resizing a row leaves
            // the grid's pointers dangling.
            grid(static_cast<int>(x), static_cast<int>(y)) = &row[y];
        }
    }
    return grid;
}

// Returns null when the tile has no generation list; later lists on the same tile are ignored.
const GenerationListAttribute* FirstGenerationList(const TileFormat& tile) {
    for (const auto& attribute : tile.tileAttributeList) {
        if (const auto* list = std::get_if<GenerationListAttribute>(&attribute))
            return list;
    }
    return nullptr;
}

}  // namespace

Array2D<TileFormat*> LevelFormat::GetTileFormatMatrix() {
    return TileGridOf<TileFormat>(*this);
}

Array2D<const TileFormat*> LevelFormat::GetTileFormatMatrix() const {
    return TileGridOf<const TileFormat>(*this);
}

// The columns are built completely before a member changes, so a failed allocation leaves the
// record as it was. Width and height are set together with the tiles, which keeps them in
// agreement.
void LevelFormat::SetTileFormatMatrix(Array2D<TileFormat> tiles) {
    std::vector<ListWrapper> columns(static_cast<std::size_t>(tiles.Width()));
    for (int x = 0; x < tiles.Width(); ++x) {
        auto& row = columns[static_cast<std::size_t>(x)].row;
        row.reserve(static_cast<std::size_t>(tiles.Height()));
        for (int y = 0; y < tiles.Height(); ++y)
            row.push_back(std::move(tiles(x, y)));
    }
    width = tiles.Width();
    height = tiles.Height();
    tileFormatMatrix = std::move(columns);
}

void LevelFormat::CopySizeOfLevelFormat(const LevelFormat& other) {
    // Everything is read from other before this record changes: other may be
    // this record, and a grid that is not whole must leave it as it was.
    auto source = other.GetTileFormatMatrix();
    Array2D<TileFormat> tiles(source.Width(), source.Height());
    for (int x = 0; x < source.Width(); ++x) {
        for (int y = 0; y < source.Height(); ++y) {
            const TileFormat* original = source(x, y);
            if (!original) {
                throw std::out_of_range(
                    engine::Format("Level \"{0}\": tile ({1}, {2}) is missing", other.name, x, y));
            }
            // Only the type is carried over; items and other attributes stay at their defaults. A
            // generation tile gets an empty list to be filled in, not the kinds of the original.
            TileFormat& tile = tiles(x, y);
            tile.type = original->type;
            if (tile.type == Constants::TileType::Generation) {
                tile.tileAttributeList.emplace_back(GenerationListAttribute{});
            }
        }
    }
    // Nothing after this point reads the source grid. When other is this record, its pointers
    // dangle once the new tiles are in place.
    levelTasks.clear();
    SetTileFormatMatrix(std::move(tiles));
}

// The kinds come in the order they are first met, column by column from the bottom up. Two tiles
// that both list RedPiece and Mail give two kinds, not four. Gaps in the grid are skipped, but a
// grid larger than its stated size throws.
std::vector<Constants::ItemType> LevelFormat::GetAllGenerationTypes(bool onlyPieces) const {
    std::vector<Constants::ItemType> kinds;
    auto grid = GetTileFormatMatrix();
    for (int x = 0; x < grid.Width(); ++x) {
        for (int y = 0; y < grid.Height(); ++y) {
            const TileFormat* tile = grid(x, y);
            const GenerationListAttribute* list = tile ? FirstGenerationList(*tile) : nullptr;
            if (!list)
                continue;
            for (Constants::ItemType kind : list->generationList) {
                if (onlyPieces && !Constants::Pieces.Contains(kind))
                    continue;
                if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) {
                    kinds.push_back(kind);
                }
            }
        }
    }
    return kinds;
}

// A refused id leaves the earlier one in place. An accepted id is stored as given, with any spaces
// around it.
bool LevelFormat::SetUniqueId(std::optional<std::string_view> id) {
    if (!ValidString(id))
        return false;
    _uniqueID = std::string(*id);
    return true;
}

// Tested again on the way out, so a blank stored id is reported as none.
std::optional<std::string> LevelFormat::GetUniqueId() const {
    if (!ValidString(_uniqueID))
        return std::nullopt;
    return _uniqueID;
}

namespace {

// The UTF-8 forms of the characters Unicode counts as white space (the White_Space property).
// clang-format off
constexpr std::string_view WhiteSpace[] = {
    "\t", "\n", "\v", "\f", "\r", " ",
    "\xC2\x85",      // next line
    "\xC2\xA0",      // no-break space
    "\xE1\x9A\x80",  // ogham space mark
    // en quad to hair space
    "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84",
    "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89",
    "\xE2\x80\x8A",
    "\xE2\x80\xA8",  // line separator
    "\xE2\x80\xA9",  // paragraph separator
    "\xE2\x80\xAF",  // narrow no-break space
    "\xE2\x81\x9F",  // medium mathematical space
    "\xE3\x80\x80",  // ideographic space
};
// clang-format on

// The length of the white-space character `text` starts with; 0 when it starts otherwise.
std::size_t LeadingWhiteSpace(std::string_view text) {
    // No entry is the beginning of another, so the order of the table does not matter.
    for (std::string_view space : WhiteSpace)
        if (text.starts_with(space))
            return space.size();
    return 0;
}

}  // namespace

bool LevelFormat::ValidString(std::optional<std::string_view> text) {
    if (!text)
        return false;
    // For a tab, a no-break space and "a", this removes one byte, then two, and stops at the
    // letter with true. Empty text never enters the loop and is not valid.
    for (std::string_view rest = *text; !rest.empty();) {
        const std::size_t space = LeadingWhiteSpace(rest);
        if (space == 0)
            return true;  // anything else, even a byte that is not UTF-8, is content
        // At least one byte goes each time, so the loop ends.
        rest.remove_prefix(space);
    }
    return false;
}

}  // namespace glimvale
