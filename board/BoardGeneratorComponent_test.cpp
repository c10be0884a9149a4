/*
 * Loads small levels into a test scene and checks what board generation leaves there: border
 * pieces, sprite masks, camera, collider, tiles, items and the joins of blockers. MakeLevel turns
 * rows of symbols and a legend into a level record, and the tests read the result back from the
 * tile matrix, the camera and the children of the border parent. Grid strings list the top row
 * first, while y counts from the bottom, so the last string is row 0. Border pieces become text
 * relative to a cell, so one matcher compares template, place, turn and scale together. Two
 * further fixtures swap the template library before a board exists: one lacks some kinds, the
 * other replaces honey with a blocker that logs its calls.
 */
#include "board/BoardGeneratorComponent.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "board/testing/BoardSceneTest.h"
#include "board/IConnectedBlocker.h"
#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "items/blockers/Blocker.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Format.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider2D.h"
#include "presentation/pool/TemplateValues.h"

namespace glimvale {
namespace {

using Constants::ItemOrder;
using Constants::ItemType;
using testing::BoardSceneTest;
using testing::Cell;
using ::testing::ElementsAre;
using testing::GenerationCell;
using testing::MakeLevel;
using ::testing::UnorderedElementsAre;

using BoardGenerationTest = BoardSceneTest;

// The component is dereferenced without a check, so the board's object must already carry a
// generator.
BoardGeneratorComponent& GeneratorOf(Board& board) {
    return *board.GetComponent<BoardGeneratorComponent>();
}

// The name of the template a copy was made from.
std::string TemplateName(const engine::GameObject& copy) {
    std::string name = copy.name();
    // Only a trailing "(Clone)" is cut, so a name without that suffix comes back whole.
    if (name.ends_with("(Clone)"))
        name.resize(name.size() - std::string_view("(Clone)").size());
    return name;
}

// A border piece as "<template> (dx, dy) <angle>° x<scale>[ mirrored]", its place taken from
// the centre of the cell (x, y).
std::string Describe(const engine::Transform& piece, int x, int y) {
    // Cells are one unit apart with the centre of cell (x, y) at world (x, y), so subtracting the
    // indices gives the offset from the centre. A piece at x = 1.52 seen from column 1 reads 0.52
    // once rounding has removed the float error.
    const engine::Vector3 at = piece.position();
    // + 0: no "-0".
    const auto round = [](float value) { return std::round(value * 1000.0f) / 1000.0f + 0.0f; };
    // The angle is rounded before the modulo, so 359.9996 reads 0 and not 360. Only a negative y
    // scale is reported as mirrored; the printed scale is the x scale, which is a side's length.
    return engine::Format("{0} ({1}, {2}) {3} x{4}{5}", TemplateName(piece.gameObject()),
                          round(at.x - static_cast<float>(x)), round(at.y - static_cast<float>(y)),
                          std::lround(piece.eulerAngles().z) % 360, round(piece.localScale().x),
                          piece.localScale().y < 0.0f ? " mirrored" : "");
}

// The pieces under the border parent within `reach` of the cell's centre whose name starts
// with `prefix`.
std::vector<std::string> BorderNear(Board& board, int x, int y, float reach,
                                    std::string_view prefix = "Border") {
    // Distance is measured straight from the cell's centre. A reach of 0.6 takes in the cell's own
    // sides, about 0.52 away, but not its inner corners at (0.52, 0.52), about 0.74 away, nor a
    // side of the next cell at (1, 0.52). An outer corner at (0.415, 0.415) is only 0.587 away, so
    // callers that want sides alone also pass a prefix. The default prefix leaves out the sprite
    // masks, which hang under the same parent.
    std::vector<std::string> pieces;
    for (engine::Transform* piece : GeneratorOf(board).borderParent->children()) {
        const engine::Vector3 at = piece->position();
        const float distance =
            std::hypot(at.x - static_cast<float>(x), at.y - static_cast<float>(y));
        if (distance <= reach && TemplateName(piece->gameObject()).starts_with(prefix))
            pieces.push_back(Describe(*piece, x, y));
    }
    return pieces;
}

// Both ends of each side meet an inner corner, which gives length 77 with no shift along the side.
// The matcher is exact, so a stray or doubled piece within two units fails the test as well.
TEST_F(BoardGenerationTest, ALonePlayingCellIsFramedByFourShortSidesAndFourInnerCorners) {
    Board& board = LoadBoard(
        MakeLevel({"* .", ". ."}, {{"*", Cell("Fillable", "RedPiece")}, {".", Cell("Empty")}}));
    const Tile& tile = **board.TileMatrix()->GetAllInsideBorderTiles().begin();
    EXPECT_THAT(
        BorderNear(board, tile.xIndex, tile.yIndex, 2.0f),
        UnorderedElementsAre("Border Side (0, 0.52) 0 x77", "Border Side (0.52, 0) 270 x77",
                             "Border Side (0, -0.52) 180 x77", "Border Side (-0.52, 0) 90 x77",
                             "Border Inner Corner (-0.52, 0.52) 0 x1",
                             "Border Inner Corner (0.52, 0.52) 270 x1",
                             "Border Inner Corner (0.52, -0.52) 180 x1",
                             "Border Inner Corner (-0.52, -0.52) 90 x1"));
}

// A side with straight neighbours at both ends keeps length 100. At an end cell, one end meets an
// inner corner, so the side is cut to 90 and its centre moves 0.05 towards the straight neighbour:
// to the right at the left end, to the left at the right end.
TEST_F(BoardGenerationTest, AStraightRowHasFullSidesInsideAndShortenedSidesAtItsEnds) {
    Board& board =
        LoadBoard(MakeLevel({". . . . . .", ". * * * * .", ". . . . . ."},
                            {{"*", Cell("Fillable", "RedPiece")}, {".", Cell("Empty")}}));
    const TileMatrix& grid = *board.TileMatrix();
    // The checks below take row[0] as the leftmost cell, so they rely on the tiles being listed
    // from left to right.
    std::vector<const Tile*> row;
    for (Tile* tile : grid.GetAllInsideBorderTiles())
        row.push_back(tile);
    ASSERT_EQ(row.size(), 4u);
    const auto sides = [&](const Tile* tile) {
        return BorderNear(board, tile->xIndex, tile->yIndex, 0.6f, "Border Side");
    };
    EXPECT_THAT(sides(row[1]), UnorderedElementsAre("Border Side (0, 0.52) 0 x100",
                                                    "Border Side (0, -0.52) 180 x100"));
    EXPECT_THAT(sides(row[2]), UnorderedElementsAre("Border Side (0, 0.52) 0 x100",
                                                    "Border Side (0, -0.52) 180 x100"));
    EXPECT_THAT(sides(row[0]), UnorderedElementsAre("Border Side (0.05, 0.52) 0 x90",
                                                    "Border Side (0.05, -0.52) 180 x90",
                                                    "Border Side (-0.52, 0) 90 x77"))
        << "the end cell's sides move away from the end";
    EXPECT_THAT(sides(row[3]), UnorderedElementsAre("Border Side (-0.05, 0.52) 0 x90",
                                                    "Border Side (-0.05, -0.52) 180 x90",
                                                    "Border Side (0.52, 0) 270 x77"));
}

TEST_F(BoardGenerationTest, AnOuterCornerTurnsTheBorderAwayFromTheMissingCell) {
    // An L of three cells; the cell at its upper right, (1, 1), is missing.
    Board& board = LoadBoard(
        MakeLevel({"* .", "* *"}, {{"*", Cell("Fillable", "RedPiece")}, {".", Cell("Empty")}}));
    // The right side of (0, 1) has an inner corner above and the outer corner below. The outer end
    // takes more off, so the length is 66 and the centre moves 0.05 up, towards the inner end. The
    // left side goes straight on into (0, 0), hence 90 and a shift down.
    EXPECT_THAT(
        BorderNear(board, 0, 1, 0.6f, "Border Side"),
        UnorderedElementsAre("Border Side (0, 0.52) 0 x77", "Border Side (0.52, 0.05) 270 x66",
                             "Border Side (-0.52, -0.05) 90 x90"));
    EXPECT_THAT(
        BorderNear(board, 1, 0, 0.6f, "Border Side"),
        UnorderedElementsAre("Border Side (0.05, 0.52) 0 x66", "Border Side (0.52, 0) 270 x77",
                             "Border Side (-0.05, -0.52) 180 x90"));
    // The cell in the bend has playing cells above and to its right, so it gets no side there,
    // although its diagonal neighbour is out.
    EXPECT_THAT(BorderNear(board, 0, 0, 0.6f, "Border Side"),
                UnorderedElementsAre("Border Side (0.05, -0.52) 180 x90",
                                     "Border Side (-0.52, 0.05) 90 x90"));
    // Reach 5 covers the whole grid, so a second corner made by the other side that meets at the
    // bend would show up here. Seen from (1, 0), the offset (-0.415, 0.415) puts the corner at
    // (0.585, 0.415).
    EXPECT_THAT(BorderNear(board, 1, 0, 5.0f, "Border Outer"),
                ElementsAre("Border Outer Corner (-0.415, 0.415) 90 x1"))
        << "one outer corner, made by the top side of the cell below the gap";
}

// The same L turned the other way: the cell at its upper left is missing. The outer corner at
// the top side's right end is the left end's mirrored, so its two lines meet where the border
// lines cross.
TEST_F(BoardGenerationTest, AnOuterCornerAtATopSidesRightEndIsTheLeftEndsMirrored) {
    Board& board = LoadBoard(
        MakeLevel({". *", "* *"}, {{"*", Cell("Fillable", "RedPiece")}, {".", Cell("Empty")}}));
    // The angle is the same 90 as at a left end. At that rotation the piece's local y axis lies
    // along world x, so the negative y scale flips it left to right.
    EXPECT_THAT(BorderNear(board, 0, 0, 5.0f, "Border Outer"),
                ElementsAre("Border Outer Corner (0.415, 0.415) 90 x1 mirrored"));
    EXPECT_THAT(BorderNear(board, 0, 0, 0.6f, "Border Side"),
                UnorderedElementsAre("Border Side (-0.05, 0.52) 0 x66", "Border Side (0.05, -0.52) 180 x90",
                                     "Border Side (-0.52, 0) 90 x77"));
}

// Each mask sits 1.01 above its tile: the two generation cells in row 2 give 3.01, and the one at
// (1, 1) gives 2.01. Playing cells get none.
TEST_F(BoardGenerationTest, EveryGenerationCellGetsASpriteMaskJustAboveItsCentre) {
    Board& board = LoadBoard(
        MakeLevel({"^ ^", "* ^", "* *"}, {{"^", GenerationCell({"BluePiece", "RedPiece"})},
                                          {"*", Cell("Fillable", "RandomPiece")}}));
    std::vector<std::string> masks;
    for (engine::Transform* piece : GeneratorOf(board).borderParent->children())
        if (TemplateName(piece->gameObject()) == "Sprite Mask")
            masks.push_back(engine::Format("({0}, {1})", piece->position().x,
                                           std::round(piece->position().y * 100.0f) / 100.0f));
    EXPECT_THAT(masks, UnorderedElementsAre("(0, 3.01)", "(1, 3.01)", "(1, 2.01)"))
        << "also above the top row of the grid";
}

// A playing area of `width` x `height` cells under a row of generation tiles.
std::shared_ptr<const LevelFormat> FullLevel(int width, int height) {
    // The height counts the generation row, which replaces the first of the rows: FullLevel(9, 11)
    // has ten rows of playing cells below it. The height must be at least 1, since front() needs a
    // row to replace.
    std::string row = "*";
    std::string top = "^";
    for (int x = 1; x < width; ++x) {
        row += " *";
        top += " ^";
    }
    std::vector<std::string> rows(static_cast<std::size_t>(height), row);
    rows.front() = top;
    return MakeLevel(rows, {{"^", GenerationCell({"BluePiece", "RedPiece"})},
                            {"*", Cell("Fillable", "RandomPiece")}});
}

TEST_F(BoardGenerationTest, TheCameraAndColliderAreFramedOnTheFullBoard) {
    // The camera is set up before loading because generation starts from its current size and
    // aspect. With aspect 0.4 the size becomes 0.4620853 / 0.4 * 10, about 11.55.
    camera->SetAspect(0.4f);
    camera->SetOrthographicSize(10.0f);
    camera->transform().SetPosition(engine::Vector3(0.0f, 0.0f, -10.0f));
    Board& board = LoadBoard(FullLevel(9, 11));

    // Columns 0 to 8 have their middle at x = 4. The camera keeps its own z of -10.
    EXPECT_EQ(camera->transform().position(), engine::Vector3(4.0f, 6.0f, -10.0f));
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 0.4620853f / 0.4f * 10.0f)
        << "narrower screens see more";
    const auto& collider = *board.GetComponent<engine::BoxCollider2D>();
    EXPECT_EQ(collider.size(), engine::Vector2(10.0f, 13.0f));
    EXPECT_EQ(collider.offset(), engine::Vector2(4.0f, 5.5f));
}

// The size of 20 is a decoy: scaled by 0.4620853 / 0.5625 it would give about 16.4. The variant
// start of 9 gives about 7.4 instead, which is then raised to the minimum of 9.2.
TEST_F(BoardGenerationTest, TheViewNeverShrinksBelowTheBoardsNeedAndAVariantStartsAtNine) {
    camera->SetAspect(0.5625f);
    camera->SetOrthographicSize(20.0f);
    auto& configurations = container.Resolve<Configurations>();
    configurations.SetUseVariantLevels(true);
    LoadBoard(MakeLevel({"*"}, {{"*", Cell("Fillable", "RedPiece")}}));
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 9.2f)
        << "a variant starts from 9, which this aspect lowers below the minimum";
}

