/*
 * Checks the library's lookups on small hand-made lists, then loads the shipped libraries through
 * Resources and holds each of their levels to the rules of a playable board. ExpectShippedLibrary
 * walks both lists of a library, gathers the names and passes each record to ExpectPlayable. The
 * last test goes the other way, from the level files on disk to the names the libraries list. An
 * ASSERT in a helper returns from that helper alone, so the calling test continues with the next
 * level.
 */
#include "core/level/LevelLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <queue>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/Format.h"
#include "platform/engine/Resources.h"

namespace glimvale {
namespace {

using Constants::ItemType;
using Constants::TileType;

// Each call makes a separate record, so two levels of the same name still differ by address, which
// the identity lookups depend on.
std::shared_ptr<const LevelFormat> Named(std::string name) {
    auto level = std::make_shared<LevelFormat>();
    level->name = std::move(name);
    return level;
}

class LevelLibraryTest : public ::testing::Test {
protected:
    LevelLibrary library;
    // "Level 1" stands at index 1 and again at index 3, so a lookup by name and a lookup by record
    // give different answers for the last entry.
    void SetUp() override {
        library.levelList = {Named("Level 0"), Named("Level 1"), Named("Level 2"),
                             Named("Level 1")};
        library.variantLevels = {Named("Level 1 Variant")};
    }
};

TEST_F(LevelLibraryTest, FindIndexComparesRecordsNotTheirContent) {
    EXPECT_EQ(library.FindIndex(*library.levelList[2]), 2);
    EXPECT_EQ(library.GetLevelIdentifier(*library.levelList[2]), "2");
    EXPECT_EQ(library.FindIndex(*library.levelList[3]), 3);

    // The copy has equal content but its own address, so a comparison by content would wrongly
    // give 2 here.
    LevelFormat lookalike = *library.levelList[2];
    EXPECT_EQ(library.FindIndex(lookalike), -1);
    EXPECT_EQ(library.GetLevelIdentifier(lookalike), "-1");
    EXPECT_EQ(library.FindIndex(*library.variantLevels[0]), -1);

    // Once a unique identifier is set it replaces the "-1" fallback, although the record is still
    // not in the list.
    ASSERT_TRUE(lookalike.SetUniqueId("uploaded-3"));
    EXPECT_EQ(library.GetLevelIdentifier(lookalike), "uploaded-3");
}

TEST_F(LevelLibraryTest, FindLevelByNameGivesTheFirstExactMatchOfTheMainList) {
    // Comparing shared pointers compares addresses, so the equally named record at index 3 would
    // not pass.
    EXPECT_EQ(library.FindLevelByName("Level 1"), library.levelList[1]);
    EXPECT_EQ(library.FindLevelByName("level 1"), nullptr);
    // This name exists, but only in variantLevels, which the search by name leaves out.
    EXPECT_EQ(library.FindLevelByName("Level 1 Variant"), nullptr);
    EXPECT_EQ(library.FindLevelByName(""), nullptr);
}

TEST(LevelLibraryLargestTest, TheLargestLevelHasTheMostPlayingCellsAndIsTheFirstOfEquals) {
    // A level of one column, a tile type a cell.
    const auto column = [](std::string name, std::vector<TileType> cells) {
        auto level = std::make_shared<LevelFormat>();
        level->name = std::move(name);
        // The outer index is the column and row holds its cells.
        level->tileFormatMatrix.resize(1);
        for (const TileType type : cells) {
            TileFormat tile;
            tile.type = type;
            level->tileFormatMatrix[0].row.push_back(tile);
        }
        return std::shared_ptr<const LevelFormat>(std::move(level));
    };
    LevelLibrary library;
    EXPECT_EQ(library.LargestLevel(), nullptr);
    library.levelList = {
        column("tall but mostly empty", {TileType::Empty, TileType::Empty, TileType::Fillable}),
        column("two", {TileType::Fillable, TileType::Generation}),
        column("two as well", {TileType::Fillable, TileType::Fillable}),
    };
    // The playing cells number 1, 2 and 2. Counting all cells would pick index 0 with its three,
    // and letting a later equal win would pick index 2.
    EXPECT_EQ(library.LargestLevel(), library.levelList[1]);
}

TEST_F(LevelLibraryTest, GetLevelListKnowsMainAndVariantOnly) {
    EXPECT_EQ(library.GetLevelList(Constants::LevelType::Main), &library.levelList);
    EXPECT_EQ(library.GetLevelList(Constants::LevelType::Variant), &library.variantLevels);
    EXPECT_EQ(library.GetLevelList(Constants::LevelType::Template), nullptr);
    // 7 lies outside the declared values 0 to 2, so a value cast from a bad number must also give
    // no list.
    EXPECT_EQ(library.GetLevelList(static_cast<Constants::LevelType>(7)), nullptr);
}

// What every shipped level must be, beyond being readable.
void ExpectPlayable(const LevelFormat& level) {
    SCOPED_TRACE(level.name);
    // These bounds come first and stop the helper on failure, because the loops below run over
    // width and height.
    ASSERT_GE(level.width, 1);
    ASSERT_GE(level.height, 1);
    ASSERT_LE(level.width, Constants::BoardMaxWidth);
    ASSERT_LE(level.height, Constants::BoardMaxHeight);
    auto grid = level.GetTileFormatMatrix();
    EXPECT_GE(level.moveCount, 1);

    // The kinds the level can generate; both the pieces placed on the board and the pieces asked
    // for by tasks are looked up in this list.
    const std::vector<ItemType> colours = level.GetAllGenerationTypes(true);
    EXPECT_FALSE(colours.empty()) << "generates no coloured piece";
    auto generates = [&](ItemType kind) {
        return std::find(colours.begin(), colours.end(), kind) != colours.end();
    };

    int playing = 0;
    // The first playing tile in column order, where the flood fill below starts; a negative x
    // means none has been found yet.
    std::pair<int, int> first{-1, -1};
    for (int x = 0; x < level.width; ++x) {
        // Ends as the highest row that is not empty. It stays -1 for an empty column, so the check
        // of the generation row then runs zero times.
        int top = -1;
        for (int y = 0; y < level.height; ++y) {
            SCOPED_TRACE(engine::Format("tile ({0}, {1})", x, y));
            const TileFormat* tile = grid(x, y);
            // Must stop the helper, since the tile is dereferenced right after.
            ASSERT_NE(tile, nullptr);
            EXPECT_TRUE(Constants::IsDefined(tile->type));
            if (tile->type == TileType::Empty) {
                EXPECT_EQ(tile->midground.itemType, ItemType::None);
                EXPECT_EQ(tile->foreground.itemType, ItemType::None);
                EXPECT_EQ(tile->background.itemType, ItemType::None);
            } else {
                top = y;
                ++playing;
                if (first.first < 0)
                    first = {x, y};
            }
            if (tile->type != TileType::Generation) {
                EXPECT_TRUE(tile->tileAttributeList.empty()) << "only generation tiles have lists";
            } else {
                // Exactly one attribute is required before element 0 is read; std::get throws, and
                // so fails the test, if it holds another type.
                ASSERT_EQ(tile->tileAttributeList.size(), 1u);
                const auto& list = std::get<GenerationListAttribute>(tile->tileAttributeList[0]);
                // One coloured piece in the list is enough; other kinds may stand beside it.
                EXPECT_TRUE(
                    std::any_of(list.generationList.begin(), list.generationList.end(),
                                [](ItemType kind) { return Constants::Pieces.Contains(kind); }));
                // Weights are optional, but when given they pair with the kinds by position: three
                // kinds take no weights or exactly three.
                EXPECT_TRUE(list.weights.empty() ||
                            list.weights.size() == list.generationList.size());
                for (float weight : list.weights)
                    EXPECT_GT(weight, 0.0f);
            }
            // The midground is left out on purpose, as it is the one layer where pieces and random
            // pieces may lie.
            for (const ItemFormat* item : {&tile->foreground, &tile->background}) {
                EXPECT_NE(item->itemType, ItemType::RandomPiece)
                    << "random pieces live in the mid layer";
                EXPECT_FALSE(Constants::Pieces.Contains(item->itemType));
            }
            if (Constants::Pieces.Contains(tile->midground.itemType)) {
                EXPECT_TRUE(generates(tile->midground.itemType))
                    << Constants::ToString(tile->midground.itemType)
                    << " placed but never generated";
            }
        }
        // New pieces enter each column at its top playing tile, and only there.
        for (int y = 0; y <= top; ++y) {
            // Comparing two truth values checks both directions. With top at 6, row 6 must be a
            // generation tile and rows 0 to 5 must not be, whether they are playing or empty.
            EXPECT_EQ(grid(x, y)->type == TileType::Generation, y == top)
                << engine::Format("column {0}, row {1}", x, y);
        }
    }

    // One playing area, neighbours including diagonals.
    std::set<std::pair<int, int>> reached{first};
    // A tile is queued only when it is first inserted into reached, so each is visited once and
    // the loop ends. The step with dx and dy both 0 meets the tile itself and is dropped the same
    // way.
    std::queue<std::pair<int, int>> open;
    open.push(first);
    while (!open.empty()) {
        auto [x, y] = open.front();
        open.pop();
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                int nx = x + dx, ny = y + dy;
                // The bounds are tested before grid is asked, because its result is dereferenced
                // without a null check.
                if (nx < 0 || ny < 0 || nx >= level.width || ny >= level.height)
                    continue;
                if (grid(nx, ny)->type == TileType::Empty || !reached.insert({nx, ny}).second)
                    continue;
                open.push({nx, ny});
            }
        }
    }
    // A board without a playing tile fails here too: reached still holds the start value (-1, -1),
    // so 1 is compared with 0.
    EXPECT_EQ(static_cast<int>(reached.size()), playing) << "the playing area is split";

