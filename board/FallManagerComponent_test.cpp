#include "board/FallManagerComponent.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "board/BoardEventLog.h"
#include "board/FallMotion.h"
#include "board/testing/BoardSceneTest.h"
#include "core/events/EventManager.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Transform.h"

namespace glimvale::testing {
namespace {

using ::testing::ElementsAre;

// Runs an action once, at the first raise of one of two item events.
class OnceOnItemEvent {
public:
    enum class When { ItemStartedMoving, ItemArrivedDestination };

    OnceOnItemEvent(When when, std::function<void()> action)
        : _when(when), _action(std::move(action)) {
        EventManager::OnItemStartedMoving.Subscribe(this, &OnceOnItemEvent::Moving);
        EventManager::OnItemArrivedDestination.Subscribe(this, &OnceOnItemEvent::Arrived);
    }
    ~OnceOnItemEvent() {
        EventManager::OnItemStartedMoving.Unsubscribe(this, &OnceOnItemEvent::Moving);
        EventManager::OnItemArrivedDestination.Unsubscribe(this, &OnceOnItemEvent::Arrived);
    }

private:
    void Moving(const ItemStartedMovingEventArgs&) { RunOn(When::ItemStartedMoving); }
    void Arrived(const ItemArrivedDestinationEventArgs&) { RunOn(When::ItemArrivedDestination); }
    void RunOn(When when) {
        if (when != _when)
            return;
        if (auto action = std::exchange(_action, nullptr))
            action();
    }

    When _when;
    std::function<void()> _action;
};

class FallManagerTest : public BoardSceneTest {
protected:
    FallManagerTest() : BoardSceneTest(TemplatesMadeInCode, 7) {}

protected:
    void RequestDrop() { Falling().StartDropRoutineOrIncrementDropCounter(); }
    int Raised(const std::string& name) const {
        const auto names = log.Names();
        return static_cast<int>(std::count(names.begin(), names.end(), name));
    }
    static engine::Vector2Int CellOf(const Item& item) { return {item.xIndex, item.yIndex}; }

