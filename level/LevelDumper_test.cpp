#include "level/LevelDumper.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <variant>

#include "board/testing/BoardSceneTest.h"
#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "items/Item.h"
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