    ASSERT_FALSE(level.levelTasks.empty());
    std::set<ItemType> tasked;
    for (const LevelTask& task : level.levelTasks) {
        // insert reports false for a kind already present, so each kind may have one task at most.
        EXPECT_TRUE(tasked.insert(task.itemType).second) << "task listed twice";
        EXPECT_GE(task.count, 1);
        if (Constants::Pieces.Contains(task.itemType)) {
            // A piece the board never generates could leave the goal out of reach; kinds that are
            // not pieces are not held to this.
            EXPECT_TRUE(generates(task.itemType))
                << Constants::ToString(task.itemType) << " is asked for but never generated";
        }
    }
}

// Duplicates are looked for within one list at a time, so the same level may stand in both the
// main and the variant list. The names of both are added to listedNames.
void ExpectShippedLibrary(const LevelLibrary& library, std::set<std::string>& listedNames) {
    for (const auto* list : {&library.levelList, &library.variantLevels}) {
        std::set<std::string> names;
        for (const auto& level : *list) {
            ASSERT_NE(level, nullptr);
            EXPECT_TRUE(names.insert(level->name).second) << level->name << " is listed twice";
            listedNames.insert(level->name);
            ExpectPlayable(*level);
        }
    }
}

TEST(ShippedLevels, TheLevelLibraryHoldsPlayableLevelsFromIndexOne) {
    // Thirteen entries leave indexes 1 to 12 to play.
    auto library = engine::Resources::Load<LevelLibrary>(LevelLibrary::MainResourceName);
    // Entry 0 is never played; a new player starts at entry 1.
    EXPECT_GE(library->levelList.size(), 13u);
    std::set<std::string> names;
    ExpectShippedLibrary(*library, names);
}

