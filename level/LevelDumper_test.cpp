#include "level/LevelDumper.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <variant>

#include "board/testing/BoardSceneTest.h"
#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "items/Item.h"
#include "items/NestedItem.h"
#include "items/blockers/ContainerBlocker.h"
#include "level/LevelManagerComponent.h"

namespace glimvale {
namespace {

using Constants::ItemType;
using Constants::TileType;
using testing::BoardSceneTest;
using testing::Cell;
using ::testing::ElementsAre;
using testing::GenerationCell;
using testing::MakeLevel;

nlohmann::json Health(int health) { return {{"kind", "HealthAttribute"}, {"health", health}}; }

// A layer of `kind` with its health, as a dump writes every item.
nlohmann::json Layer(std::string_view kind, int health = 1) {
    return {{"itemType", kind}, {"attributeList", {Health(health)}}};
}

nlohmann::json FillableCell(nlohmann::json midground) {
    return {{"type", "Fillable"}, {"midground", std::move(midground)}};
}

using LevelDumperTest = BoardSceneTest;

// Two empty columns at the left, a generation row above two rows of pieces and blockers.
std::shared_ptr<const LevelFormat> LevelWithEmptyColumns() {
    nlohmann::json grass = Cell("Fillable", "BluePiece");
    grass["background"] = {{"itemType", "Grass"},
                           {"attributeList", {{{"kind", "HealthAttribute"}, {"health", 2}}}}};
    nlohmann::json generation = GenerationCell({"BluePiece", "RedPiece"});
    generation["tileAttributeList"][0]["generationQueue"] = {"RedPiece", "RedPiece"};
    generation["tileAttributeList"][0]["weights"] = {30, 70};
    return MakeLevel({". . ^ ^", ". . R g", ". . R R"},
                     {{".", Cell("Empty")},
                      {"^", generation},
                      {"R", Cell("Fillable", "RedPiece")},
                      {"g", grass}},
                     {{{"itemType", "RedPiece"}, {"count", 7}}}, 15);
}

TEST_F(LevelDumperTest, TheDumpOfTheLoadIsTheStartingPositionAndBothDumpsAtOnce) {
    Board& board = LoadBoard(LevelWithEmptyColumns());
    const LevelDumper& dumper = *board.LevelDumper();
    const auto dump = dumper.GetCurrentLevelDump();
    ASSERT_TRUE(dump);
    EXPECT_EQ(dumper.GetPreviousLevelDump(), dump) << "one still state: both are the first dump";

    EXPECT_EQ(dump->width, 4) << "the record's full width";
    EXPECT_EQ(dump->height, 3);
    EXPECT_EQ(dump->moveCount, 15);
    EXPECT_THAT(dump->levelTasks, ElementsAre(LevelTask{ItemType::RedPiece, 7}));

    const auto tiles = dump->GetTileFormatMatrix();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x) {
            EXPECT_EQ(tiles(x, y)->type, TileType::Empty);
            EXPECT_EQ(tiles(x, y)->midground.itemType, ItemType::None) << "left at kind 0";
        }
    const TileFormat& grass = *tiles(3, 1);
    EXPECT_EQ(grass.midground.itemType, ItemType::BluePiece);
    EXPECT_EQ(grass.background.itemType, ItemType::Grass);
    EXPECT_THAT(grass.background.attributeList, ElementsAre(ItemAttribute(HealthAttribute{2})));

