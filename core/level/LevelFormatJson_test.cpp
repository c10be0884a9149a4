/*
 * Checks that a level record survives being written as cloud text and read back, and that broken
 * texts are refused with a message naming the place. Most tests start from one sample record that
 * holds every attribute kind; the refusal cases parse its text, change one thing in the JSON and
 * read the result again. The changes and the expected messages address tiles, attributes and tasks
 * by their position in that sample, so editing the sample can break cases far below it. Errors are
 * caught by one helper that turns them into text to search.
 */
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "core/level/LevelFormat.h"

namespace glimvale {
namespace {

using Constants::ItemType;
using Constants::TileType;

// ItemFormat's own constructor takes a kind only. This helper builds an item with its attributes
// in one expression, so containers can be written nested inside each other.
ItemFormat Item(ItemType kind, std::vector<ItemAttribute> attributes = {}) {
    ItemFormat item(kind);
    item.attributeList = std::move(attributes);
    return item;
}

// A 2 x 2 record with every attribute kind, nested containers included.
LevelFormat EveryKindLevel() {
    // Tile (1, 1) is never filled in: it stays Empty, without items or attributes. Later tests use
    // it as a blank place to put things.
    Array2D<TileFormat> tiles(2, 2);
    TileFormat& generation = tiles(0, 0);
    generation.type = TileType::Generation;
    // Three kinds need three weights; a case below removes one and expects "2 weights for 3
    // kinds". 0.1f has no exact binary value, so it also shows that weights come back bit for bit.
    generation.tileAttributeList.emplace_back(
        GenerationListAttribute{{ItemType::BluePiece, ItemType::RedPiece, ItemType::Mail},
                                {ItemType::Mail, ItemType::BluePiece},
                                {100.0f, 50.5f, 0.1f}});
    generation.midground = Item(ItemType::RandomPiece);

    // The crate's only attribute is its health, so the broken cases reach it as attributeList[0]
    // of the mid item at (0, 1).
    TileFormat& crate = tiles(0, 1);
    crate.type = TileType::Fillable;
    crate.foreground = Item(ItemType::Bubble);
    crate.midground = Item(ItemType::NeutralWoodCrate, {HealthAttribute{3}});
    crate.background = Item(ItemType::Grass);

    TileFormat& vault = tiles(1, 0);
    vault.type = TileType::Fillable;
    // The order matters to the tests: size is attribute 0, health 1 and the nested items 2. The
    // vault holds a Mail and a Chains, and the Chains holds a BluePiece with health of its own,
    // which makes two levels of nesting.
    vault.midground = Item(
        ItemType::Vault,
        {SizeAttribute{2, 2}, HealthAttribute{5},
         NestedItemAttribute{
             {Item(ItemType::Mail),
              Item(ItemType::Chains,
                   {NestedItemAttribute{{Item(ItemType::BluePiece, {HealthAttribute{1}})}}})}}});

    LevelFormat level;
    level.name = "Every Kind";
    level.SetTileFormatMatrix(std::move(tiles));
    // With two tasks here, one appended by a broken case is reported as levelTasks[2].
    level.levelTasks = {{ItemType::RedPiece, 10}, {ItemType::ColoredBalloonTask, 4}};
    level.isBonusLevel = true;
    level.moveCount = 21;
    level.removeFromGenerationList = {ItemType::Mail};
    level.levelDifficulty = Constants::LevelDifficulty::Nightmare;
    level.magicBallMaxFillStep = 12;
    return level;
}

// Gives the message of a refused read, or "no error" when the read succeeds, which then fails the
// caller's search for the expected words. Any other exception type passes through and fails the
// test.
std::string ErrorOf(const std::function<void()>& read) {
    try {
        read();
    } catch (const LevelFormatException& error) {
        return error.what();
    }
    return "no error";
}

TEST(LevelFormatJson, WritesTheStoredFieldsInOrderWithEnumerationsAsNumbers) {
    Array2D<TileFormat> tiles(1, 1);
    tiles(0, 0).type = TileType::Fillable;
    tiles(0, 0).midground = Item(ItemType::RedPiece, {HealthAttribute{2}});
    LevelFormat level;
    level.name = "not written";
    // Checked so that the comparison below really proves that an identifier which was set stays
    // out of the text.
    ASSERT_TRUE(level.SetUniqueId("not written either"));
    level.SetTileFormatMatrix(std::move(tiles));
    level.levelTasks = {{ItemType::RedPiece, 3}};
    level.moveCount = 9;
    level.levelDifficulty = Constants::LevelDifficulty::Hard;

    // The exact text pins the numbers of the enumerations: Fillable is 1, RedPiece 5, None 0 and
    // Hard 2. Renumbering one of them would change the meaning of texts already stored, and this
    // comparison would fail. The final 10 is the default fill step, which the test never sets.
    EXPECT_EQ(
        level.ToJson(),
        R"({"width":1,"height":1,"tileFormatMatrix":[{"row":[{"type":1,)"
        R"("tileAttributeList":[],"foreground":{"itemType":0,"attributeList":[]},)"
        R"("midground":{"itemType":5,"attributeList":[{"kind":"HealthAttribute","health":2}]},)"
        R"("background":{"itemType":0,"attributeList":[]}}]}],)"
        R"("levelTasks":[{"itemType":5,"count":3}],"isBonusLevel":false,"moveCount":9,)"
        R"("removeFromGenerationList":[],"levelDifficulty":2,"magicBallMaxFillStep":10})");
}

TEST(LevelFormatJson, RoundTripKeepsEveryFieldAndAttributeKind) {
    LevelFormat level = EveryKindLevel();
    // The name has to be passed in because the text does not carry it, yet record equality
    // compares it.
    LevelFormat read = LevelFormat::FromJson(level.ToJson(), level.name);
    EXPECT_EQ(read, level);
    EXPECT_EQ(read.ToJson(), level.ToJson());
    // Attribute 2 of the vault at (1, 0) is its nested list. std::get throws if another kind was
    // read into that position.
    const auto& nested =
        std::get<NestedItemAttribute>(read.tileFormatMatrix[1].row[0].midground.attributeList[2]);
    ASSERT_EQ(nested.nestedItemList.size(), 2u);
    // Item 1 of the vault is the Chains, and the first item of its own nested list is the
    // BluePiece, so the inner container was read too.
    EXPECT_EQ(std::get<NestedItemAttribute>(nested.nestedItemList[1].attributeList[0])
                  .nestedItemList[0]
                  .itemType,
              ItemType::BluePiece);
}

TEST(LevelFormatJson, OverwriteReplacesTheStoredFieldsAndKeepsNameAndIdentifier) {
    LevelFormat target;
    target.name = "Target";
    ASSERT_TRUE(target.SetUniqueId("asset-9"));
    target.OverwriteFromJson(EveryKindLevel().ToJson());

    // The expected record is the sample with the target's own name and identifier. Both take part
    // in record equality, so losing either one fails the test.
    LevelFormat expected = EveryKindLevel();
    expected.name = "Target";
    ASSERT_TRUE(expected.SetUniqueId("asset-9"));
    EXPECT_EQ(target, expected);
}

TEST(LevelFormatJson, NestingUpToTheLimitIsReadAndDeeperIsRefused) {
    // Wraps from the inside out: depth 1 is a vault holding a piece, depth 2 a vault holding that
    // vault, and so on. The piece itself does not count as a level.
    auto nestedLevel = [](int depth) {
        ItemFormat item(ItemType::BluePiece);
        for (int i = 0; i < depth; ++i) {
            item = Item(ItemType::Vault, {NestedItemAttribute{{std::move(item)}}});
        }
        LevelFormat level = EveryKindLevel();
        // The container goes on the blank tile (1, 1), so the rest of the sample stays valid and
        // only the depth can cause a refusal.
        level.tileFormatMatrix[1].row[1].midground = std::move(item);
        return level;
    };
    // Exactly 8 vaults must still be read; the text made further down has 9.
    LevelFormat deepest = nestedLevel(LevelFormat::MaxNestingDepth);
    EXPECT_EQ(LevelFormat::FromJson(deepest.ToJson(), deepest.name), deepest);
    std::string error = ErrorOf([&] {
        LevelFormat::FromJson(nestedLevel(LevelFormat::MaxNestingDepth + 1).ToJson(), "Deep");
    });
    // These words belong to the limit on nested items. The parser's own limit on JSON depth says
    // "nests deeper", which this search does not match.
    EXPECT_NE(error.find("nest deeper"), std::string::npos) << error;
}

// A broken or hostile text: made from a valid one, with the part of the
// message that must name what is wrong.
struct BrokenCase {
    // Also becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores only.
    const char* name;
    // Changes the parsed text of the sample record in place.
    std::function<void(nlohmann::json&)> breakIt;
    // A part of the message, not all of it; several cases leave out the start of the path or the
    // end of the range.
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const BrokenCase& value, std::ostream* out) {
    *out << value.name;
}

// Returns a reference, so changes reach the document itself. On a mutable document operator[] adds
// a key that does not exist, so a misspelt key in a case creates a stray field instead of failing
// at once.
nlohmann::json& Tile(nlohmann::json& level, int x, int y) {
    return level["tileFormatMatrix"][x]["row"][y];
}

// The messages also show the order of the checks. A width of 10 with two columns is reported as
// out of range, not as a wrong column count, because the size is read before the grid.
const BrokenCase BrokenCases[] = {
    {"WidthAboveTheBoard", [](auto& j) { j["width"] = 10; }, "width: 10 is outside 0 to 9"},
    {"HeightAboveTheBoard", [](auto& j) { j["height"] = 12; }, "height: 12 is outside 0 to 11"},
    {"NegativeWidth", [](auto& j) { j["width"] = -2; }, "width: -2 is outside"},
    {"MoreColumnsThanWidth",
     [](auto& j) { j["tileFormatMatrix"].push_back(j["tileFormatMatrix"][0]); },
     "tileFormatMatrix: 3 columns for width 2"},
    {"ShortColumn", [](auto& j) { j["tileFormatMatrix"][1]["row"].erase(1); },
     "tileFormatMatrix[1].row: 1 tiles for height 2"},
    {"ColumnWithoutRow",
     [](auto& j) {
         // A braced name and value build an object. The list copies the old row before the
         // assignment replaces the column that holds it.
         j["tileFormatMatrix"][0] = {{"rows", j["tileFormatMatrix"][0]["row"]}};
     },
     "tileFormatMatrix[0]: unknown field \"rows\""},
    {"UnknownAttributeKind",
     [](auto& j) { Tile(j, 0, 1)["midground"]["attributeList"][0]["kind"] = "ArmorAttribute"; },
     "midground.attributeList[0].kind: unknown attribute kind \"ArmorAttribute\""},
    {"BaseKindIsNotStored",
     [](auto& j) { Tile(j, 0, 0)["tileAttributeList"][0]["kind"] = "GenerationAttribute"; },
     "unknown attribute kind \"GenerationAttribute\"; expected GenerationListAttribute"},
    {"ItemAttributeOnATile",
     [](auto& j) {
         // Tile (1, 1) starts with an empty list, so the added attribute is number 0.
         // HealthAttribute is a kind known for items, but a tile does not accept it.
         Tile(j, 1, 1)["tileAttributeList"].push_back({{"kind", "HealthAttribute"}, {"health", 1}});
     },
     "tileFormatMatrix[1].row[1].tileAttributeList[0].kind: unknown attribute kind"},
    {"AttributeWithoutKind",
     [](auto& j) { Tile(j, 0, 1)["midground"]["attributeList"][0].erase("kind"); },
     "attributeList[0]: missing field \"kind\""},
    {"AttributeWithAStrayField",
     [](auto& j) { Tile(j, 0, 1)["midground"]["attributeList"][0]["armor"] = 2; },
     "attributeList[0]: unknown field \"armor\""},
    {"TileTypeOutOfRange", [](auto& j) { Tile(j, 0, 1)["type"] = 3; },
     "tileFormatMatrix[0].row[1].type: 3 is not a tile type"},
    {"UnassignedItemKind", [](auto& j) { Tile(j, 0, 1)["midground"]["itemType"] = 4019; },
     "tileFormatMatrix[0].row[1].midground.itemType: 4019 is not an item kind"},
    {"ItemKindAsName", [](auto& j) { Tile(j, 0, 1)["background"]["itemType"] = "Grass"; },
     "background.itemType: expected a whole number, found \"Grass\""},
    {"MissingItemSlot", [](auto& j) { Tile(j, 1, 0).erase("foreground"); },
     "tileFormatMatrix[1].row[0]: missing field \"foreground\""},
    {"DifficultyOutOfRange", [](auto& j) { j["levelDifficulty"] = 4; },
     "levelDifficulty: 4 is not a level difficulty"},
    {"FractionalMoveCount", [](auto& j) { j["moveCount"] = 1.5; },
     "moveCount: expected a whole number, found 1.5"},
    {"HugeMoveCount", [](auto& j) { j["moveCount"] = 10000000000LL; },
     "moveCount: 10000000000 is outside 0 to 2147483647"},
    {"HugerThanAnyInteger", [](auto& j) { j["moveCount"] = 18446744073709551615ULL; },
     "moveCount: 18446744073709551615 is outside"},
    {"NumberForABoolean", [](auto& j) { j["isBonusLevel"] = 1; },
     "isBonusLevel: expected true or false, found 1"},
    {"NegativeWeight", [](auto& j) { Tile(j, 0, 0)["tileAttributeList"][0]["weights"][2] = -1; },
     "tileAttributeList[0].weights[2]: weight -1 is not a number from 0"},
    {"WeightBeyondSinglePrecision",
     [](auto& j) { Tile(j, 0, 0)["tileAttributeList"][0]["weights"][0] = 1e39; },
     "weights[0]: weight"},
    {"WeightsForSomeKindsOnly",
     [](auto& j) { Tile(j, 0, 0)["tileAttributeList"][0]["weights"].erase(0); },
     "tileAttributeList[0].weights: 2 weights for 3 kinds"},
    {"KindGeneratedTwice",
     [](auto& j) { Tile(j, 0, 0)["tileAttributeList"][0]["generationList"][1] = 1; },
     "generationList: BluePiece is listed twice"},
    {"TaskListedTwice",
     [](auto& j) {
         // Kind 5 is RedPiece, which the sample already lists with a count of 10. The count of 2
         // differs, so the kind alone decides.
         j["levelTasks"].push_back({{"itemType", 5}, {"count", 2}});
     },
     "levelTasks[2]: RedPiece has a task already"},
    {"NegativeTaskCount", [](auto& j) { j["levelTasks"][0]["count"] = -1; },
     "levelTasks[0].count: -1 is outside"},
    {"ZeroSizedItem", [](auto& j) { Tile(j, 1, 0)["midground"]["attributeList"][0]["width"] = 0; },
     "attributeList[0].width: 0 is outside 1 to 9"},
    {"ZeroHealth", [](auto& j) { Tile(j, 0, 1)["midground"]["attributeList"][0]["health"] = 0; },
     "attributeList[0].health: 0 is outside 1 to"},
    {"ZeroFillSteps", [](auto& j) { j["magicBallMaxFillStep"] = 0; },
     "magicBallMaxFillStep: 0 is outside 1 to"},
    {"UnknownField", [](auto& j) { j["levelName"] = "Level 3"; }, "unknown field \"levelName\""},
    {"MissingField", [](auto& j) { j.erase("magicBallMaxFillStep"); },
     "missing field \"magicBallMaxFillStep\""},
    {"TextForAList", [](auto& j) { j["removeFromGenerationList"] = "Mail"; },
     "removeFromGenerationList: expected an array, found \"Mail\""},
    {"NotAnObject", [](auto& j) { j = nlohmann::json::array({j}); },
     "expected an object, found an array"},
    {"NullTile", [](auto& j) { Tile(j, 1, 1) = nullptr; },
     "tileFormatMatrix[1].row[1]: expected an object, found null"},
};

class BrokenLevelTextTest : public ::testing::TestWithParam<BrokenCase> {};

// The target carries its own name, because OverwriteFromJson passes that name on to the messages,
// and an identifier, because record equality would show it missing after a failed read.
TEST_P(BrokenLevelTextTest, IsRefusedWithItsPlaceAndLeavesTheRecordAlone) {
    nlohmann::json text = nlohmann::json::parse(EveryKindLevel().ToJson());
    GetParam().breakIt(text);

    LevelFormat target = EveryKindLevel();
    target.name = "Target";
    ASSERT_TRUE(target.SetUniqueId("kept"));
    const LevelFormat before = target;
    std::string error = ErrorOf([&] { target.OverwriteFromJson(text.dump()); });
    EXPECT_NE(error.find("Level \"Target\": "), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
    EXPECT_EQ(target, before);
}

// The last argument names each test after its case; by default GoogleTest would number them.
INSTANTIATE_TEST_SUITE_P(Texts, BrokenLevelTextTest, ::testing::ValuesIn(BrokenCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LevelFormatJson, TextsThatAreNotJsonAreRefused) {
    const std::string valid = EveryKindLevel().ToJson();
    // Text cut in the middle, no text at all, an object that stops after a colon, bytes that are
    // not UTF-8, and a complete value followed by a word or by one brace too many. The last two
    // show that reading does not stop at the end of the first value.
    for (const std::string& text :
         {valid.substr(0, valid.size() / 2), std::string(), std::string("{\"width\":"),
          std::string("\xFF\xFE{}"), std::string("{} trailing"), valid + "}"}) {
        std::string error = ErrorOf([&] { LevelFormat::FromJson(text, "Cut"); });
        EXPECT_NE(error.find("Level \"Cut\": not valid JSON"), std::string::npos) << error;
    }
}

// Outside texts are bounded, and what a message echoes of them is cut short.
TEST(LevelFormatJson, MessagesStayShortWhateverTheTextHolds) {
    // 10 << 20 is 10485760 characters. Wrapped as the value of "width" it makes a text 13 bytes
    // longer than the 10485760 named in the expected message.
    const std::string huge(10 << 20, 'n');
    nlohmann::json longKind = nlohmann::json::parse(EveryKindLevel().ToJson());
    // A text where a number belongs, so the message would echo all 4000 characters if it were not
    // shortened.
    longKind["levelDifficulty"] = std::string(4000, 'x');
    nlohmann::json longField = nlohmann::json::parse(EveryKindLevel().ToJson());
    longField[std::string(4000, 'f')] = 1;
    // The huge name is tried on both ways to fail: "{" is refused by the parser, while the text
    // with the long field parses and is refused when its fields are checked. The name has to be
    // cut short in each.
    const struct {
        std::string text;
        std::string name;
        std::string expected;
    } cases[] = {
        {"{", huge, "Level \"nnnn"},
        {longField.dump(), huge, "Level \"nnnn"},
        {R"({"width": ")" + huge + R"("})", "Long", "a text of 10485760 bytes"},
        {std::string(100000, '[') + std::string(100000, ']'), "Deep", "nests deeper than 128"},
        {longKind.dump(), "Long", "levelDifficulty: expected a whole number"},
        {longField.dump(), "Long", "unknown field \"ffff"},
    };
    for (const auto& c : cases) {
        const std::string error = ErrorOf([&] { LevelFormat::FromJson(c.text, c.name); });
        // Only the first 300 characters are printed, so a failure here cannot flood the log with
        // megabytes.
        EXPECT_NE(error.find(c.expected), std::string::npos) << error.substr(0, 300);
        EXPECT_LT(error.size(), 400u) << error.substr(0, 300);
    }
}

}  // namespace
}  // namespace glimvale
