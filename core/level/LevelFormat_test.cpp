/*
 * Checks the level record in memory: its defaults, the grid view, the list of generated kinds,
 * copying another record's size, and the identifier. Most tests build a small numbered grid, in
 * which each tile can be recognised by its item, and then change single tiles or fields to set up
 * their case. Tests of failing calls keep a copy of the record and compare it afterwards, which
 * relies on record equality covering all fields.
 */
#include "core/level/LevelFormat.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace glimvale {
namespace {

using Constants::ItemType;
using Constants::TileType;

// A record of fillable tiles whose mid items tell the cells apart: the tile at
// (x, y) holds kind 1 + x * height + y.
LevelFormat NumberedLevel(int width, int height) {
    // Kinds start at 1 because 0 is None, so no numbered tile looks empty.
    Array2D<TileFormat> tiles(width, height);
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            tiles(x, y).type = TileType::Fillable;
            tiles(x, y).midground = ItemFormat(static_cast<ItemType>(1 + x * height + y));
        }
    }
    LevelFormat level;
    level.name = "Numbered";
    level.SetTileFormatMatrix(std::move(tiles));
    return level;
}

// One generation list with no queue and no weights, which stands for equal weights.
TileFormat GenerationTile(std::vector<ItemType> kinds) {
    TileFormat tile;
    tile.type = TileType::Generation;
    tile.tileAttributeList.emplace_back(GenerationListAttribute{std::move(kinds), {}, {}});
    return tile;
}

TEST(LevelFormat, StartsWithTheDocumentedDefaults) {
    LevelFormat level;
    EXPECT_EQ(level.width, 0);
    EXPECT_EQ(level.height, 0);
    EXPECT_TRUE(level.tileFormatMatrix.empty());
    EXPECT_TRUE(level.levelTasks.empty());
    EXPECT_FALSE(level.isBonusLevel);
    EXPECT_EQ(level.moveCount, 0);
    EXPECT_EQ(level.levelDifficulty, Constants::LevelDifficulty::Easy);
    // Written as a number on purpose, not as the constant, so a changed default is noticed.
    EXPECT_EQ(level.magicBallMaxFillStep, 10);
    EXPECT_EQ(level.GetUniqueId(), std::nullopt);
    EXPECT_EQ(ItemFormat().itemType, ItemType::None);
}

TEST(LevelFormat, GridIsStoredColumnByColumnFromTheBottom) {
    LevelFormat level = NumberedLevel(2, 3);
    ASSERT_EQ(level.tileFormatMatrix.size(), 2u);
    ASSERT_EQ(level.tileFormatMatrix[0].row.size(), 3u);
    ASSERT_EQ(level.tileFormatMatrix[1].row.size(), 3u);
    // Nobody set these by hand; SetTileFormatMatrix took them from the grid.
    EXPECT_EQ(level.width, 2);
    EXPECT_EQ(level.height, 3);
    // Tile (1, 0) is the first tile of the second column entry.
    EXPECT_EQ(level.tileFormatMatrix[1].row[0].midground.itemType, static_cast<ItemType>(4));

    auto grid = level.GetTileFormatMatrix();
    ASSERT_EQ(grid.Width(), 2);
    ASSERT_EQ(grid.Height(), 3);
    for (int x = 0; x < 2; ++x) {
        // Compares addresses, not contents: the grid must point into the record's columns and not
        // at copies. Such pointers are good only as long as the record's columns are not replaced
        // or resized.
        for (int y = 0; y < 3; ++y)
            EXPECT_EQ(grid(x, y), &level.tileFormatMatrix[x].row[y]);
    }
    // The grid holds the record's own tiles.
    grid(0, 2)->midground.itemType = ItemType::Mail;
    EXPECT_EQ(level.tileFormatMatrix[0].row[2].midground.itemType, ItemType::Mail);
}

