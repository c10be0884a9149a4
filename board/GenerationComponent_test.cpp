/*
 * Exercises the choice of the next kind on generation tiles against a scripted board, so that
 * expected weights can be worked out by hand. The fixture binds a board with settable piece
 * counts, real configurations and a real manager, and then builds tiles through their own
 * configuration path. Tests set counts or switches, raise hub events, ask for items, and read
 * either the weight table or the list of kinds the board was asked to make. Weights are redrawn at
 * the start of a draw, so a test has to draw once after changing counts or switches before it
 * reads the table.
 */
#include "board/GenerationComponent.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "board/testing/LooseItems.h"
#include "board/DynamicGenerationManager.h"
#include "board/IGenerationBoard.h"
#include "core/events/EventManager.h"
#include "items/Piece.h"
#include "items/states/BasicItemStates.h"
#include "progress/config/Configurations.h"
#include "progress/records/Progress.h"
#include "tools/ToolKinds.h"

namespace glimvale {
namespace {

using Constants::ItemType;
using ::testing::Pair;

// A board of given counts that records what generation asks it to make.
class CountedBoard final : public IGenerationBoard {
public:
    PieceCounts GetCurrentPieceCounts() const override { return counts; }
    bool HasAvailablePieces(int count) const override { return availablePieces >= count; }
    // The kind is recorded before anything is made, so draws can be counted even when no maker is
    // set and the result is nullptr.
    Item* CreateItem(ItemType itemType) override {
        created.push_back(itemType);
        return makeItem ? makeItem(itemType) : nullptr;
    }

    // The piece must be one of PieceList: for another kind the search ends at end() and the index
    // would fall outside the counts.
    void SetCount(ItemType piece, int count) {
        const auto at = std::find(Constants::PieceList.begin(), Constants::PieceList.end(), piece);
        counts[static_cast<std::size_t>(at - Constants::PieceList.begin())] = count;
    }

    // Indexed by a piece's position in PieceList. All start at zero, so a test sets just the
    // colours it cares about.
    PieceCounts counts{};
    // Well above the limit of 20, so a fall leaves dynamic generation on unless a test lowers
    // this.
    int availablePieces = 40;
    std::function<Item*(ItemType)> makeItem;  // none: only the kinds are recorded
    std::vector<ItemType> created;
};

class GenerationTest : public testing::LooseItemsTest {
protected:
    GenerationTest() {
        for (ItemType piece : Constants::PieceList)
            AddTemplate<Piece>(piece).canFallDown = true;
        AddTemplate(ItemType::Mail);
        AddTemplate<Spinner>(ItemType::Spinner);
        // These are the three dependencies the component is installed with, so they are bound
        // before a test makes its first tile.
        container.Bind<Configurations>().FromInstance(configurations);
        container.Bind<DynamicGenerationManager>().FromInstance(manager);
        container.Bind<IGenerationBoard>().FromInstance(board);
        configurations.Initialize();
        manager.Initialize();  // P = 50, the configured default
    }
    ~GenerationTest() override { configurations.Dispose(); }

    // The list's braces hold kinds, then queue, then weights. The cast to a reference throws
    // std::bad_cast if the tile carries another kind of component, which ends the test at once. A
    // second tile in one test needs its own x and y.
    GenerationComponent& MakeGenerationTile(GenerationListAttribute list,
                                            const std::vector<ItemType>& levelPieceTypes = {},
                                            int x = 2, int y = 5) {
        Tile& tile = MakeTile(x, y);
        tile.ConfigureGenerationTile({std::move(list)}, levelPieceTypes);
        return dynamic_cast<GenerationComponent&>(*tile.GetGenerationComponent());
    }

    // How often each kind came out of `draws` items.
    std::map<ItemType, int> Draw(GenerationComponent& generation, int draws) {
        // Drops kinds recorded by earlier draws, so the tally covers this call alone.
        board.created.clear();
        for (int i = 0; i < draws; ++i)
            generation.GetNextItem();
        std::map<ItemType, int> tally;
        for (ItemType kind : board.created)
            ++tally[kind];
        // A kind that never came has no entry: at() throws for it, operator[] yields 0, and size()
        // is the number of different kinds drawn.
        return tally;
    }