TEST_F(BoardGenerationTest, TilesKnowWhereNothingFallsInFromBelow) {
    Board& board = LoadBoard(
        MakeLevel({"^ ^", "* .", "^ *", "* *"}, {{"^", GenerationCell({"BluePiece", "RedPiece"})},
                                                 {"*", Cell("Fillable", "RandomPiece")},
                                                 {".", Cell("Empty")}}));
    const TileMatrix& grid = *board.TileMatrix();
    // Index 0 is the bottom row. In column 0 the generation tile at y = 1 makes y = 2 a bottom. In
    // column 1 the empty cell at y = 2 does not do the same for y = 3, so an empty cell below is
    // not enough.
    std::vector<bool> column0, column1;
    for (int y = 0; y < grid.Height(); ++y) {
        column0.push_back(grid(0, y)->isAtTheBottom);
        column1.push_back(grid(1, y)->isAtTheBottom);
    }
    EXPECT_THAT(column0, ElementsAre(true, false, true, false))
        << "above a generation tile counts as the bottom";
    EXPECT_THAT(column1, ElementsAre(true, false, false, false));
}

TEST_F(BoardGenerationTest, RandomPiecesTakeTheLevelsGeneratedColours) {
    Board& board = LoadBoard(MakeLevel({"^ ^ ^ ^", "* * * *", "* * * *", "* * * *"},
                                       {{"^", GenerationCell({"GreenPiece", "PurplePiece"})},
                                        {"*", Cell("Fillable", "RandomPiece")}}));
    // Map keys come out sorted, so the matcher needs green ahead of purple in the enum. Both
    // colours must turn up: with even, independent draws, twelve cells would miss one about once
    // in 2048 runs. Every tile visited needs a midground item, as the pointer is used unchecked.
    std::map<ItemType, int> kinds;
    for (Tile* tile : board.TileMatrix()->GetAllInsideBorderTiles())
        ++kinds[tile->GetItemAtOrder(ItemOrder::Mid)->itemType];
    EXPECT_THAT(kinds, ElementsAre(::testing::Key(ItemType::GreenPiece),
                                   ::testing::Key(ItemType::PurplePiece)));
}