TEST(LevelFormat, GridThatOverflowsItsSizeIsAnIndexErrorAndShortColumnsLeaveGaps) {
    // Two columns remain while the width says 1, so the second has no place in the grid.
    LevelFormat wide = NumberedLevel(2, 3);
    wide.width = 1;
    const LevelFormat wideCopy = wide;
    EXPECT_THROW(wide.GetTileFormatMatrix(), std::out_of_range);
    EXPECT_EQ(wide, wideCopy);

    LevelFormat tall = NumberedLevel(2, 3);
    // The same in the other direction: columns of three tiles for a height of 2.
    tall.height = 2;
    EXPECT_THROW(tall.GetTileFormatMatrix(), std::out_of_range);

    LevelFormat shortColumn = NumberedLevel(2, 3);
    // Column 1 loses its top tile, so (1, 1) is still there and (1, 2) becomes a null pointer.
    // Code that walks a grid has to expect such nulls.
    shortColumn.tileFormatMatrix[1].row.pop_back();
    // std::as_const selects the const overload, which the calls above do not reach.
    auto grid = std::as_const(shortColumn).GetTileFormatMatrix();
    EXPECT_NE(grid(1, 1), nullptr);
    EXPECT_EQ(grid(1, 2), nullptr);
    EXPECT_THROW(grid(2, 0), std::out_of_range);
}

TEST(LevelFormat, GenerationTypesAreDistinctInOrderOfFirstAppearance) {
    LevelFormat level = NumberedLevel(3, 2);
    level.tileFormatMatrix[0].row[1] = GenerationTile({ItemType::RedPiece, ItemType::Mail});
    level.tileFormatMatrix[2].row[0] = GenerationTile({ItemType::RedPiece, ItemType::BluePiece});
    // Mail is left out because it is not a piece. RedPiece appears in columns 0 and 2 but is
    // listed once, at its first place.
    EXPECT_EQ(level.GetAllGenerationTypes(true),
              (std::vector<ItemType>{ItemType::RedPiece, ItemType::BluePiece}));
    EXPECT_EQ(level.GetAllGenerationTypes(false),
              (std::vector<ItemType>{ItemType::RedPiece, ItemType::Mail, ItemType::BluePiece}));

    // Column order decides: a kind first seen in column 1 comes before column 2's.
    level.tileFormatMatrix[1].row[1] = GenerationTile({ItemType::YellowPiece});
    EXPECT_EQ(
        level.GetAllGenerationTypes(true),
        (std::vector<ItemType>{ItemType::RedPiece, ItemType::YellowPiece, ItemType::BluePiece}));
}

TEST(LevelFormat, OnlyTheFirstGenerationListOfATileCounts) {
    LevelFormat level = NumberedLevel(1, 1);
    TileFormat tile = GenerationTile({ItemType::GreenPiece});
    // The second list must not add PurplePiece to the result.
    tile.tileAttributeList.emplace_back(GenerationListAttribute{{ItemType::PurplePiece}, {}, {}});
    level.tileFormatMatrix[0].row[0] = tile;
    EXPECT_EQ(level.GetAllGenerationTypes(false), (std::vector<ItemType>{ItemType::GreenPiece}));
}

TEST(LevelFormat, LevelWithoutGenerationTilesGeneratesNothing) {
    // Fillable tiles hold items but create none, so sixteen of them give an empty list. The next
    // check covers a record with no columns at all.
    EXPECT_TRUE(NumberedLevel(4, 4).GetAllGenerationTypes(false).empty());
    EXPECT_TRUE(LevelFormat().GetAllGenerationTypes(true).empty());
}