    BoardEventLog log;
};

TEST_F(FallManagerTest, FallersOfAColumnLeaveThreeHundredthsApartAndEachColumnStartsAtZero) {
    LoadBoard(R"(
        b b
        g g
        r r
        - -
        - -)");
    std::vector<std::vector<Item*>> columns;
    for (int x = 0; x < 2; ++x)
        columns.push_back({&RequireMidAt(x, 2), &RequireMidAt(x, 3), &RequireMidAt(x, 4)});

    RequestDrop();

    for (const auto& column : columns) {
        std::vector<float> waits;
        for (const Item* item : column)
            waits.push_back(item->fallMotion->CurrentWaitBeforeFallInSeconds());
        EXPECT_THAT(waits, ElementsAre(0.0f, FallManagerComponent::FallDelayBetweenRows,
                                       2 * FallManagerComponent::FallDelayBetweenRows));
    }
    ASSERT_GT(StepUntilStill(), 0);
    for (int x = 0; x < 2; ++x) {
        EXPECT_EQ(MidAt(x, 0), columns[static_cast<size_t>(x)][0]);
        EXPECT_EQ(MidAt(x, 1), columns[static_cast<size_t>(x)][1]);
        EXPECT_EQ(MidAt(x, 2), columns[static_cast<size_t>(x)][2]);
    }
}

struct SlideCase {
    const char* name;
    const char* picture;
    engine::Vector2Int landing;
    bool slides;
};

class FallManagerSlideTest : public FallManagerTest,
                             public ::testing::WithParamInterface<SlideCase> {};

// The piece at (1, 2) stands on a statue; the cells beside the statue are not reachable from
// straight above, so only a slide fills them.
TEST_P(FallManagerSlideTest, APieceThatCannotFallStraightSlidesRightElseLeft) {
    LoadBoard(GetParam().picture);
    Item& piece = RequireMidAt(1, 2);

    RequestDrop();

    EXPECT_EQ(piece.FellDiagonal(), GetParam().slides);
    if (GetParam().slides) {
        // A slider claims every tile of its way: the tile it is heading for and the last.
        const engine::Vector2Int target = GetParam().landing;
        EXPECT_TRUE(At(target.x, 1).IsReservedAsFallDestination());
        EXPECT_TRUE(At(target.x, 0).IsReservedAsFallDestination());
        EXPECT_FALSE(At(1, 2).IsReservedAsFallDestination());
        // Met again in the next column in the same pass, it keeps its path.
        EXPECT_EQ(piece.fallMotion->PeekNextTile(), &At(target.x, 0));
    } else {
        EXPECT_TRUE(At(1, 2).IsReservedAsFallDestination()) << "a piece that stays claims its tile";
    }
    ASSERT_GT(StepUntilStill(), 0);
    EXPECT_EQ(CellOf(piece), GetParam().landing);
    EXPECT_EQ(MidAt(GetParam().landing.x, GetParam().landing.y), &piece);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FallManagerSlideTest,
    ::testing::Values(SlideCase{"BelowRightFirst", "# b #/- # -/- - -", {2, 0}, true},
                      SlideCase{"BelowLeftWhenRightIsTaken", "# b #/- # #/- - -", {0, 0}, true},
                      SlideCase{"NowhereToGo", "# b #/# # #/- - -", {1, 2}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FallManagerTest, APieceThatFellStraightDoesNotSlideInTheSamePath) {
    // Down the middle column, (2, 1) could be filled by a slide from (1, 2) only.
    LoadBoard(R"(
        # b #
        - - -
        - - -
        - # -
        - - -)");
    Item& piece = RequireMidAt(1, 4);

    RequestDrop();

    // The wait-0 faller has already entered the first tile of its path.
    EXPECT_FALSE(piece.FellDiagonal());
    EXPECT_EQ(CellOf(piece), (engine::Vector2Int{1, 3}));
    EXPECT_EQ(piece.fallMotion->RemainingPathLength(), 1u);
    EXPECT_EQ(piece.fallMotion->PeekNextTile(), &At(1, 2));
    EXPECT_TRUE(At(1, 2).IsReservedAsFallDestination());
    EXPECT_FALSE(At(2, 1).IsReservedAsFallDestination());
}

TEST_F(FallManagerTest, AStraightFallClaimsItsLastTileOnlyAndEveryPassStartsFromTheItems) {
    LoadBoard(R"(
        b - #
        - - r
        - - #
        - - -)");
    At(1, 3).ReserveAsFallDestination();  // left over, with no item to claim it

    RequestDrop();

    EXPECT_TRUE(At(0, 0).IsReservedAsFallDestination());
    EXPECT_FALSE(At(0, 1).IsReservedAsFallDestination());
    EXPECT_FALSE(At(0, 2).IsReservedAsFallDestination()) << "the tile the faller is heading for";
    EXPECT_FALSE(At(0, 3).IsReservedAsFallDestination()) << "the tile it left";
    EXPECT_FALSE(At(1, 3).IsReservedAsFallDestination());
    // The red piece on the statue cannot slide left: that cell is filled from above.
    EXPECT_TRUE(At(2, 2).IsReservedAsFallDestination());
    EXPECT_FALSE(At(2, 1).IsReservedAsFallDestination()) << "only fallable items claim a tile";
    EXPECT_FALSE(RequireMidAt(2, 2).Moving());
}

TEST_F(FallManagerTest, AtMostThreeWaitingDropsAreReplayedOneAFrameAfterTheLanding) {
    LoadBoard(R"(
        b -
        - -
        - -
        - -
        g -
        # -)");
    log.Start();
    RequestDrop();
    for (int request = 0; request < 4; ++request)
        RequestDrop();
    EXPECT_EQ(Falling().DropCounter(), FallManagerComponent::MaxDropCounter);
    EXPECT_EQ(Raised("FallTriggered"), 5) << "every request while dropping still raises it";

    // When the piece lands, the green piece loses its footing: the first replayed drop plans its
    // fall in that very frame.
    Item& green = RequireMidAt(0, 1);
    OnceOnItemEvent removeStatue(OnceOnItemEvent::When::ItemArrivedDestination, [this] {
        Item& statue = RequireMidAt(0, 0);
        At(0, 0).RemoveItem(&statue);
        statue.gameObject().SetActive(false);
    });

    // The counter after each frame, -1 once the chain has ended.
    int previous = Falling().DropCounter();
    std::vector<int> changes;
    bool greenPlannedInTheLandingFrame = false;
    for (int frame = 0; frame < 300 && Falling().IsDropping(); ++frame) {
        engine.Step(FrameSeconds);
        const int counter = Falling().IsDropping() ? Falling().DropCounter() : -1;
        if (counter == previous)
            continue;
        if (changes.empty())
            greenPlannedInTheLandingFrame = green.Moving();
        changes.push_back(previous = counter);
    }
    // Three replays one after the other; the green piece's fall keeps the first one going.
    EXPECT_THAT(changes, ElementsAre(2, 1, 0, -1));
    EXPECT_TRUE(greenPlannedInTheLandingFrame);
    EXPECT_EQ(MidAt(0, 0), &green);
    EXPECT_EQ(Raised("FallTriggered"), 5) << "replays raise nothing";
}

TEST_F(FallManagerTest, RequestsWhileAShuffleMovesPiecesAreDroppedAndARunningDropGoesOn) {
    LoadBoard(R"(
        b
        -
        -)");
    Item& piece = RequireMidAt(0, 2);
    log.Start();
    EventManager::ShuffleMovementStarted();
    RequestDrop();
    EXPECT_FALSE(Falling().IsDropping());
    EXPECT_EQ(Raised("FallTriggered"), 0);
    EventManager::ShuffleMovementEnded();

    RequestDrop();
    EventManager::ShuffleMovementStarted();
    RequestDrop();
    EXPECT_EQ(Falling().DropCounter(), 0) << "not even counted";
    ASSERT_GT(StepUntilStill(), 0);
    EXPECT_EQ(MidAt(0, 0), &piece);
    EXPECT_EQ(Raised("FallTriggered"), 1);
}

TEST_F(FallManagerTest, NothingDropsBeforeTheBoardStateMachineHasAState) {
    // A falling component with no board yet.
    auto& lone = engine::GameObject::Create("Lone").AddComponent<FallManagerComponent>();
    log.Start();
    lone.StartDropRoutineOrIncrementDropCounter();
    EXPECT_FALSE(lone.IsDropping());

    // While the level loads, its pieces enter the board above a gap without a drop.
    LoadBoard(R"(
        b
        g
        -)");
    EXPECT_THAT(log.Names(), ::testing::Not(::testing::Contains("FallTriggered")));
    EXPECT_FALSE(Falling().IsDropping());
    EXPECT_NE(MidAt(0, 2), nullptr);
    EXPECT_EQ(MidAt(0, 0), nullptr);
}

struct SetUpRequestCase {
    const char* name;
    // Where the second request comes from while the first one sets its drop up.
    enum class From { FallTriggered, FirstPlanningPass } from;
};

class FallManagerSetUpTest : public FallManagerTest,
                             public ::testing::WithParamInterface<SetUpRequestCase> {
public:
    void FallTriggeredEventHandler(const EventArgsBase&) {
        if (std::exchange(_requestOnFallTriggered, false))
            RequestDrop();
    }

protected:
    bool _requestOnFallTriggered = false;
};

TEST_P(FallManagerSetUpTest, ARequestMadeWhileADropIsSetUpIsCountedNotASecondChain) {
    LoadBoard(R"(
        b
        -
        -)");
    log.Start();
    _requestOnFallTriggered = GetParam().from == SetUpRequestCase::From::FallTriggered;
    EventManager::OnFallTriggered.Subscribe(this, &FallManagerSetUpTest::FallTriggeredEventHandler);
    OnceOnItemEvent onMoving(OnceOnItemEvent::When::ItemStartedMoving, [this] {
        if (GetParam().from == SetUpRequestCase::From::FirstPlanningPass)
            RequestDrop();
    });

    RequestDrop();
    EventManager::OnFallTriggered.Unsubscribe(this,
                                              &FallManagerSetUpTest::FallTriggeredEventHandler);

    EXPECT_EQ(Falling().DropCounter(), 1);
    EXPECT_EQ(Raised("FallTriggered"), 2);
    ASSERT_GT(StepUntilStill(), 0);
    EXPECT_FALSE(Falling().IsDropping());
    EXPECT_EQ(Falling().DropCounter(), 0);
    EXPECT_EQ(Raised("FallTriggered"), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FallManagerSetUpTest,
    ::testing::Values(SetUpRequestCase{"FromFallTriggered", SetUpRequestCase::From::FallTriggered},
                      SetUpRequestCase{"FromTheFirstPlanningPass",
                                       SetUpRequestCase::From::FirstPlanningPass}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FallManagerTest, AFallerWhoseWayIsTakenStopsAtTheTileItIsHeadingForAndGoesOnLater) {
    LoadBoard(R"(
        b
        -
        -
        -
        -)");
    Item& piece = RequireMidAt(0, 4);
    RequestDrop();
    ASSERT_EQ(CellOf(piece), (engine::Vector2Int{0, 3}));
    At(0, 2).LockTile();

    ASSERT_GT(engine.StepUntil([&] { return !Falling().IsDropping(); }, 200, FrameSeconds), 0);
    EXPECT_EQ(CellOf(piece), (engine::Vector2Int{0, 3}));
    EXPECT_FLOAT_EQ(piece.transform().position().y, 3.0f);

    At(0, 2).ReleaseLock();  // TileLockReleased asks for a drop
    EXPECT_TRUE(Falling().IsDropping());
    ASSERT_GT(StepUntilStill(), 0);
    EXPECT_EQ(MidAt(0, 0), &piece);
}

// The piece at (1, 2) falls onto (1, 1) and only then finds its slide below-left, under the
// statue at (0, 1); the piece above it follows into (1, 1). The statue going while the slide
// is under way opens the target to the piece above it in column 0, planned first.
TEST_F(FallManagerTest, ASlideUnderWayKeepsItsTargetFromAStraightFallerOfThatColumn) {
    LoadBoard(R"(
        - b #
        b b #
        # - #
        - # #)");
    Item& slider = RequireMidAt(1, 2);
    Item& follower = RequireMidAt(1, 3);
    Item& statue = RequireMidAt(0, 1);
    RequestDrop();
    engine.StepFrames(1, FrameSeconds);
    ASSERT_TRUE(slider.FellDiagonal());
    ASSERT_EQ(slider.fallMotion->PeekNextTile(), &At(0, 0));
    ASSERT_GT(slider.transform().position().y, 1.0f) << "still falling into (1, 1)";

    DestroyItem(statue);
    engine.StepFrames(1, FrameSeconds);
    EXPECT_TRUE(At(0, 0).IsReservedAsFallDestination());

    ASSERT_GT(StepUntilStill(), 0);
    EXPECT_EQ(MidAt(0, 0), &slider);
    EXPECT_EQ(MidAt(1, 1), &follower);
    for (Tile* tile : Grid().GetAllInsideBorderTiles())
        EXPECT_TRUE(tile->MidgroundQueueIsEmpty())
            << "tile (" << tile->xIndex << ", " << tile->yIndex << ")";
}

TEST_F(FallManagerTest, AFlightLocksItsTargetTileUntilItEnds) {
    LoadBoard(R"(
        b
        -)");
    log.Start();
    EventManager::ItemStartedFlying(0, 0);
    EXPECT_TRUE(At(0, 0).IsLocked());
    EventManager::ItemStartedFlying(5, 5);  // outside the grid: nothing to lock

    EventManager::ItemEndedFlying(0, 0);
    EXPECT_FALSE(At(0, 0).IsLocked());
    EXPECT_EQ(Raised("FallTriggered"), 1) << "the freed tile asks for a drop";
    EventManager::ItemEndedFlying(5, 5);
}

TEST_F(FallManagerTest, ADisabledComponentEndsItsChainAndStartsAfreshWhenEnabled) {
    LoadBoard(R"(
        b
        -
        -)");
    RequestDrop();
    RequestDrop();
    Falling().SetEnabled(false);
    EXPECT_FALSE(Falling().IsDropping());
    EXPECT_EQ(Falling().DropCounter(), 0);

    Falling().SetEnabled(true);
    RequestDrop();
    EXPECT_TRUE(Falling().IsDropping()) << "a stopped chain does not swallow later requests";
    ASSERT_GT(StepUntilStill(), 0);
    EXPECT_NE(MidAt(0, 0), nullptr);
}

// Every shipped kind that falls may also slide: a hole under a blocker that does not fall, with
// such items on both sides, would otherwise stay empty until one of them is taken.
// A column whose plan changed nothing is planned again only once something it reads changes.
// Column 0's piece keeps one drop running over the frames of each case; the piece at (2, 4)
// waits at rest until its way opens and must then leave within that same drop, as it would if
// every column were planned every frame.
class FallManagerReplanTest;
struct ReplanCase {
    const char* name;
    const char* picture;
    std::function<void(FallManagerReplanTest&)> before;  // ahead of the drop
    std::function<void(FallManagerReplanTest&)> open;    // while the drop runs
    engine::Vector2Int landing;
};

class FallManagerReplanTest : public FallManagerTest,
                              public ::testing::WithParamInterface<ReplanCase> {
public:
    // The fixture's helpers, for the cases.
    Tile& Cell(int x, int y) { return At(x, y); }
    void Destroy(int x, int y) { DestroyItem(RequireMidAt(x, y)); }
};

TEST_P(FallManagerReplanTest, APieceAtRestLeavesInTheDropThatOpensItsWay) {
    LoadBoard(GetParam().picture);
    Item& keeper = RequireMidAt(0, 4);
    Item& waiting = RequireMidAt(2, 4);
    GetParam().before(*this);
    RequestDrop();
    engine.StepFrames(3, FrameSeconds);
    ASSERT_TRUE(waiting.CurrentStateIs<StateItemStill>());

    GetParam().open(*this);
    engine.StepFrames(2, FrameSeconds);

    EXPECT_TRUE(keeper.CurrentStateIs<StateItemFalling>()) << "the first drop still runs";
    EXPECT_TRUE(waiting.CurrentStateIs<StateItemFalling>());
    ASSERT_GT(StepUntilStill(), 0);
    EXPECT_EQ(CellOf(waiting), GetParam().landing);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FallManagerReplanTest,
    ::testing::Values(
        ReplanCase{"ALockBelowReleased", "b - b/- - -/- - -/- - -/- - -",
                   [](FallManagerReplanTest& test) { test.Cell(2, 3).LockTile(); },
                   [](FallManagerReplanTest& test) { test.Cell(2, 3).ReleaseLock(); },
                   {2, 0}},
        // Its only way is a slide below-left, into the cell of a statue in the next column.
        ReplanCase{"ABlockerBesideGone", "b # b/- # #/- - #/- - #/- - #",
                   [](FallManagerReplanTest&) {}, [](FallManagerReplanTest& test) { test.Destroy(1, 3); },
                   {1, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FallManagerShippedTest, EveryFallingKindSlidesIntoAHoleUnderABlocker) {
    for (const char* kind : {"NeutralBalloon", "YellowBalloon", "HalfApple", "GoldCoin"}) {
        SCOPED_TRACE(kind);
        BoardScene scene;
        scene.LoadBoard(MakeLevel({"K M K", "r - r"}, {{"K", Cell("Fillable", kind)},
                                                       {"M", Cell("Fillable", "Mushroom")}}));
        Item& left = scene.RequireMidAt(0, 1);

        scene.Falling().StartDropRoutineOrIncrementDropCounter();
        ASSERT_GT(scene.StepUntilStill(), 0);

        EXPECT_EQ(scene.MidAt(1, 0), &left) << "the left one slides below-right";
    }
}

TEST_F(FallManagerTest, AShippedLevelFallsAndRefillsWhenItsRedPiecesAreTaken) {
    LoadBoard(engine::Resources::Load<LevelFormat>("Levels/Level 1"));
    std::vector<Item*> red;
    for (Tile* tile : Grid().GetAllInsideBorderTiles())
        if (Item* item = tile->GetItemAtOrder(Constants::ItemOrder::Mid);
            item && item->itemType == Constants::ItemType::RedPiece)
            red.push_back(item);
    ASSERT_FALSE(red.empty());

    for (Item* piece : red)
        DestroyItem(*piece);
    EXPECT_TRUE(Falling().IsDropping());
    ASSERT_GT(StepUntilStill(), 0);

    for (Tile* tile : Grid().GetAllInsideBorderTiles()) {
        SCOPED_TRACE(::testing::Message()
                     << "tile (" << tile->xIndex << ", " << tile->yIndex << ")");
        const Item* item = tile->GetItemAtOrder(Constants::ItemOrder::Mid);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->CurrentStateIs<StateItemStill>());
        EXPECT_EQ(CellOf(*item), (engine::Vector2Int{tile->xIndex, tile->yIndex}));
        EXPECT_EQ(item->transform().position(), tile->transform().position());
        EXPECT_FALSE(tile->IsLocked());
    }
}

}  // namespace
}  // namespace glimvale::testing