TEST_F(BoardGenerationTest, WithoutGeneratedColoursRandomPiecesTakeAnyOfTheSix) {
    Board& board = LoadBoard(MakeLevel(std::vector<std::string>(8, "* * * * * * * *"),
                                       {{"*", Cell("Fillable", "RandomPiece")}}));
    // A missing colour is unlikely but not impossible: even, independent draws over 64 cells would
    // leave one out about once in 20,000 runs. The size check alone would accept six wrong kinds,
    // so each kind is also looked up among the pieces.
    std::map<ItemType, int> kinds;
    for (Tile* tile : board.TileMatrix()->GetAllInsideBorderTiles())
        ++kinds[tile->GetItemAtOrder(ItemOrder::Mid)->itemType];
    EXPECT_EQ(kinds.size(), 6u) << "64 draws over six colours";
    for (const auto& [kind, count] : kinds)
        EXPECT_TRUE(Constants::Pieces.Contains(kind));
}

TEST_F(BoardGenerationTest, EachLayerOfARecordTileGetsItsItemWithItsAttributes) {
    // The JSON library reads a braced list of string-keyed pairs as an object and other lists as
    // arrays, so the extra braces around each attribute make attributeList an array of one object.
    // The health values differ, 3 behind and 1 in front, so swapped layers would be noticed.
    nlohmann::json layered = Cell("Fillable", "BluePiece");
    layered["background"] = {{"itemType", "Grass"},
                             {"attributeList", {{{"kind", "HealthAttribute"}, {"health", 3}}}}};
    layered["foreground"] = {{"itemType", "Honey"},
                             {"attributeList", {{{"kind", "HealthAttribute"}, {"health", 1}}}}};
    Board& board = LoadBoard(MakeLevel({"L"}, {{"L", layered}}));
    const Tile& tile = *(*board.TileMatrix())(0, 0);
    // These are fatal assertions because the lines below dereference the items: an absent layer
    // ends the test here and not in a crash.
    ASSERT_NE(tile.GetItemAtOrder(ItemOrder::Fore), nullptr);
    ASSERT_NE(tile.GetItemAtOrder(ItemOrder::Mid), nullptr);
    ASSERT_NE(tile.GetItemAtOrder(ItemOrder::Back), nullptr);
    EXPECT_EQ(tile.GetItemAtOrder(ItemOrder::Fore)->itemType, ItemType::Honey);
    EXPECT_EQ(tile.GetItemAtOrder(ItemOrder::Fore)->health, 1);
    EXPECT_EQ(tile.GetItemAtOrder(ItemOrder::Mid)->itemType, ItemType::BluePiece);
    EXPECT_EQ(tile.GetItemAtOrder(ItemOrder::Back)->itemType, ItemType::Grass);
    EXPECT_EQ(tile.GetItemAtOrder(ItemOrder::Back)->health, 3);
}