TEST(ShippedLevels, BackupLevelsAreFoundByName) {
    auto backup = engine::Resources::Load<LevelLibrary>(LevelLibrary::BackupResourceName);
    // The loop below would pass without checking anything on an empty list.
    ASSERT_FALSE(backup->levelList.empty());
    std::set<std::string> names;
    ExpectShippedLibrary(*backup, names);
    for (const auto& level : backup->levelList) {
        // The very same record must come back; a second level of the same name would fail, as the
        // search stops at the first.
        EXPECT_EQ(backup->FindLevelByName(level->name), level);
    }
}

TEST(ShippedLevels, EveryLevelFileLoadsAndIsListedInALibrary) {
    std::set<std::string> listed;
    for (auto name : {LevelLibrary::MainResourceName, LevelLibrary::BackupResourceName}) {
        auto library = engine::Resources::Load<LevelLibrary>(name);
        for (const auto* list : {&library->levelList, &library->variantLevels}) {
            for (const auto& level : *list)
                listed.insert(level->name);
        }
    }
    // The folder is searched with its subfolders, and files with another extension are skipped.
    const auto levels = engine::Resources::AssetsRoot() / "Levels";
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(levels)) {
        if (entry.path().extension() != ".json")
            continue;
        ++files;
        // Turns a path into a resource name: relative to the assets root, without extension and
        // with forward slashes, so Levels/A.json becomes Levels/A.
        std::string resource =
            std::filesystem::relative(entry.path(), engine::Resources::AssetsRoot())
                .replace_extension()
                .generic_string();
        SCOPED_TRACE(resource);
        auto level = engine::Resources::Load<LevelFormat>(resource);
        // The name stored inside the level is compared, not the name of its file.
        EXPECT_TRUE(listed.count(level->name)) << "not in any library";
    }
    // Guards against a folder without level files, where the loop would check nothing.
    EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace glimvale
