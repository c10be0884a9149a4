// Spinners on a shipped-template board: the colours they take, their beams, the pieces they
// energise and break, the tools they make and the order those go off, and a spinner reused
// from its pool.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "board/Board.h"
#include "board/ItemHandlerComponent.h"
#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "board/testing/BoardSceneTest.h"
#include "core/events/EventManager.h"
#include "items/Piece.h"
#include "items/states/PieceStates.h"
#include "platform/engine/GameObject.h"
#include "presentation/pool/PoolManager.h"
#include "tools/Spinner.h"
#include "tools/SpinnerControllerComponent.h"
#include "tools/ToolHits.h"
#include "tools/ToolKinds.h"
#include "tools/states/SpinnerStates.h"
#include "tools/states/ToolStates.h"

namespace glimvale {
namespace {

using Constants::ItemType;
using Cell = std::pair<int, int>;

constexpr ItemType Red = ItemType::RedPiece;
constexpr ItemType Green = ItemType::GreenPiece;
constexpr ItemType Blue = ItemType::BluePiece;
constexpr ItemType Yellow = ItemType::YellowPiece;
constexpr ItemType Orange = ItemType::OrangePiece;
constexpr ItemType Purple = ItemType::PurplePiece;

// What the spinners' work shows on the hub, in order.
class SpinnerRecord {
public:
    SpinnerRecord() {
        EventManager::OnSpinnerEnergySent.Subscribe(this, &SpinnerRecord::EnergySent);
        EventManager::OnToolStartedDetonating.Subscribe(this, &SpinnerRecord::Started);
        EventManager::OnItemTookDamage.Subscribe(this, &SpinnerRecord::TookDamage);
        EventManager::OnCreateBlast.Subscribe(this, &SpinnerRecord::Blast);
        EventManager::OnItemDestroyed.Subscribe(this, &SpinnerRecord::Destroyed);
    }
    ~SpinnerRecord() {
        EventManager::OnSpinnerEnergySent.Unsubscribe(this, &SpinnerRecord::EnergySent);
        EventManager::OnToolStartedDetonating.Unsubscribe(this, &SpinnerRecord::Started);
        EventManager::OnItemTookDamage.Unsubscribe(this, &SpinnerRecord::TookDamage);
        EventManager::OnCreateBlast.Unsubscribe(this, &SpinnerRecord::Blast);
        EventManager::OnItemDestroyed.Unsubscribe(this, &SpinnerRecord::Destroyed);
    }
    SpinnerRecord(const SpinnerRecord&) = delete;
    SpinnerRecord& operator=(const SpinnerRecord&) = delete;

    int beams = 0;
    // The cells of the rockets, in the order they went off.
    std::vector<Cell> rocketsStarted;
    std::map<const Item*, int> hitsByItem;
    std::map<const Tool*, int> blastsByTool;
    std::map<ItemType, int> destroyedByKind;

private:
    void EnergySent(const EventArgsBase&) { ++beams; }
    void Started(const ToolStartedDetonatingEventArgs& args) {
        if (const auto* rocket = dynamic_cast<const RocketTool*>(args.tool.Get()))
            rocketsStarted.emplace_back(rocket->xIndex, rocket->yIndex);
    }
    void TookDamage(const ItemTookDamageEventArgs& args) {
        if (const Item* item = args.item.Get())
            ++hitsByItem[item];
    }
    void Destroyed(const ItemDestroyedEventArgs& args) {
        if (const Item* item = args.item.Get())
            ++destroyedByKind[item->itemType];
    }
    void Blast(const CreateBlastEventArgs& args) {
        if (const Tool* tool = args.Tool.Get())
            ++blastsByTool[tool];
    }
};

class SpinnerTest : public testing::BoardSceneTest {
protected:
    // No generation: what the spinner takes is not replaced.
    Board& Load(std::vector<std::string> rows) {
        const nlohmann::json legend = {
            {"S", testing::Cell("Fillable", "Spinner")},
            {"M", testing::Cell("Fillable", "MegaSpinner")},
            {"C", testing::Cell("Fillable", "NeutralWoodCrate")},
        };
        Board& loaded = LoadBoard(testing::MakeLevel(rows, legend));
        EXPECT_TRUE(StepUntilStill(loaded, 600));
        return loaded;
    }

    template <class T = Spinner>
    T& SpinnerAt(int x, int y) {
        auto* spinner = dynamic_cast<T*>(At(x, y).GetTopDown());
        if (!spinner)
            throw std::logic_error("No spinner where one is expected");
        return *spinner;
    }

    int PiecesOf(ItemType kind) const {
        int count = 0;
        for (const Tile* tile : Grid().TileIterate())
            if (const Item* top = tile->GetTopDown(); top && top->itemType == kind)
                ++count;
        return count;
    }