TEST_F(BoardGenerationTest, ARecordTileOfNoKnownTypeAbortsTheLoad) {
    // The record is shared as const, so a copy is changed. The first index is the column:
    // [1].row[0] is the second cell of the single row.
    LevelFormat level = *MakeLevel({"* *"}, {{"*", Cell("Fillable", "RedPiece")}});
    level.tileFormatMatrix[1].row[0].type = static_cast<Constants::TileType>(7);
    // The board is made outside the expectation, so only an exception from loading can satisfy it.
    Board& board = CreateBoard();
    EXPECT_THROW(board.LoadLevel(std::make_shared<const LevelFormat>(level)), std::out_of_range);
}

// The shipped templates without those of a few kinds.
std::shared_ptr<const PrefabLibraryAsset> TemplatesWithout(std::initializer_list<ItemType> kinds) {
    // Works on a copy, so the shipped library stays complete for other tests.
    auto templates = std::make_shared<PrefabLibraryAsset>(*BoardSceneTest::ShippedTemplates());
    std::erase_if(templates->itemType2Prefab, [&](const auto& row) {
        return std::find(kinds.begin(), kinds.end(), row.itemType) != kinds.end();
    });
    return templates;
}

class MissingTemplateTest : public BoardSceneTest {
protected:
    MissingTemplateTest()
        : BoardSceneTest(TemplatesWithout({ItemType::Grass, ItemType::YellowPiece, ItemType::Mail})) {}
};

