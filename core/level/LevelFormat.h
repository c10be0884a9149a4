#pragma once

// The level record: a grid of tiles, the items on each tile in three layers
// with their attributes, the tasks, moves and the rest of what makes a level.
// Records are plain values; the level library shares them read-only.

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/constants/Constants.h"
#include "core/level/Array2D.h"

namespace glimvale {

// A level text or asset that cannot be read. The message names the level,
// the field and what is wrong with it.
class LevelFormatException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ItemFormat;

// Attribute kinds. Each records its own kind, under the name it is stored with.

struct HealthAttribute {
    static constexpr std::string_view KindName = "HealthAttribute";
    int health = 0;
    bool operator==(const HealthAttribute&) const = default;
};

// The size in tiles of an item that covers several tiles.
struct SizeAttribute {
    static constexpr std::string_view KindName = "SizeAttribute";
    int width = 0;
    int height = 0;
    bool operator==(const SizeAttribute&) const = default;
};

// The items a container blocker holds, row by row.
struct NestedItemAttribute {
    static constexpr std::string_view KindName = "NestedItemAttribute";
    std::vector<ItemFormat> nestedItemList;
    friend bool operator==(const NestedItemAttribute&, const NestedItemAttribute&);
};

using ItemAttribute = std::variant<HealthAttribute, SizeAttribute, NestedItemAttribute>;

// The kinds a generation tile may create (with the weight of each at the same
// index, or none for equal weights) and the kinds it creates first, in order.
struct GenerationListAttribute {
    static constexpr std::string_view KindName = "GenerationListAttribute";
    std::vector<Constants::ItemType> generationList;
    std::vector<Constants::ItemType> generationQueue;
    std::vector<float> weights;
    bool operator==(const GenerationListAttribute&) const = default;
};

// Every tile attribute kind is a generation attribute, the kind generation
// tiles accept; new kinds join this list.
using TileAttribute = std::variant<GenerationListAttribute>;

// One item slot; kind None means the slot is empty.
struct ItemFormat {
    ItemFormat() = default;
    explicit ItemFormat(Constants::ItemType itemType) : itemType(itemType) {}

    Constants::ItemType itemType = Constants::ItemType::None;
    std::vector<ItemAttribute> attributeList;

    bool operator==(const ItemFormat&) const = default;
};

inline bool operator==(const NestedItemAttribute& a, const NestedItemAttribute& b) {
    return a.nestedItemList == b.nestedItemList;
}

struct TileFormat {
    Constants::TileType type = Constants::TileType::Empty;
    std::vector<TileAttribute> tileAttributeList;
    ItemFormat foreground;  // the Fore layer
    ItemFormat midground;   // the Mid layer: pieces and most blockers
    ItemFormat background;  // the Back layer

    bool operator==(const TileFormat&) const = default;
};

// Collect `count` items of a kind, or of any member of a collective task kind.
struct LevelTask {
    Constants::ItemType itemType = Constants::ItemType::None;
    int count = 0;
    bool operator==(const LevelTask&) const = default;
};

class LevelFormat {
public:
    static constexpr int DefaultMagicBallMaxFillStep = 10;
    // Nested attributes (a container in a container ...) deeper than this are
    // refused when a record is read.
    static constexpr int MaxNestingDepth = 8;

    // One column of the grid, its tiles from the bottom row up.
    struct ListWrapper {
        std::vector<TileFormat> row;
        bool operator==(const ListWrapper&) const = default;
    };

    // The asset name: the key of lookups by name and of the remote per-level
    // overrides. It is not part of the record's text.
    std::string name;

    // The stored fields, in their stored order. The tile at column x (from the
    // left) and row y (from the bottom) is tileFormatMatrix[x].row[y].
    int width = 0;
    int height = 0;
    std::vector<ListWrapper> tileFormatMatrix;
    std::vector<LevelTask> levelTasks;
    bool isBonusLevel = false;
    int moveCount = 0;
    std::vector<Constants::ItemType> removeFromGenerationList;
    Constants::LevelDifficulty levelDifficulty = Constants::LevelDifficulty::Easy;
    int magicBallMaxFillStep = DefaultMagicBallMaxFillStep;

    // A width x height grid of the record's own tiles; a cell whose column is
    // short has none. std::out_of_range, changing nothing, when there are more
    // columns than width or a column holds more tiles than height.
    Array2D<TileFormat*> GetTileFormatMatrix();
    Array2D<const TileFormat*> GetTileFormatMatrix() const;
    // Takes width, height and every tile from the grid.
    void SetTileFormatMatrix(Array2D<TileFormat> tiles);
    // This record's grid becomes one of other's size and tile types, with no
    // items or tasks; each generation tile gets one empty generation list. The
    // other fields stay. std::out_of_range, changing nothing, when other's
    // grid is not whole.
    void CopySizeOfLevelFormat(const LevelFormat& other);
    // The distinct kinds the generation tiles may create, in order of first
    // appearance (column by column, each from the bottom); only the first
    // generation list of a tile counts.
    std::vector<Constants::ItemType> GetAllGenerationTypes(bool onlyPieces) const;

    // The identifier tools give a record while the program runs; never stored.
    bool SetUniqueId(std::optional<std::string_view> id);
    std::optional<std::string> GetUniqueId() const;
    // Present, not empty and not only white space.
    static bool ValidString(std::optional<std::string_view> text);

    // The cloud text form: one compact JSON object of the stored fields in
    // order, enumerations as numbers, each column an object with "row", and
    // every attribute tagged with its kind, e.g. {"kind":"HealthAttribute",
    // "health":2}.
    std::string ToJson() const;
    // Reads a record from that form; `name` is given to the record and to the
    // messages. Throws LevelFormatException for a broken or hostile text.
    static LevelFormat FromJson(std::string_view text, std::string name = {});
    // Replaces the stored fields by those of the text; the name and the
    // identifier stay. A text that cannot be read changes nothing.
    void OverwriteFromJson(std::string_view text);

    // The shipped form (assets/Levels/README.md), for Resources::Load. The
    // record is named after the last part of the resource name.
    static LevelFormat FromAsset(const nlohmann::json& asset, std::string_view resourceName);

    // Every field alike, the name and the identifier included.
    bool operator==(const LevelFormat&) const = default;

private:
    std::optional<std::string> _uniqueID;
};

}  // namespace glimvale
