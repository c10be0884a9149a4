// Break and damage actions on a board made of templates in code: placing items on break,
// spreading on break, sending task items per hit, and shrinking a stretched container.
#include "items/effects/ItemActions.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "board/ItemHandlerComponent.h"
#include "board/testing/BoardSceneTest.h"
#include "core/events/EventManager.h"
#include "items/blockers/Blocker.h"
#include "items/blockers/ContainerBlocker.h"
#include "items/effects/ItemEffects.h"
#include "items/states/BasicItemStates.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider2D.h"
#include "platform/presentation/SpriteRenderer.h"
#include "tools/Spinner.h"
#include "tools/ToolHits.h"
#include "tools/ToolKinds.h"

namespace glimvale {
namespace {

using Constants::ItemOrder;
using Constants::ItemType;

class ItemActionsTest : public testing::BoardSceneTest {
protected:
    ItemActionsTest() : BoardSceneTest(TemplatesMadeInCode) {
        AddTemplate<Blocker>(ItemType::HalfApple);
        AddTemplate<Blocker>(ItemType::MushroomHat, 1, ItemOrder::Fore);
        EventManager::OnItemCreated.Subscribe(this, &ItemActionsTest::Created);
    }
    ~ItemActionsTest() override {
        EventManager::OnItemCreated.Unsubscribe(this, &ItemActionsTest::Created);
    }

    // A breaker that places `count` items of `placed` when it breaks.
    PlaceOnBreakAction& AddPlacingTemplate(ItemType kind, ItemType placed, int count,
                                           bool topHalf = false) {
        auto& action = AddTemplate<Blocker>(kind).gameObject().AddComponent<PlaceOnBreakAction>();
        action.placedItemType = placed;
        action.count = count;
        action.placeOnTopHalf = topHalf;
        return action;
    }