TEST(LevelFormat, CopySizeTakesSizeAndTileTypesOnly) {
    LevelFormat source = NumberedLevel(4, 7);
    source.tileFormatMatrix[2].row[5] = GenerationTile({ItemType::RedPiece});
    source.tileFormatMatrix[0].row[0].type = TileType::Empty;
    // The source has a task and so does the copy, with another kind. The copy must end with none,
    // so its tasks are cleared and not taken over.
    source.levelTasks = {{ItemType::RedPiece, 10}};

    LevelFormat copy;
    copy.name = "Copy";
    copy.moveCount = 17;
    copy.isBonusLevel = true;
    copy.levelDifficulty = Constants::LevelDifficulty::Hard;
    copy.magicBallMaxFillStep = 4;
    copy.removeFromGenerationList = {ItemType::Mail};
    copy.levelTasks = {{ItemType::BluePiece, 3}};
    ASSERT_TRUE(copy.SetUniqueId("dump-1"));
    copy.CopySizeOfLevelFormat(source);

    EXPECT_EQ(copy.width, 4);
    EXPECT_EQ(copy.height, 7);
    EXPECT_TRUE(copy.levelTasks.empty());
    auto grid = copy.GetTileFormatMatrix();
    const TileFormat& generation = *grid(2, 5);
    EXPECT_EQ(generation.type, TileType::Generation);
    ASSERT_EQ(generation.tileAttributeList.size(), 1u);
    // The source's list names RedPiece. The copied tile has a list of its own with nothing in it.
    EXPECT_EQ(std::get<GenerationListAttribute>(generation.tileAttributeList[0]),
              GenerationListAttribute{});
    EXPECT_EQ(grid(0, 0)->type, TileType::Empty);
    TileFormat plain;
    plain.type = TileType::Fillable;
    // The source tile at (3, 6) held kind 1 + 3 * 7 + 6 = 28; here only its type may remain.
    EXPECT_EQ(*grid(3, 6), plain) << "items and attributes are left behind";

    EXPECT_EQ(copy.name, "Copy");
    EXPECT_EQ(copy.moveCount, 17);
    EXPECT_TRUE(copy.isBonusLevel);
    EXPECT_EQ(copy.levelDifficulty, Constants::LevelDifficulty::Hard);
    EXPECT_EQ(copy.magicBallMaxFillStep, 4);
    EXPECT_EQ(copy.removeFromGenerationList, std::vector<ItemType>{ItemType::Mail});
    EXPECT_EQ(copy.GetUniqueId(), "dump-1");
}

TEST(LevelFormat, CopySizeOfItselfClearsItsItems) {
    // Source and target are the same record, so the types have to be read before the old grid is
    // given up.
    LevelFormat level = NumberedLevel(3, 3);
    level.CopySizeOfLevelFormat(level);
    EXPECT_EQ(level.width, 3);
    EXPECT_EQ(level.tileFormatMatrix[1].row[1].midground.itemType, ItemType::None);
    EXPECT_EQ(level.tileFormatMatrix[1].row[1].type, TileType::Fillable);
}

TEST(LevelFormat, CopySizeOfAGridThatIsNotWholeChangesNothing) {
    LevelFormat source = NumberedLevel(2, 2);
    source.tileFormatMatrix[1].row.pop_back();
    // The target differs from the source in width and height and has a task, so a partly done copy
    // would show in the comparison.
    LevelFormat target = NumberedLevel(3, 1);
    target.levelTasks = {{ItemType::RedPiece, 5}};
    const LevelFormat before = target;
    EXPECT_THROW(target.CopySizeOfLevelFormat(source), std::out_of_range);
    EXPECT_EQ(target, before);
}

TEST(LevelFormat, UniqueIdAcceptsOnlyTextWithSomethingInIt) {
    LevelFormat level;
    // The record starts without an identifier, and each refused text must leave it that way.
    for (std::optional<std::string_view> bad :
         {std::optional<std::string_view>(), std::optional<std::string_view>(""),
          std::optional<std::string_view>("   "), std::optional<std::string_view>("\t\n\r "),
          // no-break, ideographic, narrow no-break and en spaces, next line, line separator
          std::optional<std::string_view>("\xC2\xA0\xE3\x80\x80"),
          std::optional<std::string_view>(" \xE2\x80\xAF\xE2\x80\x82\xC2\x85\xE2\x80\xA8")}) {
        EXPECT_FALSE(LevelFormat::ValidString(bad));
        EXPECT_FALSE(level.SetUniqueId(bad));
        EXPECT_EQ(level.GetUniqueId(), std::nullopt);
    }
    // Characters that only look blank, or share a white space's first bytes, are content.
    for (std::string_view good : {"\xE2\x80\x8B" /* zero-width space */, "\xC2\xA9", "\xE3\x80\x81",
                                  "\xC2", "\xE2\x80", "\xC2\xA0x"})
        EXPECT_TRUE(LevelFormat::ValidString(good)) << good;
    // Spaces around real content are kept as given, not trimmed.
    EXPECT_TRUE(level.SetUniqueId(" asset 7 "));
    // A refused identifier does not clear the one set before it.
    EXPECT_FALSE(level.SetUniqueId("   "));
    EXPECT_EQ(level.GetUniqueId(), " asset 7 ");
}

}  // namespace
}  // namespace glimvale