    static void SetOff(Tool& tool) { tool.ChangeState<StateToolDetonating>(); }

    // Red 8, green 6, blue 5 around the spinner at (2, 0).
    static std::vector<std::string> Checkered() {
        return {"r g r g r", "g r b r g", "r g r g r", "b b S b b"};
    }
};

// --- Colour choice ---------------------------------------------------------------------------

struct ColorCase {
    const char* name;
    bool mega;
    std::vector<ItemType> swipedOnto;  // a colour the spinner has before it chooses
    std::vector<ItemType> claimedByOthers;
    std::vector<ItemType> expected;
};

class SpinnerColorTest : public SpinnerTest, public ::testing::WithParamInterface<ColorCase> {};

// Red 5, green 4, blue 2, yellow 2, orange 1, purple 1: ties keep the colour order.
TEST_P(SpinnerColorTest, TheSpinnerTakesTheMostNumerousColoursNoOtherSpinnerHolds) {
    const ColorCase& row = GetParam();
    Load({"r r r r r", "g g g g b", "b y y o p", "S M # # #"});
    Spinner& spinner = row.mega ? SpinnerAt<MegaSpinner>(1, 0) : SpinnerAt(0, 0);
    SpinnerControllerComponent& controller = *board->SpinnerController();
    for (ItemType kind : row.claimedByOthers)
        controller.AddItemColorToSelect(kind);
    for (ItemType kind : row.swipedOnto)
        spinner.AddPieceColorToSelect(kind);
    controller.GetPieceColorsToSelect(spinner);
    EXPECT_EQ(spinner.SelectedPieceColors(), row.expected);
    for (ItemType kind : row.expected)
        EXPECT_TRUE(controller.IsClaimed(kind));
}

const std::vector<ItemType> AllColors = {Blue, Green, Orange, Purple, Red, Yellow};

INSTANTIATE_TEST_SUITE_P(
    Choices, SpinnerColorTest,
    ::testing::Values(ColorCase{"Alone", false, {}, {}, {Red}},
                      ColorCase{"SwipedOntoYellow", false, {Yellow}, {}, {Yellow}},
                      ColorCase{"MegaAlone", true, {}, {}, {Red, Green}},
                      ColorCase{"MegaSwipedOntoRed", true, {Red}, {}, {Red, Green}},
                      ColorCase{"RedHeld", false, {}, {Red}, {Green}},
                      ColorCase{"MegaRedHeld", true, {}, {Red}, {Green, Blue}},
                      ColorCase{"AllButPurpleHeld", false, {}, {Red, Green, Blue, Yellow, Orange},
                                {Purple}},
                      ColorCase{"AllHeld", false, {}, AllColors, {Red}},
                      ColorCase{"MegaAllHeld", true, {}, AllColors, {Red}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpinnerTest, TwoSpinnersGoingOffTogetherTakeDifferentColoursAndFreeThemOnCompletion) {
    Load({"r r r r r", "g g g g b", "b y y o p", "S S # # #"});
    Spinner& first = SpinnerAt(0, 0);
    Spinner& second = SpinnerAt(1, 0);
    SpinnerRecord record;
    SetOff(first);
    SetOff(second);
    EXPECT_EQ(first.SelectedPieceColors(), std::vector<ItemType>{Red});
    EXPECT_EQ(second.SelectedPieceColors(), std::vector<ItemType>{Green});
    ASSERT_TRUE(StepUntilStill(*board, 900));
    // Counted as they go: the board left without a move is dealt anew afterwards.
    EXPECT_EQ(record.destroyedByKind[Red], 5);
    EXPECT_EQ(record.destroyedByKind[Green], 4);
    EXPECT_FALSE(board->SpinnerController()->IsClaimed(Red));
    EXPECT_FALSE(board->SpinnerController()->IsClaimed(Green));
}

// --- Beams and energised pieces --------------------------------------------------------------

// The spinner's red pieces are energised one beam at a time, each beam arriving well within
// a second, shrug off another tool's hits and break together when it completes.
TEST_F(SpinnerTest, ItsPiecesAreEnergisedTakeOnlyItsHitAndBreakTogether) {
    Load({"r g r g r", "g r b r g", "r g r B r", "b b S b b"});
    Spinner& spinner = SpinnerAt(2, 0);
    Tool& bomb = *At(3, 1).GetTopDown<Tool>();
    SpinnerRecord record;
    SetOff(spinner);
    ASSERT_EQ(spinner.SelectedPieceColors(), std::vector<ItemType>{Red});

    ASSERT_GE(engine.StepUntil([&] { return record.beams > 0; }, 100, FrameSeconds), 0);
    const int framesToArrival = engine.StepUntil(
        [&] { return !spinner.DetonatePieces().empty(); }, 100, FrameSeconds);
    ASSERT_GE(framesToArrival, 0);
    EXPECT_LT(framesToArrival * FrameSeconds, 0.5f);

    // Every red waits for the spinner; the bomb's hits leave them be.
    ASSERT_GE(engine.StepUntil([&] { return spinner.DetonatePieces().size() == 8; }, 100,
                               FrameSeconds),
              0);
    std::vector<engine::Ref<Piece>> energised = spinner.DetonatePieces();
    for (const engine::Ref<Piece>& piece : energised) {
        ASSERT_TRUE(piece->CurrentStateIs<StatePieceEnergized>());
        ToolHits::HitTile(At(piece->xIndex, piece->yIndex), &bomb);
    }
    EXPECT_TRUE(record.hitsByItem.empty());

    ASSERT_TRUE(StepUntilStill(*board, 900));
    EXPECT_EQ(record.beams, 8);
    EXPECT_EQ(PiecesOf(Red), 0);
    for (const engine::Ref<Piece>& piece : energised)
        EXPECT_EQ(record.hitsByItem[piece.Get()], 1);
}

// Pieces of its colour put on the board while it still sends get their beams too.
TEST_F(SpinnerTest, APieceEnteringTheBoardInASpinnersColourGetsABeamToo) {
    Load({"r b r b r", "g b b b g", "b b S b b"});
    Spinner& spinner = SpinnerAt(2, 0);
    spinner.AddPieceColorToSelect(Green);
    SpinnerRecord record;
    SetOff(spinner);
    engine.StepFrames(2, FrameSeconds);
    for (int x : {0, 2}) {
        DestroyItem(*At(x, 2).GetTopDown());
        EventManager::CreateItem(Green, x, 2, false, nullptr, 0);
    }
    ASSERT_TRUE(StepUntilStill(*board, 900));
    EXPECT_EQ(record.beams, 4);
    EXPECT_EQ(PiecesOf(Green), 0);
}

// A beam whose tool cannot be made leaves its piece, which comes to rest again.
TEST_F(SpinnerTest, ABeamThatCanMakeNoToolLeavesThePieceInPlace) {
    Load(Checkered());
    Spinner& spinner = SpinnerAt(2, 0);
    spinner.secondaryToolType = ItemType::Statue;
    SetOff(spinner);
    ASSERT_TRUE(StepUntilStill(*board, 900));
    EXPECT_EQ(PiecesOf(Red), 8);
}

// --- Tools made by a spinner ------------------------------------------------------------------

TEST_F(SpinnerTest, RocketsMadeByASpinnerFireTopRowFirstAndLeftToRight) {
    Load(Checkered());
    Spinner& spinner = SpinnerAt(2, 0);
    spinner.secondaryToolType = ItemType::Rocket;
    SpinnerRecord record;
    SetOff(spinner);
    ASSERT_TRUE(StepUntilStill(*board, 1500));
    const std::vector<Cell> expected = {{0, 3}, {2, 3}, {4, 3}, {1, 2}, {3, 2},
                                        {0, 1}, {2, 1}, {4, 1}, {2, 0}};
    EXPECT_EQ(record.rocketsStarted, expected);
    EXPECT_EQ(Grid().ToolCount(), 0);
    for (const Tile* tile : Grid().TileIterate())
        EXPECT_FALSE(tile->IsLocked());
}

TEST_F(SpinnerTest, FiveRocketsOfOneSpinnerWaitFourFramesApart) {
    std::vector<int> frames;
    for (int order = 0; order < 5; ++order)
        frames.push_back(StateToolWaitingSpinnerDetonation::RocketDelayInFrames(order, 5));
    EXPECT_EQ(frames, (std::vector<int>{0, 4, 8, 12, 16}));
    EXPECT_EQ(StateToolWaitingSpinnerDetonation::RocketDelayInFrames(-1, 5), 0);
    EXPECT_EQ(StateToolWaitingSpinnerDetonation::RocketDelayInFrames(3, 0), 0);
}

// Its bombs blast on the first completion and again, a second later, on the second; each
// wave counts as one tool, so the crate in reach of many bombs takes one hit from each.
TEST_F(SpinnerTest, AMegaSpinnersBombsBlastTwiceASecondApart) {
    Load({"r g r g r", "g b C b g", "b b M b b"});
    const Item& crate = RequireMidAt(2, 1);
    auto& mega = SpinnerAt<MegaSpinner>(2, 0);
    mega.secondaryToolType = ItemType::Bomb;
    SpinnerRecord record;
    SetOff(mega);
    ASSERT_EQ(mega.SelectedPieceColors(), (std::vector<ItemType>{Blue, Green}));
    const int firstWave = engine.StepUntil([&] { return !record.blastsByTool.empty(); }, 600,
                                           FrameSeconds);
    ASSERT_GE(firstWave, 0);
    const std::size_t bombs = record.blastsByTool.size();
    const int secondWave = engine.StepUntil(
        [&] {
            for (const auto& [bomb, blasts] : record.blastsByTool)
                if (blasts > 1)
                    return true;
            return false;
        },
        600, FrameSeconds);
    EXPECT_NEAR(secondWave * FrameSeconds, MegaSpinner::DelayBetweenDetonationInSeconds, 0.1f);
    ASSERT_TRUE(StepUntilStill(*board, 1500));
    EXPECT_EQ(bombs, 11u);
    EXPECT_EQ(record.hitsByItem[&crate], 2);
    for (const auto& [bomb, blasts] : record.blastsByTool)
        EXPECT_EQ(blasts, 2);
    EXPECT_EQ(Grid().ToolCount(), 0);
}

// --- The closing run's spinner --------------------------------------------------------------

// From the move counter, the closing run's spinner takes a piece, makes the tool wait and takes
// the next piece a beat later, each piece turning into a bomb or a rocket; when it goes, the
// tool and the tools it made go off together.
TEST_F(SpinnerTest, TheClosingRunsSpinnerTakesItsTargetsInOrderAndSetsThemOffWhenItGoes) {
    Load(Checkered());
    engine::GameObject& counter = engine::GameObject::Create("Move Count");
    counter.SetTag(std::string(StateSpinnerLevelEndDetonation::MoveCountPanelTag));
    counter.transform().SetPosition(engine::Vector3(7.0f, 12.0f, 0.0f));
    Item& firstPiece = *At(0, 3).GetTopDown();
    Spinner& waiting = SpinnerAt(2, 0);
    Item& secondPiece = *At(4, 3).GetTopDown();
    auto* spinner = dynamic_cast<Spinner*>(Items().CreateItem(ItemType::Spinner));
    ASSERT_NE(spinner, nullptr);
    SpinnerRecord record;
    const int movesBefore = board->LevelManager()->MoveCount();

    spinner->LevelEndDetonation({&firstPiece, &waiting, &secondPiece});
    EXPECT_EQ(spinner->transform().position(), counter.transform().position());
    EXPECT_EQ(record.beams, 1);
    const int nextBeat = engine.StepUntil([&] { return record.beams == 2; }, 50, FrameSeconds);
    EXPECT_NEAR(nextBeat * FrameSeconds, Spinner::WaitBetweenEnergiesOnLevelEndInSeconds,
                FrameSeconds);
    EXPECT_TRUE(waiting.CurrentStateIs<StateToolWaitingSpinnerDetonation>());
    EXPECT_EQ(board->LevelManager()->MoveCount(), movesBefore - 2) << "a move for each piece";

    ASSERT_TRUE(StepUntilStill(*board, 900));
    EXPECT_EQ(record.rocketsStarted.size() + record.destroyedByKind[ItemType::Bomb], 2u)
        << "both pieces became bombs or rockets and went off";
    EXPECT_EQ(record.destroyedByKind[ItemType::Spinner], 2) << "the waiting spinner went too";
    EXPECT_EQ(Grid().ToolCount(), 0);
}

// --- Pooled spinners -------------------------------------------------------------------------

// A spinner follows entering pieces through one subscription while it goes off, and none
// once it is done, however often it is reused from its pool.
TEST_F(SpinnerTest, ASpinnerReusedFromItsPoolListensForEnteringPiecesOnce) {
    Load({"r g r g r", "g r b r g", "r g r g r", "b b b b b"});
    const std::size_t listening = EventManager::OnItemEnteredBoard.HandlerCount();
    const Spinner* first = nullptr;
    for (int use = 0; use < 3; ++use) {
        if (Item* held = At(2, 0).GetTopDown())
            DestroyItem(*held);
        EventManager::CreateItem(ItemType::Spinner, 2, 0, false, nullptr, 0);
        ASSERT_TRUE(StepUntilStill(*board, 600));
        Spinner& spinner = SpinnerAt(2, 0);
        if (!first)
            first = &spinner;
        EXPECT_EQ(&spinner, first) << "use " << use << " took another spinner from the pool";
        SetOff(spinner);
        engine.StepFrames(5, FrameSeconds);
        EXPECT_EQ(EventManager::OnItemEnteredBoard.HandlerCount(), listening + 1) << use;
        ASSERT_TRUE(StepUntilStill(*board, 900));
        EXPECT_EQ(EventManager::OnItemEnteredBoard.HandlerCount(), listening) << use;
    }
}

}  // namespace
}  // namespace glimvale