    // The cells holding an item of the kind on its layer.
    std::set<std::pair<int, int>> CellsWith(ItemType kind, ItemOrder layer) const {
        std::set<std::pair<int, int>> cells;
        for (const Tile* tile : Grid().TileIterate())
            if (const Item* item = tile->GetItemAtOrder(layer); item && item->itemType == kind)
                cells.emplace(tile->xIndex, tile->yIndex);
        return cells;
    }
    int CreatedOf(ItemType kind) const {
        int count = 0;
        for (ItemType created : _created)
            count += created == kind ? 1 : 0;
        return count;
    }

private:
    void Created(const ItemCreatedEventArgs& args) {
        if (const Item* item = args.item.Get())
            _created.push_back(item->itemType);
    }
    std::vector<ItemType> _created;
};

// --- Place on break ---------------------------------------------------------------------------

// One piece in the top half: the bottom-half pieces join the candidates, and the three placed
// items land on three of those four tiles, never on a statue.
TEST_F(ItemActionsTest, PlacingOnTheTopHalfDrawsFromTheBottomHalfWhenItRunsShort) {
    AddPlacingTemplate(ItemType::Apple, ItemType::HalfApple, 3, true);
    LoadBoard(testing::MakeLevel({"# r #", "# # #", "b b b", "A # #"},
                                 {{"A", testing::Cell("Fillable", "Apple")}}));
    ASSERT_TRUE(StepUntilStill(*board, 600));
    RequireMidAt(0, 0).Break();
    ASSERT_TRUE(StepUntilStill(*board, 600));
    const auto placed = CellsWith(ItemType::HalfApple, ItemOrder::Mid);
    EXPECT_EQ(placed.size(), 3u);
    const std::set<std::pair<int, int>> candidates{{1, 3}, {0, 1}, {1, 1}, {2, 1}};
    for (const auto& cell : placed)
        EXPECT_TRUE(candidates.contains(cell)) << cell.first << ", " << cell.second;
}

TEST_F(ItemActionsTest, WithFewerCandidatesThanItsCountFewerItemsArePlaced) {
    AddPlacingTemplate(ItemType::Apple, ItemType::HalfApple, 5);
    LoadBoard(testing::MakeLevel({"# r #", "A # b"}, {{"A", testing::Cell("Fillable", "Apple")}}));
    ASSERT_TRUE(StepUntilStill(*board, 600));
    RequireMidAt(0, 0).Break();
    ASSERT_TRUE(StepUntilStill(*board, 600));
    EXPECT_EQ(CellsWith(ItemType::HalfApple, ItemOrder::Mid),
              (std::set<std::pair<int, int>>{{1, 1}, {2, 0}}));
    EXPECT_EQ(CreatedOf(ItemType::HalfApple), 2);
}

// A piece tile stands both among the piece tiles and among the tiles free on the placed kind's
// layer, and a second breaker in the same frame finds it bound for: it gets one item.
TEST_F(ItemActionsTest, PlacingNeverPutsTwoItemsOnOneTile) {
    AddPlacingTemplate(ItemType::Apple, ItemType::HalfApple, 3);
    LoadBoard(testing::MakeLevel({"A r A"}, {{"A", testing::Cell("Fillable", "Apple")}}));
    ASSERT_TRUE(StepUntilStill(*board, 600));
    RequireMidAt(0, 0).Break();
    RequireMidAt(2, 0).Break();
    ASSERT_TRUE(StepUntilStill(*board, 600));
    EXPECT_EQ(CellsWith(ItemType::HalfApple, ItemOrder::Mid),
              (std::set<std::pair<int, int>>{{1, 0}}));
    EXPECT_EQ(CreatedOf(ItemType::HalfApple), 1);
}

// The piece on a tile an item flies to waits for the flight; one landing under or over it
// leaves it there, at rest again.
TEST_F(ItemActionsTest, APieceThatAnItemLandsBesideOnAnotherLayerRestsAgain) {
    AddTemplate<Blocker>(ItemType::Grass, 1, ItemOrder::Back);
    AddPlacingTemplate(ItemType::FlowerPot, ItemType::Grass, 1);
    LoadBoard(testing::MakeLevel({"F r"}, {{"F", testing::Cell("Fillable", "FlowerPot")}}));
    ASSERT_TRUE(StepUntilStill(*board, 600));
    const Item& piece = RequireMidAt(1, 0);
    RequireMidAt(0, 0).Break();
    ASSERT_TRUE(StepUntilStill(*board, 600));
    EXPECT_EQ(CellsWith(ItemType::Grass, ItemOrder::Back), (std::set<std::pair<int, int>>{{1, 0}}));
    EXPECT_EQ(&RequireMidAt(1, 0), &piece);
    EXPECT_TRUE(piece.CurrentStateIs<StateItemStill>());
}

TEST_F(ItemActionsTest, PlacedItemsCountForTheirTaskWhenAsked) {
    AddPlacingTemplate(ItemType::Apple, ItemType::HalfApple, 2).incrementTask = true;
    int added = 0;
    struct Counter {
        int& added;
        void Created(const TaskItemCreatedEventArgs& args) { added += args.taskCount; }
    } counter{added};
    EventManager::OnTaskItemCreated.Subscribe(&counter, &Counter::Created);
    LoadBoard(testing::MakeLevel({"r r", "A b"}, {{"A", testing::Cell("Fillable", "Apple")}}));
    ASSERT_TRUE(StepUntilStill(*board, 600));
    RequireMidAt(0, 0).Break();
    ASSERT_TRUE(StepUntilStill(*board, 600));
    EventManager::OnTaskItemCreated.Unsubscribe(&counter, &Counter::Created);
    EXPECT_EQ(added, 2);
}

// --- Spread on break --------------------------------------------------------------------------

TEST_F(ItemActionsTest, SpreadingFillsThePlayingCellsOfItsRectangle) {
    auto& action =
        AddTemplate<Blocker>(ItemType::Mushroom).gameObject().AddComponent<SpreadOnBreakAction>();
    action.spreadingItemType = ItemType::MushroomHat;
    action.leftOffset = action.rightOffset = action.topOffset = action.bottomOffset = 1;
    struct Case {
        std::vector<std::string> grid;
        std::set<std::pair<int, int>> hats;
    };
    const Case cases[] = {
        // In a corner the rest of the 3 x 3 lies outside the board.
        {{"r r r", "r r r", "M r r"}, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        // A cell outside the playing area gets nothing.
        {{"r . r", "r M r", "r r r"},
         {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {2, 2}}},
    };
    for (const Case& c : cases) {
        if (board) {
            engine::Destroy(board->gameObject());
            engine.StepFrames(1, FrameSeconds);
        }
        LoadBoard(testing::MakeLevel(c.grid, {{"M", testing::Cell("Fillable", "Mushroom")}}));
        ASSERT_TRUE(StepUntilStill(*board, 600));
        const int x = c.grid.size() == 3 && c.grid[2][0] == 'M' ? 0 : 1;
        RequireMidAt(x, x).Break();
        ASSERT_TRUE(StepUntilStill(*board, 600));
        EXPECT_EQ(CellsWith(ItemType::MushroomHat, ItemOrder::Fore), c.hats);
    }
}

// --- Task fly ---------------------------------------------------------------------------------

class TaskFlyActionTest : public ItemActionsTest {
protected:
    TaskFlyActionTest() {
        AddTemplate<Blocker>(ItemType::GoldCoin);
        Blocker& pouch = AddTemplate<Blocker>(ItemType::GoldPouch, 3);
        pouch.gameObject().AddComponent<DefaultToolEffect>();
        action = &pouch.gameObject().AddComponent<TaskFlyAction>();
        action->taskType = ItemType::GoldCoin;
        action->waitBeforeCreationItemInSeconds = 0.1f;
        action->offset = 0.2f;
    }
    Item& LoadPouch(int coinsWanted) {
        LoadBoard(testing::MakeLevel({"r r", "P b"}, {{"P", testing::Cell("Fillable", "GoldPouch")}},
                                     {{{"itemType", "GoldCoin"}, {"count", coinsWanted}}}));
        EXPECT_TRUE(StepUntilStill(*board, 600));
        return RequireMidAt(0, 0);
    }
    TaskFlyAction* action = nullptr;
};

TEST_F(TaskFlyActionTest, EachHitSendsOneTaskItemUntilTheTaskHasAllAndHealthStays) {
    Item& pouch = LoadPouch(2);
    for (int hit = 0; hit < 4; ++hit) {
        pouch.TakeDamage();
        engine.StepFrames(10, FrameSeconds);
    }
    EXPECT_EQ(CreatedOf(ItemType::GoldCoin), 2);
    EXPECT_EQ(pouch.health, 3);
    EXPECT_TRUE(pouch.CurrentStateIs<StateItemStill>()) << "it stays without destroyOnTaskComplete";
}

// Two hits in one frame both wait; the one that finds the task full after waiting sends nothing.
TEST_F(TaskFlyActionTest, HitsWaitingWhenTheTaskFillsSendNothing) {
    Item& pouch = LoadPouch(1);
    pouch.TakeDamage();
    pouch.TakeDamage();
    engine.StepFrames(20, FrameSeconds);
    EXPECT_EQ(CreatedOf(ItemType::GoldCoin), 1);
}

TEST_F(TaskFlyActionTest, WithDestroyOnTaskCompleteItBreaksOnceTheTaskHasAll) {
    action->destroyOnTaskComplete = true;
    Item& pouch = LoadPouch(1);
    const engine::Ref<Item> handle(&pouch);
    pouch.TakeDamage();
    engine.StepFrames(8, FrameSeconds);  // sent at 0.1 s; the break waits 0.2 s to 0.3 s more
    ASSERT_EQ(CreatedOf(ItemType::GoldCoin), 1);
    EXPECT_TRUE(pouch.CurrentStateIs<StateItemStill>());
    // The break to come is the board's work: a board that looked still meanwhile would let a
    // move start, and the pieces above fall from under the finger.
    EXPECT_TRUE(pouch.HasWorkInProgress());
    ASSERT_TRUE(StepUntilStill(*board, 600));
    EXPECT_FALSE(handle) << "broken and destroyed";
}

TEST_F(TaskFlyActionTest, AKindThatIsNoTaskOfTheLevelSendsNothing) {
    LoadBoard(testing::MakeLevel({"r r", "P b"}, {{"P", testing::Cell("Fillable", "GoldPouch")}}));
    ASSERT_TRUE(StepUntilStill(*board, 600));
    RequireMidAt(0, 0).TakeDamage();
    engine.StepFrames(20, FrameSeconds);
    EXPECT_EQ(CreatedOf(ItemType::GoldCoin), 0);
}

// --- Shrink -----------------------------------------------------------------------------------

class ShrinkActionTest : public ItemActionsTest {
protected:
    // A log of health 3 anchored on the left, covering four tiles to the right.
    ShrinkActionTest() {
        ContainerBlocker& log = AddTemplate<ContainerBlocker>(ItemType::LogRight, 3);
        log.width = 4;
        auto& object = log.gameObject();
        object.AddComponent<engine::BoxCollider2D>().SetSize(engine::Vector2(1.0f, 1.0f));
        auto& shrink = object.AddComponent<ShrinkAction>();
        shrink.directionX = 1;
        shrink.directionY = 0;
        for (auto* field : {&shrink.shrinkStartSpriteRenderer, &shrink.shrinkMiddleSpriteRenderer,
                            &shrink.shrinkEndSpriteRenderer}) {
            auto& part = engine::GameObject::Create("Part");
            part.transform().SetParent(&object.transform(), false);
            *field = &part.AddComponent<engine::SpriteRenderer>();
        }
    }
    ContainerBlocker& LoadLog() {
        LoadBoard(testing::MakeLevel({"G G G G", "r r r r", "L - - -"},
                                     {{"L", testing::Cell("Fillable", "LogRight")}}));
        EXPECT_TRUE(StepUntilStill(*board, 600));
        auto* log = dynamic_cast<ContainerBlocker*>(MidAt(0, 0));
        if (!log)
            throw std::logic_error("no log");
        return *log;
    }
    static ShrinkAction& Shrink(ContainerBlocker& log) { return *log.GetComponent<ShrinkAction>(); }
};

TEST_F(ShrinkActionTest, SizingStretchesTheLogOverOneTilePerHealthBeyondItsAnchor) {
    ContainerBlocker& log = LoadLog();
    ShrinkAction& shrink = Shrink(log);
    shrink.SetItemProperties();
    EXPECT_EQ(log.width, 4);
    EXPECT_EQ(log.height, 1);
    EXPECT_EQ(shrink.shrinkEndSpriteRenderer->transform().localPosition(),
              engine::Vector3(3.0f, 0.0f, 0.0f));
    EXPECT_EQ(shrink.shrinkMiddleSpriteRenderer->drawMode(), engine::SpriteDrawMode::Tiled);
    EXPECT_EQ(shrink.shrinkMiddleSpriteRenderer->size(), engine::Vector2(4.0f, 1.0f));
    const auto* collider = log.GetComponent<engine::BoxCollider2D>();
    EXPECT_EQ(collider->size(), engine::Vector2(4.0f, 1.0f));
    EXPECT_EQ(collider->offset(), engine::Vector2(1.5f, 0.0f));
}

// Three quick hits shrink it three times, one after another, 0.67 s each; the third breaks it.
TEST_F(ShrinkActionTest, QuickHitsShrinkOneAfterAnotherAndTheLastBreaksIt) {
    ContainerBlocker& log = LoadLog();
    const engine::Ref<Item> handle(&log);
    ASSERT_EQ(log.GetIndices().size(), 4u);
    std::vector<std::pair<int, int>> given;
    struct Recorder {
        std::vector<std::pair<int, int>>& given;
        void Shrunk(const ContainerShrinkEventArgs& args) { given.emplace_back(args.xIndex, args.yIndex); }
    } recorder{given};
    EventManager::OnContainerShrink.Subscribe(&recorder, &Recorder::Shrunk);
    for (int hit = 0; hit < 3; ++hit)
        log.TakeDamage();
    EXPECT_EQ(Shrink(log).PendingShrinks(), 3);

    // Each shrink takes its health at its start and gives its tile back at its end.
    const int framesPerShrink = static_cast<int>(ShrinkAction::ShrinkTimeInSeconds / FrameSeconds) + 1;
    engine.StepFrames(1, FrameSeconds);
    EXPECT_EQ(log.health, 2);
    EXPECT_TRUE(given.empty());
    engine.StepFrames(framesPerShrink, FrameSeconds);
    EXPECT_EQ(given, (std::vector<std::pair<int, int>>{{3, 0}}));
    EXPECT_EQ(log.health, 1);
    engine.StepFrames(framesPerShrink, FrameSeconds);
    EXPECT_EQ(given.size(), 2u);
    EXPECT_EQ(log.health, 0);
    EXPECT_TRUE(log.CurrentStateIs<StateItemStill>()) << "it breaks at the end of its last shrink";
    engine.StepFrames(framesPerShrink, FrameSeconds);
    EventManager::OnContainerShrink.Unsubscribe(&recorder, &Recorder::Shrunk);
    EXPECT_EQ(given, (std::vector<std::pair<int, int>>{{3, 0}, {2, 0}, {1, 0}}));
    ASSERT_TRUE(StepUntilStill(*board, 600));
    EXPECT_FALSE(handle) << "broken at the end of the third shrink";
    EXPECT_NE(MidAt(1, 0), nullptr) << "the given-back tiles fill again";
}

// A pooled log used again, or sized twice, is drawn from its template's look each time.
TEST_F(ShrinkActionTest, SizingAgainOrAfterAResetStartsFromTheTemplatesLook) {
    ContainerBlocker& log = LoadLog();
    ShrinkAction& shrink = Shrink(log);
    shrink.SetItemProperties();
    log.ResetToDefaultState();
    log.health = 1;
    shrink.SetItemProperties();
    EXPECT_EQ(log.width, 2);
    EXPECT_EQ(shrink.shrinkEndSpriteRenderer->transform().localPosition(),
              engine::Vector3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(shrink.shrinkMiddleSpriteRenderer->size(), engine::Vector2(2.0f, 1.0f));
    EXPECT_EQ(log.GetComponent<engine::BoxCollider2D>()->size(), engine::Vector2(2.0f, 1.0f));
    EXPECT_EQ(shrink.PendingShrinks(), 0);
}

// A tool reaches the log's anchor, another tool hits it there, and the first reaches the next
// tile: a tool that sweeps the log as a whole has had its one hit, any other hits it again.
// The log extends to the right, so horizontal rockets sweep along it and vertical ones cross it.
class ShrinkHitsByCreatorTest : public ShrinkActionTest {
protected:
    ShrinkHitsByCreatorTest() {
        library.templates[ItemType::LogRight]->AddComponent<DefaultToolEffect>();
        AddTemplate<Bomb>(ItemType::Bomb);
        AddTemplate<RocketHorizontal>(ItemType::RocketHorizontal);
        AddTemplate<RocketVertical>(ItemType::RocketVertical);
        AddTemplate<Spinner>(ItemType::Spinner);
        AddTemplate<MagicBallJr>(ItemType::MagicBallJr);
    }
    Tool& MakeTool(ItemType kind, int toolId) {
        auto& tool = dynamic_cast<Tool&>(*Items().CreateItem(kind, ItemActivation::Inactive));
        tool.SetToolID(toolId);
        return tool;
    }
};

TEST_F(ShrinkHitsByCreatorTest, AToolThatSweepsTheLogShrinksItOnceWhateverTilesItReaches) {
    struct Case {
        const char* maker;
        ItemType kind;
        void (*mark)(Tool&);
        bool sweepsAsOne;
    };
    const auto none = [](Tool&) {};
    const Case cases[] = {
        {"a horizontal rocket, flying along the log", ItemType::RocketHorizontal, none, true},
        {"a vertical rocket, crossing it", ItemType::RocketVertical, none, false},
        {"a vertical rocket of a rocket-bomb combo", ItemType::RocketVertical,
         [](Tool& t) { dynamic_cast<RocketTool&>(t).createdByBomb = true; }, true},
        {"a bomb", ItemType::Bomb, none, true},
        {"a plain spinner", ItemType::Spinner, none, false},
        {"the spinner of a two-spinner combo", ItemType::Spinner,
         [](Tool& t) { dynamic_cast<Spinner&>(t).createdBySuperSpinner = true; }, true},
        {"the stand-in spinner of a long link's blast", ItemType::Spinner,
         [](Tool& t) { dynamic_cast<Spinner&>(t).createdBySuperLink = true; }, true},
        {"a mini magic ball", ItemType::MagicBallJr, none, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maker);
        ContainerBlocker& log = LoadLog();
        Tool& sweeping = MakeTool(c.kind, 10001);
        c.mark(sweeping);
        Tool& other = MakeTool(ItemType::Bomb, 20002);
        ToolHits::HitTile(At(0, 0), &sweeping);
        ToolHits::HitTile(At(0, 0), &other);
        ToolHits::HitTile(At(1, 0), &sweeping);
        EXPECT_EQ(log.DidContainerTakeDamageFromToolOnTile({3, 0}, &sweeping), c.sweepsAsOne);
        const int shrinks = c.sweepsAsOne ? 2 : 3;
        EXPECT_EQ(Shrink(log).PendingShrinks(), shrinks);
        // Spent, as a tool is once its hits are dealt.
        engine::Destroy(sweeping.gameObject());
        engine::Destroy(other.gameObject());
        const engine::Ref<Item> handle(&log);
        ASSERT_TRUE(StepUntilStill(*board, 1200));
        // Of its four tiles, the sweeping tool leaves two; three hits break a log of health 3.
        if (c.sweepsAsOne) {
            ASSERT_TRUE(handle);
            EXPECT_EQ(log.health, 1);
            EXPECT_EQ(log.GetIndices(), (std::vector<engine::Vector2Int>{{0, 0}, {1, 0}}));
        } else {
            EXPECT_FALSE(handle);
        }
    }
}

TEST_F(ShrinkActionTest, AShrinkAtHealthZeroEndsAtOnceAndLeavesNothingPending) {
    ContainerBlocker& log = LoadLog();
    log.health = 0;
    const engine::Coroutine routine = log.StartCoroutine(Shrink(log).Invoke());
    EXPECT_FALSE(engine.Routines().IsRunning(routine));
    EXPECT_EQ(Shrink(log).PendingShrinks(), 0);
    EXPECT_FALSE(Shrink(log).ShrinkInProgress());
}

}  // namespace
}  // namespace glimvale