    // A kind missing from the table fails the test without stopping it, and the 0 returned lets
    // the remaining checks run.
    static float WeightOf(const GenerationComponent& generation, ItemType kind) {
        for (const auto& [listed, weight] : generation.ItemType2Weight())
            if (listed == kind)
                return weight;
        ADD_FAILURE() << Constants::ToString(kind) << " is not in the table";
        return 0.0f;
    }

    // Declaration order matters here: the manager is constructed from configurations and progress,
    // so both must be declared above it.
    Configurations configurations;
    Progress progress{ProgressData(Orvek::Extensions::Timestamp())};
    DynamicGenerationManager manager{configurations, progress};
    CountedBoard board;
};

// The share is blue's weight over the sum, for example 300 / (300 + 100) = 0.75.
struct DrawCase {
    std::vector<float> weights;
    float blueShare;
};

class GenerationDrawTest : public GenerationTest, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(GenerationDrawTest, WithoutDynamicGenerationKindsComeInProportionToTheirWeights) {
    configurations.SetDynamicGeneration(false);
    // One blue against thirty red would give blue nearly the whole weight under the dynamic rule,
    // so an even split shows that the counts were not used.
    board.SetCount(ItemType::BluePiece, 1);
    board.SetCount(ItemType::RedPiece, 30);  // ignored without dynamic generation
    auto& generation =
        MakeGenerationTile({{ItemType::BluePiece, ItemType::RedPiece}, {}, GetParam().weights});