// A kind the level needs without a template would leave a hole on a board that looks still.
TEST_F(MissingTemplateTest, ALevelNeedingAKindWithoutATemplateIsRefusedNamingTheCellAndKind) {
    // The vault itself has a template and only the mail inside it has none, so the check must look
    // into nested items to refuse this level.
    const nlohmann::json vault = {
        {"type", "Fillable"},
        {"midground",
         {{"itemType", "Vault"},
          {"attributeList",
           {{{"kind", "SizeAttribute"}, {"width", 1}, {"height", 1}},
            {{"kind", "NestedItemAttribute"}, {"nestedItemList", {"Mail"}}}}}}}};
    // Symbols absent from a case's legend, such as "r" and "y", fall back on MakeLevel's own
    // meanings. Each expected text names the first gap found. In the last case the generation cell
    // at (1, 0) lists yellow too, but the random piece at (0, 0) is reported, as its colours come
    // from that same list.
    const struct {
        std::vector<std::string> grid;
        nlohmann::json legend;
        std::string expected;
    } cases[] = {
        {{"r y"}, {}, "tile (1, 0): the midground item YellowPiece has no template"},
        {{"r g"},
         {{"g", {{"type", "Fillable"}, {"midground", "GreenPiece"}, {"background", "Grass"}}}},
         "tile (1, 0): the background item Grass has no template"},
        {{"G v", "r r"}, {{"v", vault}}, "tile (1, 1): the nested item Mail has no template"},
        {{"Y"}, {{"Y", GenerationCell({"RedPiece", "YellowPiece"}, "")}},
         "tile (0, 0): the generated kind YellowPiece has no template"},
        {{"* G"}, {{"G", GenerationCell({"RedPiece", "YellowPiece"}, "")}},
         "tile (0, 0): the random piece's colour YellowPiece has no template"},
    };
    for (const auto& c : cases) {
        // Every case gets a new board, so a refused load cannot affect the next one.
        Board& board = CreateBoard();
        try {
            board.LoadLevel(MakeLevel(c.grid, c.legend));
            // Reached only if loading did not throw. An exception of another type is not caught
            // here and fails the test by itself.
            ADD_FAILURE() << "loaded: " << c.expected;
        } catch (const LevelFormatException& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("Level \"Test Level\": " + c.expected), std::string::npos)
                << message;
        }
        // Removes the refused board, then runs one frame so the engine can finish the removal
        // before the next case makes its own.
        engine::Destroy(board.gameObject());
        engine.StepFrames(1, FrameSeconds);
    }
}

