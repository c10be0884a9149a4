/*
 * Tests how a hand-written level asset becomes a level record, and how the loader reports one that
 * is wrong. One small valid asset serves the whole file: it is compared with a record built in
 * code, sent through the cloud form and back, and damaged in one place per case to check the error
 * text. The last tests write files to a temporary folder and load them by resource name, which
 * covers sharing of records and the chain of names in an error.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "core/level/LevelFormat.h"
#include "core/level/LevelLibrary.h"
#include "platform/engine/Resources.h"

namespace glimvale {
namespace {

using Constants::ItemType;
using Constants::TileType;

// Three columns, two rows: the top line is row 1.
constexpr const char* SmallLevel = R"({
  "width": 3,
  "height": 2,
  "grid": [
    "^    ^  .",
    "R  crate v"
  ],
  "legend": {
    ".": {"type": "Empty"},
    "^": {"type": "Generation", "tileAttributeList": [
      {"kind": "GenerationListAttribute", "generationList": ["RedPiece", "Mail"],
       "generationQueue": ["Mail"], "weights": [100, 25.5]}
    ], "midground": "RandomPiece"},
    "R": {"type": "Fillable", "midground": "RedPiece", "background": "Grass"},
    "crate": {"type": "Fillable", "midground": {"itemType": "NeutralWoodCrate",
              "attributeList": [{"kind": "HealthAttribute", "health": 2}]}},
    "v": {"type": "Fillable", "foreground": "Bubble", "midground": {"itemType": "Vault",
          "attributeList": [{"kind": "SizeAttribute", "width": 1, "height": 1},
                            {"kind": "NestedItemAttribute", "nestedItemList": ["Mail", "BluePiece"]}]}},
    "unused": {"type": "Fillable"}
  },
  "levelTasks": [{"itemType": "RedPiece", "count": 12}, {"itemType": "Mail", "count": 2}],
  "isBonusLevel": false,
  "moveCount": 18,
  "removeFromGenerationList": ["Mail"],
  "levelDifficulty": "Medium",
  "magicBallMaxFillStep": 9
})";

// Built without the asset reader, so comparing the two checks the reader against an independent
// result. The legend's "unused" tile is missing here because no cell refers to it.
LevelFormat ExpectedSmallLevel() {
    Array2D<TileFormat> tiles(3, 2);
    TileFormat generation;
    generation.type = TileType::Generation;
    // The three lists are the kinds, the queue and the weights, in that order. 25.5 has an exact
    // float form, so comparing for equality works.
    generation.tileAttributeList.emplace_back(GenerationListAttribute{
        {ItemType::RedPiece, ItemType::Mail}, {ItemType::Mail}, {100.0f, 25.5f}});
    generation.midground = ItemFormat(ItemType::RandomPiece);
    // The asset's first line is row 1 here, and both of its "^" cells hold equal tiles.
    tiles(0, 1) = generation;
    tiles(1, 1) = generation;
    tiles(2, 1).type = TileType::Empty;

    tiles(0, 0).type = TileType::Fillable;
    tiles(0, 0).midground = ItemFormat(ItemType::RedPiece);
    tiles(0, 0).background = ItemFormat(ItemType::Grass);
    tiles(1, 0).type = TileType::Fillable;
    tiles(1, 0).midground = ItemFormat(ItemType::NeutralWoodCrate);
    tiles(1, 0).midground.attributeList = {HealthAttribute{2}};
    tiles(2, 0).type = TileType::Fillable;
    tiles(2, 0).foreground = ItemFormat(ItemType::Bubble);
    tiles(2, 0).midground = ItemFormat(ItemType::Vault);
    tiles(2, 0).midground.attributeList = {
        SizeAttribute{1, 1},
        NestedItemAttribute{{ItemFormat(ItemType::Mail), ItemFormat(ItemType::BluePiece)}}};

    LevelFormat level;
    level.name = "Small";
    // Also sets the width and height, which is why they are not assigned separately.
    level.SetTileFormatMatrix(std::move(tiles));
    level.levelTasks = {{ItemType::RedPiece, 12}, {ItemType::Mail, 2}};
    level.moveCount = 18;
    level.removeFromGenerationList = {ItemType::Mail};
    level.levelDifficulty = Constants::LevelDifficulty::Medium;
    level.magicBallMaxFillStep = 9;
    return level;
}

TEST(LevelAsset, GridReadsTopRowFirstThroughTheLegend) {
    // The record's name must come out as "Small", without the folder, or the comparison fails.
    LevelFormat level = LevelFormat::FromAsset(nlohmann::json::parse(SmallLevel), "Levels/Small");
    EXPECT_EQ(level, ExpectedSmallLevel());
}

TEST(LevelAsset, TheCloudFormCarriesWhatTheAssetSays) {
    LevelFormat level = LevelFormat::FromAsset(nlohmann::json::parse(SmallLevel), "Small");
    // A field that only one of ToJson and FromJson handles would make the two records differ.
    EXPECT_EQ(LevelFormat::FromJson(level.ToJson(), "Small"), level);
}

// One way to damage the small level, with a part of the message it must cause. The name becomes
// part of the test's name.
struct BrokenAsset {
    const char* name;
    std::function<void(nlohmann::json&)> breakIt;
    const char* expected;
};

// GoogleTest finds this through the argument's namespace and prints the name; without it a failure
// would show the raw bytes of the struct.
void PrintTo(const BrokenAsset& value, std::ostream* out) {
    *out << value.name;
}

// Messages give both the index in the file and the row on the board, which run in opposite
// directions: grid[0] is row 1 and grid[1] is row 0. Columns count from 0, so the third cell is
// column 2.
const BrokenAsset BrokenAssets[] = {
    {"LineMissing", [](auto& j) { j["grid"].erase(0); }, "grid: 1 lines for height 2"},
    {"CellMissing", [](auto& j) { j["grid"][1] = "R crate"; },
     "grid[1]: row 0 has 2 cells for width 3"},
    {"CellTooMany", [](auto& j) { j["grid"][0] = "^ ^ . ."; },
     "grid[0]: row 1 has more than 3 cells"},
    {"KeyNotInTheLegend", [](auto& j) { j["grid"][1] = "R crate w"; },
     "grid[1]: row 0, column 2: \"w\" is not in the legend"},
    {"LineNotText", [](auto& j) { j["grid"][0] = 7; }, "grid[0]: expected a text, found 7"},
    {"MisspelledKind", [](auto& j) { j["legend"]["R"]["midground"] = "RedPeice"; },
     "legend[\"R\"].midground: \"RedPeice\" is not an item kind"},
    {"KindAsNumber", [](auto& j) { j["legend"]["R"]["midground"] = 5; },
     "legend[\"R\"].midground: expected an object"},
    {"MisspelledField", [](auto& j) { j["legend"]["R"]["midgrund"] = "RedPiece"; },
     "legend[\"R\"]: unknown field \"midgrund\""},
    {"TileWithoutType", [](auto& j) { j["legend"]["R"].erase("type"); },
     "legend[\"R\"]: missing field \"type\""},
    {"KeyWithASpace",
     [](auto& j) {
         // The JSON library turns a braced list of key and value pairs into an object, so the
         // entry itself is valid and only its key is wrong.
         j["legend"]["a b"] = {{"type", "Empty"}};
     },
     "legend[\"a b\"]: a cell key is one word"},
    {"UnknownTileType", [](auto& j) { j["legend"]["."]["type"] = "Hole"; },
     "legend[\".\"].type: \"Hole\" is not a tile type"},
    {"UnknownAttribute",
     [](auto& j) { j["legend"]["crate"]["midground"]["attributeList"][0]["kind"] = "Armor"; },
     "unknown attribute kind \"Armor\""},
    {"TooWide", [](auto& j) { j["width"] = 10; }, "width: 10 is outside 0 to 9"},
    {"UnknownDifficulty", [](auto& j) { j["levelDifficulty"] = "Impossible"; },
     "levelDifficulty: \"Impossible\" is not a level difficulty"},
    {"TaskTwice", [](auto& j) { j["levelTasks"][1]["itemType"] = "RedPiece"; },
     "levelTasks[1]: RedPiece has a task already"},
    {"CloudGridInAnAsset", [](auto& j) { j["tileFormatMatrix"] = nlohmann::json::array(); },
     "unknown field \"tileFormatMatrix\""},
    // Generation: the grid's "^" tiles are (0, 1) and (1, 1).
    {"EmptyGenerationList",
     [](auto& j) {
         // The assignments run from right to left, so all three lists end up empty. Both "^" cells
         // now have the fault, and the message names the first, (0, 1).
         auto& list = j["legend"]["^"]["tileAttributeList"][0];
         list["generationList"] = list["generationQueue"] = list["weights"] =
             nlohmann::json::array();
     },
     "tile (0, 1): the generation list is empty"},
    {"GenerationListWithoutAPiece",
     [](auto& j) {
         // The braces make an array with one kind, not a plain text. The two old weights go as
         // well, since only one kind is left.
         auto& list = j["legend"]["^"]["tileAttributeList"][0];
         list["generationList"] = {"Mail"};
         list["weights"] = nlohmann::json::array();
     },
     "tile (0, 1): the generation list names no coloured piece"},
    {"EveryWeightZero",
     [](auto& j) { j["legend"]["^"]["tileAttributeList"][0]["weights"] = {0, 0.0}; },
     "tile (0, 1): every weight of the generation list is zero"},
    {"GenerationTileWithoutAList",
     [](auto& j) { j["legend"]["^"]["tileAttributeList"] = nlohmann::json::array(); },
     "tile (0, 1): a generation tile has one generation list, this one 0"},
    {"GenerationTileWithTwoLists",
     [](auto& j) {
         // Appends a copy of the tile's own list, which makes the count in the message 2.
         auto& lists = j["legend"]["^"]["tileAttributeList"];
         lists.push_back(lists[0]);
     },
     "tile (0, 1): a generation tile has one generation list, this one 2"},
    {"ListOnAFillableTile",
     [](auto& j) { j["legend"]["R"]["tileAttributeList"] = j["legend"]["^"]["tileAttributeList"]; },
     "tile (0, 0): only a generation tile has a generation list"},
};

class BrokenLevelAssetTest : public ::testing::TestWithParam<BrokenAsset> {};

TEST_P(BrokenLevelAssetTest, NamesTheLevelAndWhereItIsWrong) {
    // Parsed again for each case, so the damage done by one never reaches the next.
    nlohmann::json asset = nlohmann::json::parse(SmallLevel);
    GetParam().breakIt(asset);
    try {
        LevelFormat::FromAsset(asset, "Levels/Small");
        // Reached only when the broken asset loads. FAIL leaves the test at once, and an exception
        // of another type is not caught here, so GoogleTest reports it as a failure.
        FAIL() << "loaded";
    } catch (const LevelFormatException& error) {
        std::string message = error.what();
        // Both texts are searched for separately, so an expected text needs to hold only the part
        // of the message that tells its case apart.
        EXPECT_NE(message.find("Level \"Small\": "), std::string::npos) << message;
        EXPECT_NE(message.find(GetParam().expected), std::string::npos) << message;
    }
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them to be
// unique, which limits what a new case can be called.
INSTANTIATE_TEST_SUITE_P(Assets, BrokenLevelAssetTest, ::testing::ValuesIn(BrokenAssets),
                         [](const auto& info) { return std::string(info.param.name); });

// Through the resource loader, a broken level in a library names the library's
// file, the level's file, the level and the field.
class LevelResourcesTest : public ::testing::Test {
protected:
    // The process id and the test's name keep tests that run at the same time out of each other's
    // files. The running test is already known when the fixture is constructed, so its name can be
    // read here.
    std::filesystem::path root = std::filesystem::temp_directory_path() /
                                 ("glimvale-levels-" + std::to_string(getpid()) + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());

    void SetUp() override { engine::Resources::SetAssetsRoot(root); }
    // The assets root is shared by the whole process, so it is reset before the folder it points
    // to is deleted.
    void TearDown() override {
        engine::Resources::SetAssetsRoot({});
        std::filesystem::remove_all(root);
    }
    // An output stream does not create folders, so they are made first. The unnamed stream is
    // closed at the end of its statement, which means the text is on file before a test loads it.
    void Write(const std::string& relative, const std::string& text) {
        std::filesystem::path path = root / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
};

TEST_F(LevelResourcesTest, LibrariesShareTheirRecords) {
    Write("Levels/Small.json", SmallLevel);
    Write("Level Library.json",
          R"({"levelList": ["Levels/Small", "Levels/Small"], "variantLevels": ["Levels/Small"]})");
    auto library = engine::Resources::Load<LevelLibrary>(LevelLibrary::MainResourceName);
    // An assertion that stops the test, because the lines below index into the list.
    ASSERT_EQ(library->levelList.size(), 2u);
    // Compares addresses, not contents: naming a level twice, or loading it directly afterwards,
    // must give the same object and not an equal copy.
    EXPECT_EQ(library->levelList[0].get(), library->variantLevels[0].get());
    EXPECT_EQ(library->levelList[0].get(),
              engine::Resources::Load<LevelFormat>("Levels/Small").get());
    EXPECT_EQ(*library->levelList[0], ExpectedSmallLevel());
}

TEST_F(LevelResourcesTest, ABrokenLevelNamesEveryFileOnTheWay) {
    nlohmann::json broken = nlohmann::json::parse(SmallLevel);
    // Index 1 is the NestedItemAttribute, after the SizeAttribute at index 0. Its first item
    // changes from "Mail" to an unknown kind, which gives the longest path in these tests.
    broken["legend"]["v"]["midground"]["attributeList"][1]["nestedItemList"][0] = "Letter";
    Write("Levels/Small.json", broken.dump(2));
    Write("Level Library.json", R"({"levelList": ["Levels/Small"], "variantLevels": []})");
    try {
        engine::Resources::Load<LevelLibrary>(LevelLibrary::MainResourceName);
        FAIL() << "loaded";
    } catch (const engine::ResourceException& error) {
        // Caught as a ResourceException here, whereas the tests that call FromAsset directly catch
        // a LevelFormatException.
        std::string message = error.what();
        // Each part is looked up on its own, so the order and the wording between them may change
        // without breaking the test.
        for (const std::string& part :
             {(root / "Level Library.json").string(), (root / "Levels" / "Small.json").string(),
              std::string("Level \"Small\""),
              std::string("legend[\"v\"].midground.attributeList[1].nestedItemList[0]"),
              std::string("\"Letter\" is not an item kind")}) {
            EXPECT_NE(message.find(part), std::string::npos) << part << "\n" << message;
        }
    }
}

TEST_F(LevelResourcesTest, ALibraryWithAMissingLevelOrABadListIsRefused) {
    // Three separate faults: a level with no file, a list entry that is a number, and a library
    // without its variantLevels field.
    Write("Level Library.json", R"({"levelList": ["Levels/Nowhere"], "variantLevels": []})");
    EXPECT_THROW(engine::Resources::Load<LevelLibrary>("Level Library"), engine::ResourceException);
    Write("Backup Levels.json", R"({"levelList": [3], "variantLevels": []})");
    EXPECT_THROW(engine::Resources::Load<LevelLibrary>("Backup Levels"), engine::ResourceException);
    Write("Other.json", R"({"levelList": []})");
    EXPECT_THROW(engine::Resources::Load<LevelLibrary>("Other"), engine::ResourceException);
}

}  // namespace
}  // namespace glimvale