    auto tally = Draw(generation, 4000);
    // The two tallies add up to every draw, so no third kind came out.
    EXPECT_EQ(tally[ItemType::BluePiece] + tally[ItemType::RedPiece], 4000);
    EXPECT_NEAR(tally[ItemType::BluePiece] / 4000.0f, GetParam().blueShare, 0.03f);
}

// Without weights both kinds get 100 and share evenly. A kind of weight 0 stays listed but is not
// expected to be drawn.
INSTANTIATE_TEST_SUITE_P(Weights, GenerationDrawTest,
                         ::testing::Values(DrawCase{{}, 0.5f}, DrawCase{{300.0f, 100.0f}, 0.75f},
                                           DrawCase{{0.0f, 100.0f}, 0.0f}));

TEST_F(GenerationTest, DynamicWeightsShareTheColoursTotalByInverseSquaredBoardCount) {
    board.SetCount(ItemType::BluePiece, 3);
    board.SetCount(ItemType::RedPiece, 9);
    board.SetCount(ItemType::GreenPiece, 0);  // counts as one
    auto& generation =
        MakeGenerationTile({{ItemType::BluePiece, ItemType::Mail, ItemType::RedPiece}, {}, {}});

    generation.GetNextItem();  // nothing handed out before: the enhanced rule does nothing yet
    // The inverse squares of 3 and 9 are 1/9 and 1/81, a ratio of 9 to 1. The two colours' listed
    // total of 200 therefore splits into 180 and 20.
    EXPECT_NEAR(WeightOf(generation, ItemType::BluePiece), 180.0f, 1e-3f);
    EXPECT_NEAR(WeightOf(generation, ItemType::RedPiece), 20.0f, 1e-3f);
    // Mail is no coloured piece: it keeps its listed 100 and adds nothing to the total the colours
    // share.
    EXPECT_NEAR(WeightOf(generation, ItemType::Mail), 100.0f, 1e-3f);

    auto& withGreen =
        MakeGenerationTile({{ItemType::GreenPiece, ItemType::BluePiece}, {}, {}}, {}, 3, 5);
    // The second draw on this tile would have a last colour to take weight from, and which colour
    // that is depends on chance, so the enhanced rule is switched off.
    configurations.SetEnhancedDynamicGeneration(false);
    withGreen.GetNextItem();
    // 1 green against 3 blue: nine times the weight.
    EXPECT_NEAR(WeightOf(withGreen, ItemType::GreenPiece), 180.0f, 1e-3f);
    EXPECT_NEAR(WeightOf(withGreen, ItemType::BluePiece), 20.0f, 1e-3f);
    // The exponent is read anew at each draw, so the same tile follows the change. With exponent 1
    // the ratio is 1 to 1/3, and 200 splits into 150 and 50.
    configurations.SetDynamicGenerationExponent(1.0f);
    withGreen.GetNextItem();
    EXPECT_NEAR(WeightOf(withGreen, ItemType::GreenPiece), 150.0f, 1e-3f);
    EXPECT_NEAR(WeightOf(withGreen, ItemType::BluePiece), 50.0f, 1e-3f);
}

TEST_F(GenerationTest, TheEnhancedRuleMovesPPercentOfTheLastColourOntoTheOthers) {
    // The expected weights below hold for 50 percent alone, so another default stops the test
    // here.
    ASSERT_EQ(manager.EnhancedDynamicGenerationReductionPercentage(), 50);
    board.SetCount(ItemType::BluePiece, 5);
    board.SetCount(ItemType::RedPiece, 5);
    board.SetCount(ItemType::GreenPiece, 5);
    // Queueing blue makes the last colour certain, where a draw from the table would leave it to
    // chance.
    auto& pair =
        MakeGenerationTile({{ItemType::BluePiece, ItemType::RedPiece}, {ItemType::BluePiece}, {}});
    auto& three =
        MakeGenerationTile({{ItemType::BluePiece, ItemType::RedPiece, ItemType::GreenPiece},
                            {ItemType::BluePiece},
                            {}},
                           {}, 3, 5);
    pair.GetNextItem();  // blue, from the queue
    three.GetNextItem();

    // Equal counts give each colour 100 first. Blue then loses 50: red alone takes all of it in
    // the pair, while red and green get 25 each in the three. The sums of 200 and 300 do not
    // change.
    pair.GetNextItem();
    EXPECT_NEAR(WeightOf(pair, ItemType::BluePiece), 50.0f, 1e-3f);
    EXPECT_NEAR(WeightOf(pair, ItemType::RedPiece), 150.0f, 1e-3f);
    three.GetNextItem();
    EXPECT_NEAR(WeightOf(three, ItemType::BluePiece), 50.0f, 1e-3f);
    EXPECT_NEAR(WeightOf(three, ItemType::RedPiece), 125.0f, 1e-3f);
    EXPECT_NEAR(WeightOf(three, ItemType::GreenPiece), 125.0f, 1e-3f);

    // The last draw's colour is random, but it no longer matters: the weights are worked out from
    // the counts again and the earlier shift does not carry over.
    configurations.SetEnhancedDynamicGeneration(false);
    pair.GetNextItem();
    EXPECT_NEAR(WeightOf(pair, ItemType::BluePiece), 100.0f, 1e-3f);
    EXPECT_NEAR(WeightOf(pair, ItemType::RedPiece), 100.0f, 1e-3f);
}

TEST_F(GenerationTest, TheQueueComesFirstInOrderWhateverTheWeights) {
    configurations.SetDynamicGeneration(false);
    // Real items are needed here because the test reads their flags.
    board.makeItem = [this](ItemType kind) { return &Spawn(kind); };
    // Blue has weight 0 and Mail is not in the table at all, yet both come from the queue. After
    // three items the table decides, and red is the one kind with weight.
    auto& generation = MakeGenerationTile({{ItemType::BluePiece, ItemType::RedPiece},
                                           {ItemType::Mail, ItemType::Mail, ItemType::BluePiece},
                                           {0.0f, 100.0f}});

    std::vector<Item*> items;
    for (int i = 0; i < 4; ++i)
        items.push_back(generation.GetNextItem());
    EXPECT_EQ(board.created, (std::vector<ItemType>{ItemType::Mail, ItemType::Mail,
                                                    ItemType::BluePiece, ItemType::RedPiece}));
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(items[i], nullptr);
        EXPECT_EQ(items[i]->itemType, board.created[i]);
        // The first three items came from the queue and carry the mark; the fourth was drawn from
        // the table and must not.
        EXPECT_EQ(items[i]->generatedByQueue, i < 3) << i;
    }
    EXPECT_TRUE(generation.ItemTypesQueue().empty());
}

TEST_F(GenerationTest, CompletedTasksTakeTheirKindsAndWeightsOutThenThePiecesTakeOver) {
    configurations.SetDynamicGeneration(false);
    auto& generation = MakeGenerationTile(
        {{ItemType::BluePiece, ItemType::Mail, ItemType::RedBalloon, ItemType::RedPiece},
         {},
         {10.0f, 20.0f, 30.0f, 40.0f}},
        {ItemType::BluePiece, ItemType::RedPiece, ItemType::GreenPiece});

    // The table holds Mail itself, so the task's kind and the listed kind are the same here; the
    // balloon task below has a kind of its own that the table does not list.
    EventManager::TaskCountReached(ItemType::Mail);
    EventManager::TaskCountReached(ItemType::ColoredBalloonTask);  // its red balloons
    EventManager::TaskCountReached(ItemType::GreenPiece);          // not generated here
    // ElementsAre also checks the order, so removal must keep the remaining kinds in the order
    // they were listed.
    EXPECT_THAT(
        generation.ItemType2Weight(),
        ::testing::ElementsAre(Pair(ItemType::BluePiece, 10.0f), Pair(ItemType::RedPiece, 40.0f)));
    // The listed weights that a spinner puts back stayed beside their kinds.
    Spinner& spinner = Spawn<Spinner>(ItemType::Spinner);
    // Had Mail and the balloon left the kinds but not the copied weights, red as second kind would
    // now get 20 instead of 40.
    EventManager::SpinnerActivationCompleted(&spinner);
    EXPECT_THAT(
        generation.ItemType2Weight(),
        ::testing::ElementsAre(Pair(ItemType::BluePiece, 10.0f), Pair(ItemType::RedPiece, 40.0f)));
    // Red's share is 40 / 50, about 400 of 500 draws. With a weight of 20 it would be about 333
    // and miss the bound.
    EXPECT_GT(Draw(generation, 500).at(ItemType::RedPiece), 350);

    EventManager::TaskCountReached(ItemType::BluePiece);
    // This empties the table, and the level's colours replace it at 100 each in the level's order.
    // Blue, red and green are all back although their tasks are complete, because a completed task
    // does not shorten the level's list.
    EventManager::TaskCountReached(ItemType::RedPiece);
    EXPECT_THAT(
        generation.ItemType2Weight(),
        ::testing::ElementsAre(Pair(ItemType::BluePiece, 100.0f), Pair(ItemType::RedPiece, 100.0f),
                               Pair(ItemType::GreenPiece, 100.0f)));
    const auto tally = Draw(generation, 3000);
    ASSERT_EQ(tally.size(), 3u);
    for (const auto& [kind, count] : tally)
        EXPECT_NEAR(count / 3000.0f, 1.0f / 3.0f, 0.03f) << Constants::ToString(kind);
}

TEST_F(GenerationTest, ASpinnerWithoutToolsPutsTheListedWeightsBackUntilTheBoardIsStill) {
    // Several draws follow, and with the enhanced rule on, the random last colour would change the
    // expected weights.
    configurations.SetEnhancedDynamicGeneration(false);
    board.SetCount(ItemType::BluePiece, 3);
    board.SetCount(ItemType::RedPiece, 9);
    auto& generation = MakeGenerationTile({{ItemType::BluePiece, ItemType::RedPiece}, {}, {}});
    generation.GetNextItem();
    ASSERT_NEAR(WeightOf(generation, ItemType::BluePiece), 180.0f, 1e-3f);

    Spinner& spinner = Spawn<Spinner>(ItemType::Spinner);
    spinner.secondaryToolType = ItemType::Bomb;  // a spinner that makes tools changes nothing
    EventManager::SpinnerActivationCompleted(&spinner);
    EXPECT_NEAR(WeightOf(generation, ItemType::BluePiece), 180.0f, 1e-3f);

    spinner.secondaryToolType = ItemType::MagicBallJr;
    EventManager::SpinnerActivationCompleted(&spinner);
    // Drawing before the check shows that the weights are not only put back but also left alone by
    // the next draw.
    generation.GetNextItem();
    EXPECT_NEAR(WeightOf(generation, ItemType::BluePiece), 100.0f, 1e-3f);
    EXPECT_NEAR(WeightOf(generation, ItemType::RedPiece), 100.0f, 1e-3f);

    // Stillness lifts the switch-off, and the unchanged counts of 3 and 9 give 180 and 20 again.
    EventManager::StillStateStarted();
    generation.GetNextItem();
    EXPECT_NEAR(WeightOf(generation, ItemType::BluePiece), 180.0f, 1e-3f);
}

TEST_F(GenerationTest, AFallWithFewerThan20PiecesToLinkStopsDynamicGenerationOnEveryTile) {
    configurations.SetEnhancedDynamicGeneration(false);
    board.SetCount(ItemType::BluePiece, 3);
    board.SetCount(ItemType::RedPiece, 9);
    const GenerationListAttribute list{{ItemType::BluePiece, ItemType::RedPiece}, {}, {}};
    auto& left = MakeGenerationTile(list, {}, 1, 8);
    auto& right = MakeGenerationTile(list, {}, 4, 8);

    // Exactly 20 pieces is still enough, since the limit applies to fewer than that; 19 below is
    // the first count that stops it.
    board.availablePieces = 20;
    EventManager::FallStateStarted();
    left.GetNextItem();
    EXPECT_NEAR(WeightOf(left, ItemType::BluePiece), 180.0f, 1e-3f);

    board.availablePieces = 19;
    // A fall switches the rule off but does not put weights back, so the left table would still
    // show 180 from its last draw. The spinner restores 100, and the still state then ends the
    // spinner's own switch-off, leaving the coming fall as the sole cause of what is checked.
    EventManager::SpinnerActivationCompleted(&Spawn<Spinner>(ItemType::Spinner));  // listed again
    EventManager::StillStateStarted();
    EventManager::FallStateStarted();
    left.GetNextItem();
    right.GetNextItem();
    EXPECT_NEAR(WeightOf(left, ItemType::BluePiece), 100.0f, 1e-3f);
    EXPECT_NEAR(WeightOf(right, ItemType::BluePiece), 100.0f, 1e-3f);

    EventManager::StillStateStarted();
    right.GetNextItem();
    EXPECT_NEAR(WeightOf(right, ItemType::BluePiece), 180.0f, 1e-3f);
}

TEST_F(GenerationTest, AnEmptiedGenerationTileBringsTheNextKindInFromAbove) {
    Item* entered = nullptr;
    // The item is made during the frame step, out of the test's reach, so the maker keeps a
    // pointer to it.
    board.makeItem = [this, &entered](ItemType kind) { return entered = &Spawn(kind); };
    Tile& tile = MakeTile(4, 6);
    tile.ConfigureGenerationTile(
        {GenerationListAttribute{{ItemType::RedPiece}, {ItemType::YellowPiece}, {}}}, {});
    // The tile must hold something first, because it is the removal of an item that makes it ask
    // for the next one.
    Piece& leaving = SpawnStill<Piece>(ItemType::BluePiece);
    tile.AttachItemToTile(leaving);

    tile.RemoveItem(&leaving);
    engine.StepFrames(1, 0.02f);
    // Exactly one item was made, and it was the queued yellow, not the red of the table.
    ASSERT_EQ(board.created, std::vector<ItemType>{ItemType::YellowPiece});
    ASSERT_NE(entered, nullptr);
    EXPECT_TRUE(entered->generatedByQueue);
    // It enters one row above its tile and is already on its way down.
    const engine::Vector3 position = entered->transform().position();
    EXPECT_FLOAT_EQ(position.x, 4.0f);
    EXPECT_GE(position.y, 6.0f);
    // Row 7 is the entry height above row 6; being below it after one frame shows that the item
    // has moved already.
    EXPECT_LT(position.y, 7.0f);
    // The indices name the tile it is falling to while its position is still above that tile.
    EXPECT_EQ(entered->xIndex, 4);
    EXPECT_EQ(entered->yIndex, 6);
    EXPECT_TRUE(entered->CurrentStateIs<StateItemFalling>());
}

// The drawn set is exact: a missing colour fails the case just as an unexpected one does.
struct FallbackCase {
    std::string name;
    GenerationListAttribute list;
    std::vector<ItemType> levelPieceTypes;
    std::set<ItemType> drawn;
};

class GenerationFallbackTest : public GenerationTest,
                               public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(GenerationFallbackTest, ARandomPieceBecomesAColourOfTheTableTheLevelOrTheSix) {
    GenerationListAttribute list = GetParam().list;
    // A queue in the case only marks that random pieces are to be queued. It is stretched to one
    // per draw, because once it ran out the table would be drawn from and Mail would appear in the
    // set.
    if (!list.generationQueue.empty())
        list.generationQueue.assign(300, ItemType::RandomPiece);
    auto& generation = MakeGenerationTile(list, GetParam().levelPieceTypes);

    std::set<ItemType> drawn;
    for (const auto& [kind, count] : Draw(generation, 300))
        drawn.insert(kind);
    EXPECT_EQ(drawn, GetParam().drawn);
}

const std::set<ItemType> SixColours(Constants::PieceList.begin(), Constants::PieceList.end());

// The cases go down the order of choice. In the first, the table's yellow wins over the level's
// green; the second has no table colour and uses the level's; the third has neither and uses all
// six. The last two reach the same choice without a queue, from an empty table and from a random
// piece listed as a kind.
INSTANTIATE_TEST_SUITE_P(
    Tables, GenerationFallbackTest,
    ::testing::Values(
        FallbackCase{"QueuedWithTableColours",
                     {{ItemType::Mail, ItemType::YellowPiece}, {ItemType::RandomPiece}, {}},
                     {ItemType::GreenPiece},
                     {ItemType::YellowPiece}},
        FallbackCase{"QueuedWithoutTableColours",
                     {{ItemType::Mail}, {ItemType::RandomPiece}, {}},
                     {ItemType::GreenPiece, ItemType::PurplePiece},
                     {ItemType::GreenPiece, ItemType::PurplePiece}},
        FallbackCase{"QueuedWithoutAnyColours",
                     {{ItemType::Mail}, {ItemType::RandomPiece}, {}},
                     {},
                     SixColours},
        FallbackCase{"DrawnFromAnEmptyTable",
                     {{}, {}, {}},
                     {ItemType::GreenPiece, ItemType::PurplePiece},
                     {ItemType::GreenPiece, ItemType::PurplePiece}},
        FallbackCase{"ListedAsAKind", {{ItemType::RandomPiece}, {}, {}}, {}, SixColours}),
    [](const auto& info) { return info.param.name; });

struct RefusalCase {
    std::string name;
    GenerationListAttribute list;
    std::string message;
};

class GenerationRefusalTest : public GenerationTest,
                              public ::testing::WithParamInterface<RefusalCase> {};

// The message is compared whole, so its wording and the tile's coordinates in front are part of
// what is checked.
TEST_P(GenerationRefusalTest, AListGenerationCannotFollowIsRefusedAndChangesNothing) {
    Tile& tile = MakeTile(2, 5);
    try {
        tile.ConfigureGenerationTile({GetParam().list}, {ItemType::BluePiece});
        FAIL() << "the list was taken";
    } catch (const LevelFormatException& error) {
        EXPECT_EQ(std::string(error.what()), GetParam().message);
    }
    // The tile keeps its component after the refusal. The pointer cast gives nullptr on a
    // mismatch, which the assertion can report.
    auto* generation = dynamic_cast<GenerationComponent*>(tile.GetGenerationComponent());
    ASSERT_NE(generation, nullptr);
    EXPECT_TRUE(generation->ItemType2Weight().empty());
    // The first case queues Mail, so a queue taken over before the weights were checked would show
    // up here.
    EXPECT_TRUE(generation->ItemTypesQueue().empty());
}

// Too few weights are refused, while no weights at all are accepted and mean 100 each. The
// repeated blue is not next to the first one, so comparing neighbours would not find it.
INSTANTIATE_TEST_SUITE_P(
    Lists, GenerationRefusalTest,
    ::testing::Values(
        RefusalCase{"FewerWeightsThanKinds",
                    {{ItemType::BluePiece, ItemType::RedPiece}, {ItemType::Mail}, {100.0f}},
                    "Generation tile (2, 5): generation list: 1 weights for 2 kinds; give one per "
                    "kind or none"},
        RefusalCase{"AKindListedTwice",
                    {{ItemType::BluePiece, ItemType::RedPiece, ItemType::BluePiece}, {}, {}},
                    "Generation tile (2, 5): generation list: BluePiece is listed twice"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace glimvale