// --- Connected blockers ------------------------------------------------------------------

// A honey blocker that writes down what the generator asked of it.
class RecordingHoney : public Blocker, public IConnectedBlocker {
public:
    // Shared by all recording blockers, so it keeps the order of calls across the whole board. It
    // also outlives a test, which is why the fixture clears it.
    static inline std::vector<std::string> calls;

    void RemoveAndDisableFirstStage() override { Note("first stage removed"); }
    void SetPositionOfFirstStage() override { Note("first stage placed"); }
    void ConnectBlocker2(IConnectedBlocker& a) override { Note("2 " + At(a)); }
    void ConnectBlocker3(IConnectedBlocker& a, IConnectedBlocker& b) override {
        Note("3 " + At(a) + " " + At(b));
    }
    void ConnectBlocker4(IConnectedBlocker& a, IConnectedBlocker& b,
                         IConnectedBlocker& c) override {
        Note("4 " + At(a) + " " + At(b) + " " + At(c));
    }

private:
    // Casts sideways from the interface to Item, which works because the object is both. The
    // reference form throws std::bad_cast for a blocker that is not an item, so a wrong argument
    // cannot pass unnoticed.
    static std::string At(const IConnectedBlocker& blocker) {
        const auto& item = dynamic_cast<const Item&>(blocker);
        return engine::Format("({0},{1})", item.xIndex, item.yIndex);
    }
    // The receiver's cell comes first, followed by a space; CallsOf filters on exactly that
    // prefix.
    void Note(const std::string& call) { calls.push_back(At(*this) + " " + call); }
};

// Names the members that the replacement template below fills from its JSON keys.
constexpr auto RecordingHoneyFields =
    engine::FieldTable(engine::Member("itemType", &Item::itemType),
                       engine::Member("itemOrder", &Item::itemOrder),
                       engine::Member("health", &Item::health));

// The shipped templates with the honey blocker replaced by a recording one.
std::shared_ptr<const PrefabLibraryAsset> TemplatesWithRecordingHoney() {
    // The name must equal the "type" in the template row below, and it is registered before a
    // template using it is handed out. This runs again for each test of the fixture.
    engine::ComponentRegistry::Register<RecordingHoney, RecordingHoneyFields>("RecordingHoney");
    auto templates = std::make_shared<PrefabLibraryAsset>(*BoardSceneTest::ShippedTemplates());
    // Bound by reference so the copied library's row is changed. Its health of 2 is what a honey
    // gets when the level gives none; "h" cells lower it to 1.
    for (auto& row : templates->itemType2Prefab)
        if (row.itemType == ItemType::Honey)
            row.itemPrefab = {{"components",
                               {{{"type", "RecordingHoney"},
                                 {"itemType", "Honey"},
                                 {"itemOrder", "Fore"},
                                 {"health", 2}}}}};
    return templates;
}

class ConnectedBlockerTest : public BoardSceneTest {
protected:
    ConnectedBlockerTest() : BoardSceneTest(TemplatesWithRecordingHoney()) {
        RecordingHoney::calls.clear();
    }