    const TileFormat& generation = *tiles(2, 2);
    EXPECT_EQ(generation.type, TileType::Generation);
    ASSERT_EQ(generation.tileAttributeList.size(), 1u);
    const auto& list = std::get<GenerationListAttribute>(generation.tileAttributeList[0]);
    EXPECT_THAT(list.generationList, ElementsAre(ItemType::BluePiece, ItemType::RedPiece));
    EXPECT_THAT(list.weights, ElementsAre(30.0f, 70.0f));
    EXPECT_THAT(list.generationQueue, ElementsAre(ItemType::RedPiece, ItemType::RedPiece));
}

// Every item written with its health, a generation tile with its weights and queue, and a
// bottle shelf holding two bottles: what the board makes of it is what the dump writes, so
// the dump of the load is the record itself.
TEST_F(LevelDumperTest, TheDumpOfTheLoadIsTheLevelRecord) {
    nlohmann::json generation = GenerationCell({"BluePiece", "RedPiece"}, "");
    generation["tileAttributeList"][0]["generationQueue"] = {"RedPiece"};
    generation["tileAttributeList"][0]["weights"] = {40, 60};
    nlohmann::json shelf = Layer("BottleShelf", 2);
    shelf["attributeList"].push_back({{"kind", "NestedItemAttribute"},
                                      {"nestedItemList", {Layer("BlueBottle"), Layer("RedBottle")}}});
    const auto level = MakeLevel({". ^ ^", ". r s", ". r b"},
                                 {{"^", generation},
                                  {"r", FillableCell(Layer("RedPiece"))},
                                  {"b", FillableCell(Layer("BluePiece"))},
                                  {"s", FillableCell(shelf)}},
                                 {{{"itemType", "RedPiece"}, {"count", 4}}}, 9);
    Board& board = LoadBoard(level);
    ASSERT_GE(StepUntilStill(), 0);
    const auto dump = board.LevelDumper()->GetCurrentLevelDump();
    ASSERT_TRUE(dump);

    LevelFormat expected = *level;
    expected.name.clear();  // a dump is a new record
    EXPECT_EQ(*dump, expected) << "dump:\n" << dump->ToJson() << "\nrecord:\n" << expected.ToJson();
}

// A cabinet two cells wide whose template holds doors of its own, given a bottle: the dump
// writes it once, at the cell it is placed from, with its size and only the bottle, so it loads
// back as the same one cabinet.
TEST(LevelDumperContainerTest, AContainerIsWrittenOnceWithItsSizeAndWithoutTheDoorsItMakes) {
    testing::BoardScene scene(testing::BoardScene::TemplatesMadeInCode);
    auto& cabinet = scene.AddTemplate<ContainerBlocker>(ItemType::Cabinet, 3);
    cabinet.maxItemsHorizontal = 2;
    cabinet.defaultItem = ItemType::CabinetDoors;
    scene.AddTemplate<NestedItem>(ItemType::CabinetDoors, 1, Constants::ItemOrder::Fore);
    scene.AddTemplate<NestedItem>(ItemType::NeutralBottle, 2);

    nlohmann::json layer = Layer("Cabinet", 3);
    layer["attributeList"].push_back({{"kind", "SizeAttribute"}, {"width", 2}, {"height", 1}});
    layer["attributeList"].push_back(
        {{"kind", "NestedItemAttribute"}, {"nestedItemList", {Layer("NeutralBottle", 2)}}});
    const auto level = MakeLevel({"c - b", "r r b"}, {{"c", FillableCell(layer)}});
    Board& board = scene.LoadBoard(level);
    ASSERT_GE(scene.StepUntilStill(), 0);
    const auto* placed = dynamic_cast<const ContainerBlocker*>(scene.MidAt(0, 1));
    ASSERT_TRUE(placed);
    ASSERT_EQ(placed->ItemList.size(), 2u) << "the doors and the bottle";
    ASSERT_EQ(scene.MidAt(1, 1), placed) << "it covers the cell beside it";

    const auto dump = board.LevelDumper()->GetCurrentLevelDump();
    const auto tiles = dump->GetTileFormatMatrix();
    const ItemFormat& written = tiles(0, 1)->midground;
    EXPECT_EQ(written.itemType, ItemType::Cabinet);
    ItemFormat bottle(ItemType::NeutralBottle);
    bottle.attributeList.push_back(HealthAttribute{2});
    NestedItemAttribute bottleOnly;
    bottleOnly.nestedItemList.push_back(bottle);
    EXPECT_THAT(written.attributeList,
                ElementsAre(ItemAttribute(HealthAttribute{3}), ItemAttribute(SizeAttribute{2, 1}),
                            ItemAttribute(bottleOnly)));
    EXPECT_EQ(tiles(1, 1)->midground, ItemFormat()) << "the covered cell holds nothing of its own";

    Board& reloaded = scene.LoadBoard(dump);
    ASSERT_GE(scene.StepUntilStill(), 0);
    // The dumps written over in turn reuse the containers' lists: each still says what the
    // first did.
    LevelDumper& dumper = *reloaded.LevelDumper();
    const LevelFormat first = *dumper.GetCurrentLevelDump();
    for (int update = 1; update <= 4; ++update) {
        dumper.UpdateLevelDump();
        EXPECT_EQ(*dumper.GetCurrentLevelDump(), first) << "update " << update;
    }
    const auto* again = dynamic_cast<const ContainerBlocker*>(scene.MidAt(0, 1));
    ASSERT_TRUE(again);
    EXPECT_EQ(scene.MidAt(1, 1), again) << "one cabinet over both cells again";
    std::vector<ItemType> inside;
    for (const auto& nested : again->ItemList)
        inside.push_back(nested->itemType);
    EXPECT_THAT(inside, ElementsAre(ItemType::CabinetDoors, ItemType::NeutralBottle));
}

TEST_F(LevelDumperTest, EachUpdateKeepsThePositionBeforeIt) {
    Board& board = LoadBoard(LevelWithEmptyColumns());
    LevelDumper& dumper = *board.LevelDumper();
    const auto first = dumper.GetCurrentLevelDump();

    board.LevelManager()->SetMoveCount(14);
    dumper.UpdateLevelDump();
    EXPECT_EQ(dumper.GetPreviousLevelDump(), first);
    EXPECT_EQ(first->moveCount, 15) << "a stored dump does not change";
    EXPECT_EQ(dumper.GetCurrentLevelDump()->moveCount, 14);
}

// The dumps are written over in place once no one else holds them: a dump handed out keeps
// its position, and a written-over dump keeps nothing of the position it held before.
TEST_F(LevelDumperTest, DumpsWrittenOverAreWhatAFreshDumpIsAndHeldOnesStayAsTheyWere) {
    const auto level = LevelWithEmptyColumns();
    Board& board = LoadBoard(level);
    LevelDumper& dumper = *board.LevelDumper();
    const auto held = dumper.GetCurrentLevelDump();
    dumper.UpdateLevelDump();  // the two dumps of the load are gone but for `held`

    // The grass goes: a dump that once held it and is written over must not keep it.
    const engine::Vector2Int offset = Grid().Offset();
    Item* grass = At(3 - offset.x, 1 - offset.y).GetItemAtOrder(Constants::ItemOrder::Back);
    ASSERT_TRUE(grass);
    DestroyItem(*grass);
    ASSERT_GE(StepUntilStill(), 0);
    for (int moves = 14; moves >= 11; --moves) {
        board.LevelManager()->SetMoveCount(moves);
        dumper.UpdateLevelDump();
        EXPECT_EQ(dumper.GetCurrentLevelDump()->moveCount, moves);
        EXPECT_EQ(dumper.GetPreviousLevelDump()->moveCount, moves + 1);
    }
    LevelDumper fresh(level, board);
    fresh.UpdateLevelDump();
    EXPECT_EQ(*dumper.GetCurrentLevelDump(), *fresh.GetCurrentLevelDump());
    EXPECT_EQ(dumper.GetCurrentLevelDump()->GetTileFormatMatrix()(3, 1)->background.itemType,
              ItemType::None);

    EXPECT_EQ(held->moveCount, 15) << "a dump handed out never changes";
    EXPECT_EQ(held->GetTileFormatMatrix()(3, 1)->background.itemType, ItemType::Grass);
}

}  // namespace
}  // namespace glimvale