    // Honey over a piece on every "H" cell ("h": honey with one health), pieces elsewhere.
    void Load(const std::vector<std::string>& grid) {
        // Both symbols place the same blocker over a red piece. "H" leaves the health to the
        // template, while "h" sets it through an attribute, which makes it a weakened one.
        nlohmann::json honey = Cell("Fillable", "RedPiece");
        honey["foreground"] = "Honey";
        nlohmann::json weak = Cell("Fillable", "RedPiece");
        weak["foreground"] = {{"itemType", "Honey"},
                              {"attributeList", {{{"kind", "HealthAttribute"}, {"health", 1}}}}};
        LoadBoard(
            MakeLevel(grid, {{"H", honey}, {"h", weak}, {"*", Cell("Fillable", "RedPiece")}}));
    }

    // The calls of the blocker at (x, y), in order.
    static std::vector<std::string> CallsOf(int x, int y) {
        const std::string prefix = engine::Format("({0},{1}) ", x, y);
        std::vector<std::string> calls;
        for (const std::string& call : RecordingHoney::calls)
            if (call.starts_with(prefix))
                calls.push_back(call.substr(prefix.size()));
        return calls;
    }
};

TEST_F(ConnectedBlockerTest, AWeakenedBlockerLosesItsFirstStage) {
    // The piece between the two keeps them apart, so each logs only its stage call and no join:
    // health 2 places the stage, health 1 removes it.
    Load({"* * *", "H * h"});
    EXPECT_THAT(CallsOf(0, 0), ElementsAre("first stage placed"));
    EXPECT_THAT(CallsOf(2, 0), ElementsAre("first stage removed"));
}

TEST_F(ConnectedBlockerTest, TwoSideBySideJoinEachOtherOnce) {
    Load({"* * * *", "* H H *", "* * * *"});
    EXPECT_THAT(CallsOf(1, 1), ElementsAre("first stage placed", "2 (2,1)"));
    EXPECT_THAT(CallsOf(2, 1), ElementsAre("first stage placed", "2 (1,1)"));
}

TEST_F(ConnectedBlockerTest, ASquareJoinsAsASquareExceptWhereItsRingIsBroken) {
    Load({"* * * *", "* H H *", "* H H *", "* * * *"});
    // Grid rows from the bottom: the square covers (1,1) (2,1) (1,2) (2,2).
    EXPECT_THAT(CallsOf(1, 1),
                ElementsAre("first stage placed", "2 (1,2)", "2 (2,2)", "3 (1,2) (2,2)", "2 (2,1)",
                            "3 (2,2) (2,1)", "4 (1,2) (2,2) (2,1)"));
    const auto fours = [](const std::vector<std::string>& calls) {
        return std::count_if(calls.begin(), calls.end(),
                             [](const std::string& call) { return call.starts_with("4 "); });
    };
    EXPECT_EQ(fours(CallsOf(2, 1)), 1);
    EXPECT_EQ(fours(CallsOf(1, 2)), 1);
    // For (2, 2) the run is (2,1), (1,1), (1,2), but the walk starts at (1,1), in the middle of
    // it. The run is therefore split between the end and the start, and no join of four is made.
    EXPECT_EQ(fours(CallsOf(2, 2)), 0);
    const auto upperRight = CallsOf(2, 2);
    EXPECT_EQ(std::count(upperRight.begin(), upperRight.end(), "2 (1,1)"), 2)
        << "the lower-left blocker again as the ring closes";
}

TEST_F(ConnectedBlockerTest, TheRingSkipsCellsBeyondTheGridWithoutJoiningAcrossTheGap) {
    // In the grid's corner the ring of (0,0) holds only (0,1), (1,1), (1,0).
    Load({"H H", "H H"});
    // The left and lower neighbours lie outside the grid, so the walk starts at (0,1) and comes
    // back to it after (1,0). Counting that as one run would add a "3 (1,0) (0,1)" across the gap;
    // only the single join is repeated.
    EXPECT_THAT(CallsOf(0, 0),
                ElementsAre("first stage placed", "2 (0,1)", "2 (1,1)", "3 (0,1) (1,1)", "2 (1,0)",
                            "3 (1,1) (1,0)", "4 (0,1) (1,1) (1,0)", "2 (0,1)"))
        << "the closing (0,1) is no side neighbour of (1,0): a new run";
}

}  // namespace
}  // namespace glimvale
