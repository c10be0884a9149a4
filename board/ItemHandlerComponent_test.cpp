/*
 * Tests how board items are made, placed, attached, taken off and tracked, using real tiles, pools
 * and templates parsed from the JSON below. The fixture builds a template library, a square grid
 * and one handler in the active scene, in that order, because the handler is given the first two.
 * Each test then calls the handler directly or raises an event on the shared hub, and reads the
 * outcome from the tile, the item's state and the handler's count. Breaking takes frames, so such
 * tests step the engine until the item is gone. The later tests add a second handler, first in the
 * same scene and then in another, to show which of them answers.
 */
#include "board/ItemHandlerComponent.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "board/BoardComponentTypes.h"
#include "board/testing/LooseItems.h"
#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "core/events/EventManager.h"
#include "items/Item.h"
#include "items/blockers/ContainerBlocker.h"
#include "items/states/BasicItemStates.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Scene.h"
#include "presentation/pool/PlatformComponentTypes.h"
#include "presentation/pool/PoolManager.h"
#include "presentation/pool/PrefabLibrary.h"
#include "tools/Tool.h"

namespace glimvale {
namespace {

using Constants::ItemOrder;
using Constants::ItemType;
using engine::Vector2Int;

// Pieces, rockets, a crate that takes a moment to break, a chain and grass, and containers of four
// sizes: 2 x 2, two to the left, 3 x 2 and three to the left.
constexpr const char* TestLibrary = R"({
  "prototypes": {
    "Sprite": {"name": "Sprite", "components": [{"type": "SpriteRenderer", "sprite": "Item",
                                                  "sortingLayerName": "Midground"}]},
    "Piece": {"components": [{"type": "Piece", "canFallDown": true, "isLinkable": true,
                              "spriteRenderer": "Sprite"}], "children": [{"extends": "Sprite"}]},
    "Blocker": {"components": [{"type": "Blocker", "spriteRenderer": "Sprite"}],
                "children": [{"extends": "Sprite"}]},
    "Container": {"components": [{"type": "ContainerBlocker", "spriteRenderer": "Sprite"}],
                  "children": [{"extends": "Sprite"}]}
  },
  "itemType2Prefab": [
    {"itemType": "BluePiece", "itemPrefab": {"extends": "Piece", "components": [
      {"type": "Piece", "itemType": "BluePiece", "color": "Blue"}]}},
    {"itemType": "RedPiece", "itemPrefab": {"extends": "Piece", "components": [
      {"type": "Piece", "itemType": "RedPiece", "color": "Red"}]}},
    {"itemType": "RocketHorizontal", "itemPrefab": {"components": [
      {"type": "RocketHorizontal", "itemType": "RocketHorizontal", "color": "Tool"}]}},
    {"itemType": "RocketVertical", "itemPrefab": {"components": [
      {"type": "RocketVertical", "itemType": "RocketVertical", "color": "Tool"}]}},
    {"itemType": "NeutralWoodCrate", "itemPrefab": {"extends": "Blocker", "components": [
      {"type": "Blocker", "itemType": "NeutralWoodCrate", "waitBeforeDestroyInSeconds": 0.1}]}},
    {"itemType": "Chains", "itemPrefab": {"extends": "Blocker", "components": [
      {"type": "Blocker", "itemType": "Chains", "itemOrder": "Fore"}]}},
    {"itemType": "Grass", "itemPrefab": {"extends": "Blocker", "components": [
      {"type": "Blocker", "itemType": "Grass", "itemOrder": "Back"}]}},
    {"itemType": "BottleShelf", "itemPrefab": {"extends": "Container", "components": [
      {"type": "ContainerBlocker", "itemType": "BottleShelf", "width": 2, "height": 2}]}},
    {"itemType": "Vault", "itemPrefab": {"extends": "Container", "components": [
      {"type": "ContainerBlocker", "itemType": "Vault", "width": -2, "height": 1}]}},
    {"itemType": "Statue", "itemPrefab": {"extends": "Container", "components": [
      {"type": "ContainerBlocker", "itemType": "Statue", "width": 3, "height": 2}]}},
    {"itemType": "Cabinet", "itemPrefab": {"extends": "Container", "components": [
      {"type": "ContainerBlocker", "itemType": "Cabinet", "width": -3, "height": 1}]}}
  ]
})";

// Cells run from 0 to 6 on both axes, so GridSize itself is the first index outside.
constexpr int GridSize = 7;
// With a limit of 50 steps this gives waits of up to one second; the crate's 0.1 s before it goes
// takes about five steps.
constexpr float FrameSeconds = 0.02f;

// The engine, the injection container and MakeTile are used here from the base fixture. This class
// adds the library, the grid and the handler that all tests start with.
class ItemHandlerTest : public testing::LooseItemsTest {
protected:
    ItemHandlerTest() {
        // The library names its components by type strings, so the types are registered before it
        // is turned into templates.
        RegisterPlatformComponentTypes();
        RegisterBoardComponentTypes();
        nlohmann::json asset = nlohmann::json::parse(TestLibrary);
        // Each object type except None gets an empty prefab. The tests make only items, so these
        // entries just fill the asset's second table and follow the enum when it grows.
        asset["objectType2Prefab"] = nlohmann::json::array();
        for (const auto& entry : Constants::EnumEntries<Constants::ObjectType>)
            if (entry.value != Constants::ObjectType::None)
                asset["objectType2Prefab"].push_back({{"objectType", std::string(entry.name)},
                                                      {"objectPrefab", nlohmann::json::object()}});
        prefabs = std::make_unique<PrefabLibrary>(std::make_shared<const PrefabLibraryAsset>(
            PrefabLibraryAsset::FromAsset(asset, "Test Library")));
        prefabs->Initialize();
        // Bound before any handler is added, since a handler asks for an IPrefabLibrary when its
        // dependencies are installed. The container gets a reference to the library; the fixture
        // keeps ownership.
        container.Bind<PrefabLibrary>().AlsoAs<IPrefabLibrary>().FromInstance(*prefabs);

        // The grid comes first: MakeHandler dereferences it when it is called without a grid of
        // its own.
        grid = MakeGrid();
        handler = &MakeHandler();
    }

    // A grid of fillable tiles, made in the active scene.
    std::unique_ptr<TileMatrix> MakeGrid() {
        // The matrix is a list of columns, each holding its cells, so the first index is x and the
        // second is y.
        LevelFormat level;
        level.width = level.height = GridSize;
        level.tileFormatMatrix.resize(GridSize);
        for (auto& column : level.tileFormatMatrix) {
            column.row.resize(GridSize);
            for (TileFormat& tile : column.row)
                tile.type = Constants::TileType::Fillable;
        }
        // Every cell needs a tile set here, because the tests dereference what the grid returns
        // for a cell without checking it.
        auto made = std::make_unique<TileMatrix>(level);
        for (int x = 0; x < GridSize; ++x)
            for (int y = 0; y < GridSize; ++y)
                made->Set(x, y, &MakeTile(x, y));
        return made;
    }

    // A handler on a board object of its own, its scene's, on the grid (the fixture's when
    // none is given).
    ItemHandlerComponent& MakeHandler(TileMatrix* onGrid = nullptr) {
        auto& board = engine::GameObject::Create("Board");
        // The object stays inactive while the handler is added and its parents are set, so that
        // the handler wakes with all three in place. Waking is also what makes it the scene's
        // handler, so a second call in the same scene takes that role from the first.
        board.SetActive(false);
        auto& made = container.AddComponent<ItemHandlerComponent>(board);
        made.pieceParent = &Child(board, "Pieces");
        made.toolParent = &Child(board, "Tools");
        made.blockerParent = &Child(board, "Blockers");
        board.SetActive(true);
        // The handler holds a bare pointer to the grid, so whoever passes one in must keep it
        // alive while the handler is used.
        made.Configure(onGrid ? *onGrid : *grid);
        return made;
    }

    // Pools in the active scene.
    PoolManager& AddPools() {
        // Pooled items go under the parents of the scene's handler, so the tests call this in a
        // scene that already has one. The object is activated only after the component is on it,
        // as in MakeHandler.
        auto& object = engine::GameObject::Create("Pool Manager");
        object.SetActive(false);
        PoolManager& pools = container.AddComponent<PoolManager>(object);
        object.SetActive(true);
        return pools;
    }

    static engine::Transform& Child(engine::GameObject& parent, std::string name) {
        auto& child = engine::GameObject::Create(std::move(name));
        child.transform().SetParent(&parent.transform(), false);
        return child.transform();
    }

    // Relies on the handler's defaults: made by the game, under its kind's parent, first template,
    // no attributes. Gives nullptr where the handler refuses the cell or the kind.
    Item* Place(ItemType itemType, int x, int y) const {
        return handler->CreateAndPlaceItem(itemType, x, y);
    }

    // Only for cells on the grid, as the tile is dereferenced. The item returned can be one that
    // covers several cells.
    Item* MidOf(int x, int y) const { return (*grid)(x, y)->GetItemAtOrder(ItemOrder::Mid); }

    std::unique_ptr<PrefabLibrary> prefabs;
    std::unique_ptr<TileMatrix> grid;
    // Not owned: the handler lives and dies with its board object.
    ItemHandlerComponent* handler = nullptr;
};

TEST_F(ItemHandlerTest, MakesAnItemOfAKindFromItsTemplateUnderItsKindsParent) {
    Item* piece = handler->CreateItem(ItemType::BluePiece);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->itemType, ItemType::BluePiece);
    EXPECT_TRUE(piece->gameObject().activeSelf());
    EXPECT_TRUE(piece->CurrentStateIs<StateItemCreate>());  // reset to its template's state
    EXPECT_EQ(piece->transform().parent(), handler->pieceParent.Get());

    // An inactive item must still get its parent and its maker, so both are checked on a rocket
    // that was never switched on.
    Item* rocket = handler->CreateItem(ItemType::RocketVertical, ItemActivation::Inactive,
                                       {.maker = ItemMaker::Player});
    EXPECT_EQ(rocket->transform().parent(), handler->toolParent.Get());
    EXPECT_FALSE(rocket->gameObject().activeSelf());
    EXPECT_TRUE(dynamic_cast<Tool*>(rocket)->isCreatedByUser);

    // Two crates of the same kind, one without and one with an explicit parent, show that the
    // kind's parent is only the fallback.
    engine::Transform& elsewhere = Child(engine::GameObject::Create("Elsewhere"), "Inside");
    Item* crate = handler->CreateItem(ItemType::NeutralWoodCrate);
    Item* placed = handler->CreateItem(ItemType::NeutralWoodCrate, ItemActivation::Active,
                                       {.parent = &elsewhere});
    EXPECT_EQ(crate->transform().parent(), handler->blockerParent.Get());
    EXPECT_EQ(placed->transform().parent(), &elsewhere);

    // Honey is a real kind that the test library leaves out, and None is no kind at all; both give
    // nullptr.
    EXPECT_EQ(handler->CreateItem(ItemType::Honey), nullptr);
    EXPECT_EQ(handler->CreateItem(ItemType::None), nullptr);
}

// What hears a tool's announcement (the play records count the player's tools there) reads
// whose it is already.
TEST_F(ItemHandlerTest, AToolsAnnouncementAlreadySaysWhetherThePlayerMadeIt) {
    // Keeps the flag as it stands during the announcement. Reading it after CreateItem returns
    // would also pass if the flag were set too late for listeners.
    struct Listener {
        std::vector<bool> heard;
        void OnCreated(const ItemCreatedEventArgs& args) {
            if (const auto* tool = engine::ComponentAs<Tool>(args.item.Get()))
                heard.push_back(tool->isCreatedByUser);
        }
    } listener;
    EventManager::OnItemCreated.Subscribe(&listener, &Listener::OnCreated);
    // The mixed order would expose a maker carried over from the previous rocket.
    for (const bool byUser : {true, false, true})
        handler->CreateItem(ItemType::RocketHorizontal, ItemActivation::Active,
                            {.maker = byUser ? ItemMaker::Player : ItemMaker::Game});
    // The listener is a local object and the hub is shared, so it must be taken off before the
    // test ends, or later events would reach a dead object. No ASSERT stands before this line, so
    // it is always reached.
    EventManager::OnItemCreated.Unsubscribe(&listener, &Listener::OnCreated);
    EXPECT_EQ(listener.heard, (std::vector<bool>{true, false, true}));
}

TEST_F(ItemHandlerTest, ARocketIsAlwaysOneOfTheTwoRocketsAtEvenOdds) {
    int horizontal = 0;
    int vertical = 0;
    // The bounds below are loose on purpose. With even odds each rocket is expected 100 times in
    // 200, with a standard deviation of about 7, so 70 lies more than four deviations away and
    // chance almost never fails the test.
    for (int i = 0; i < 200; ++i) {
        Item* rocket = handler->CreateItem(ItemType::Rocket, ItemActivation::Inactive);
        ASSERT_NE(rocket, nullptr);
        horizontal += rocket->itemType == ItemType::RocketHorizontal;
        vertical += rocket->itemType == ItemType::RocketVertical;
    }
    // The sum shows that no item kept the plain Rocket kind.
    EXPECT_EQ(horizontal + vertical, 200);
    EXPECT_GT(horizontal, 70);
    EXPECT_GT(vertical, 70);
}

TEST_F(ItemHandlerTest, APooledKindComesFromItsPoolWhateverParentIsAsked) {
    PoolManager& pools = AddPools();
    // The pool must be filled before the item is asked for; the count further down, 3 of 4, then
    // proves that the piece was taken from it and not made from the template.
    pools.InstantiateAndPoolItems(ItemType::RedPiece, 4);
    engine::Transform& elsewhere = engine::GameObject::Create("Elsewhere").transform();

    // Both the parent and the variant are set to values that the pool has to ignore. The piece
    // still ends under the pieces' parent, active and in its first state.
    Item* piece = handler->CreateItem(ItemType::RedPiece, ItemActivation::Active,
                                      {.parent = &elsewhere, .variant = 3});
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(pools.CountInactiveItems(ItemType::RedPiece), 3);
    EXPECT_EQ(piece->transform().parent(), handler->pieceParent.Get());
    EXPECT_TRUE(piece->gameObject().activeSelf());
    EXPECT_TRUE(piece->CurrentStateIs<StateItemCreate>());
}

TEST_F(ItemHandlerTest, PlacingPutsTheItemOnItsCellAndBreaksWhatHeldItsLayer) {
    Item* crate = Place(ItemType::NeutralWoodCrate, 1, 2);
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(Vector2Int(crate->xIndex, crate->yIndex), Vector2Int(1, 2));
    // One cell is one world unit, so cell (1, 2) stands at position (1, 2).
    EXPECT_EQ(crate->transform().position(), engine::Vector3(1, 2, 0));
    EXPECT_EQ(MidOf(1, 2), crate);
    EXPECT_TRUE(crate->CurrentStateIs<StateItemStill>());

    Item* chains = Place(ItemType::Chains, 1, 2);  // another layer: the crate stays
    EXPECT_TRUE(crate->CurrentStateIs<StateItemStill>());
    EXPECT_EQ((*grid)(1, 2)->GetItemAtOrder(ItemOrder::Fore), chains);

    // Piece and crate share the middle layer, so this time the crate breaks. It does not vanish at
    // once: its template waits 0.1 s, during which it is in the break state.
    Item* piece = Place(ItemType::BluePiece, 1, 2);
    EXPECT_TRUE(crate->CurrentStateIs<StateItemBreak>());
    // Taken while the crate still exists. The reference compares equal to nullptr once its item is
    // destroyed, whereas the raw pointer would keep its old value and the wait would never end.
    const engine::Ref<Item> broken = crate;
    EXPECT_GT(engine.StepUntil([&] { return broken == nullptr; }, 50, FrameSeconds), 0);
    // Checked after the crate has gone, so that its leaving is shown not to take the new piece off
    // the tile.
    EXPECT_EQ(MidOf(1, 2), piece);
}

// An item that lands (a placed grass or half apple flown in) enters a tile whose own layer is
// held under a higher item (a piece over grass, a hat spread over a piece during the flight):
// what held the layer breaks, instead of being pushed off the tile or left in front of the
// landed item for good.
TEST_F(ItemHandlerTest, AnItemEnteringALayerHeldUnderAHigherItemBreaksWhatHeldIt) {
    struct Case {
        ItemType held, higher;
        ItemOrder layer;
        ItemType landing;
    };
    // The first case holds the back layer under a piece, the second the middle layer under chains.
    // The landing item has the same layer as the held one, never that of the higher item.
    const Case cases[] = {
        {ItemType::Grass, ItemType::BluePiece, ItemOrder::Back, ItemType::Grass},
        {ItemType::BluePiece, ItemType::Chains, ItemOrder::Mid, ItemType::RedPiece},
    };
    int x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(Constants::ToString(c.layer));
        // The column is raised before use, so the cases play on (1, 3) and (2, 3) and do not
        // disturb each other.
        Tile& tile = *(*grid)(++x, 3);
        Item* held = Place(c.held, x, 3);
        Item* higher = Place(c.higher, x, 3);
        ASSERT_EQ(tile.GetItemAtOrder(c.layer), held);
        // The landing is played out step by step instead of through CreateAndPlaceItem: the item
        // first exists off the grid, is given its indices and then enters the board, as a flown
        // item does. The indices must be set before the state changes, because entering uses them
        // to find the tile.
        Item* landed = handler->CreateItem(c.landing);
        landed->PlaceItem(x, 3);
        landed->ChangeState<StateItemEnterBoard>();

        const engine::Ref<Item> pushedOff = held;
        EXPECT_GT(engine.StepUntil([&] { return pushedOff == nullptr; }, 50, FrameSeconds), 0)
            << "what held the layer is gone";
        EXPECT_EQ(tile.GetItemAtOrder(c.layer), landed);
        // An item left waiting in the queue would not show in the layer check above, so the queue
        // is checked on its own.
        EXPECT_TRUE(tile.MidgroundQueueIsEmpty());
        EXPECT_EQ(tile.GetItemAtOrder(higher->itemOrder), higher) << "the higher item stays";
    }
}

TEST_F(ItemHandlerTest, PuttingAFlownItemDownDestroysWhatHeldItsLayerAtOnce) {
    Item* crate = Place(ItemType::NeutralWoodCrate, 2, 2);
    Item* piece = handler->CreateItem(ItemType::RedPiece);
    handler->PlaceItemToTile(*piece, 2, 2);
    // No frame is stepped before this check: unlike the break in the tests above, the crate's 0.1
    // s wait is skipped and it is in the destroy state right after the call.
    EXPECT_TRUE(crate->CurrentStateIs<StateItemDestroy>());
    EXPECT_EQ(Vector2Int(piece->xIndex, piece->yIndex), Vector2Int(2, 2));
    EXPECT_EQ(piece->transform().position(), engine::Vector3(2, 2, 0));
    EXPECT_EQ(MidOf(2, 2), piece);

    // Column 7 is one past the last, so the call must leave the piece's indices at (2, 2).
    handler->PlaceItemToTile(*piece, GridSize, 0);
    EXPECT_EQ(Vector2Int(piece->xIndex, piece->yIndex), Vector2Int(2, 2));
}

TEST_F(ItemHandlerTest, AContainerCoversEveryCellOfItsSize) {
    struct Case {
        ItemType itemType;
        Vector2Int anchor;
        std::vector<Vector2Int> covered;  // in placement order
    };
    // Cells are taken column by column, upwards from the anchor. The 2 x 2 shelf at (3, 4) gives x
    // = 3 with y = 4 and 5, then x = 4 with the same. A negative width runs to the left and
    // includes the anchor, so the vault's -2 at (3, 1) covers x = 3 and 2.
    const Case cases[] = {
        {ItemType::BottleShelf, {3, 4}, {{3, 4}, {3, 5}, {4, 4}, {4, 5}}},
        {ItemType::Vault, {3, 1}, {{3, 1}, {2, 1}}},
    };
    for (const Case& c : cases) {
        auto* container =
            dynamic_cast<ContainerBlocker*>(Place(c.itemType, c.anchor.x, c.anchor.y));
        ASSERT_NE(container, nullptr) << c.itemType;
        // Compares whole vectors, so the order of the cells counts as well as the set.
        EXPECT_EQ(container->GetIndices(), c.covered) << c.itemType;
        for (const Vector2Int& cell : c.covered)
            EXPECT_EQ(MidOf(cell.x, cell.y), container) << c.itemType << " " << cell.x << cell.y;
    }
}

TEST_F(ItemHandlerTest, AContainerReachingOutsideTheGridCoversOnlyTheCellsOnIt) {
    engine::LogCapture log;
    struct Case {
        ItemType itemType;
        Vector2Int anchor;
        std::vector<Vector2Int> covered;
        int width, height;
        const char* skipped;  // as the warning names them
    };
    // The 3 x 2 statue at (5, 6) would take x = 5 to 7 and y = 6 to 7; only (5, 6) and (6, 6) are
    // on the grid, so four cells are skipped and the size becomes 2 x 1. The cabinet of width -3
    // at (1, 0) reaches x = -1, loses that cell and becomes -2, keeping its sign and with it its
    // direction.
    const Case cases[] = {
        {ItemType::Statue, {GridSize - 2, GridSize - 1}, {{5, 6}, {6, 6}}, 2, 1,
         "skips (5, 7) (6, 7) (7, 6) (7, 7)"},
        {ItemType::Cabinet, {1, 0}, {{1, 0}, {0, 0}}, -2, 1, "skips (-1, 0)"},
    };
    for (const Case& c : cases) {
        auto* container =
            dynamic_cast<ContainerBlocker*>(Place(c.itemType, c.anchor.x, c.anchor.y));
        ASSERT_NE(container, nullptr) << c.itemType;
        EXPECT_EQ(container->GetIndices(), c.covered) << c.itemType;
        // The size itself must shrink along with the cells, since the position follows from it:
        // the statue's centre is at x = 5.5, between 5 and 6, where the uncut width of 3 would put
        // it at 6. The check of the centre below uses the first two covered cells, so a new case
        // needs exactly two, side by side.
        EXPECT_EQ(container->width, c.width) << c.itemType;
        EXPECT_EQ(container->height, c.height) << c.itemType;
        for (const Vector2Int& cell : c.covered)
            EXPECT_EQ(MidOf(cell.x, cell.y), container) << c.itemType;
        // Placed on all its cells, it stands at their centre.
        EXPECT_FLOAT_EQ(container->transform().position().x,
                        (c.covered[0].x + c.covered[1].x) / 2.0f);
        EXPECT_TRUE(log.Contains(c.skipped)) << c.itemType;
    }
    // One warning for each container, not for each skipped cell: the statue skips four cells and
    // the cabinet one, yet the total is two.
    EXPECT_EQ(log.Count(engine::LogType::Warning), 2u);
    EXPECT_EQ(log.Count(engine::LogType::Exception), 0u);
}

TEST_F(ItemHandlerTest, NothingIsMadeForACellOutsideTheGridOrAKindWithoutATemplate) {
    // Counting scene objects catches an item that was made and then left loose, which a nullptr
    // result alone would not reveal.
    const std::size_t objects = engine.ActiveScene().objectCount();
    for (Vector2Int cell : {Vector2Int(-1, 0), Vector2Int(0, GridSize), Vector2Int(GridSize, 3)})
        EXPECT_EQ(Place(ItemType::BluePiece, cell.x, cell.y), nullptr);
    EXPECT_EQ(Place(ItemType::Honey, 0, 0), nullptr);
    EXPECT_EQ(engine.ActiveScene().objectCount(), objects);
    EXPECT_EQ(MidOf(0, 0), nullptr);
}

TEST_F(ItemHandlerTest, FollowsTheItemEventsOfTheBoard) {
    engine::LogCapture log;
    // Goes through the hub instead of the handler's own method. The tile is read without stepping
    // a frame, so the handler must have answered within the call.
    EventManager::CreateItem(ItemType::RedPiece, 4, 3, true, nullptr, 0);
    Item* piece = MidOf(4, 3);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->itemType, ItemType::RedPiece);

    EventManager::ItemRemovedFromBoard(piece);
    EXPECT_EQ(MidOf(4, 3), nullptr);

    // Indices outside the grid: never on it, nothing to take off.
    piece->PlaceItem(GridSize + 2, -1);
    // The item still lives but its indices now name no tile, so the handler has to check them
    // before it looks one up. The captured log shows that no exception came of it.
    EventManager::ItemRemovedFromBoard(piece);
    EXPECT_EQ(log.Count(engine::LogType::Exception), 0u);
}

// A level made anew while the old board still lives: the old handler leaves the hub's item
// events to the new one, so an item is made, attached and taken off once.
TEST_F(ItemHandlerTest, AnOlderHandlerLeavesTheItemEventsToTheCurrentOne) {
    // Made in the same scene and on the same grid as the fixture's handler, which stays alive. If
    // both answered an event, the two items would meet on one cell and show up in the queue or the
    // counts below.
    ItemHandlerComponent& current = MakeHandler();
    engine::LogCapture log;
    EventManager::CreateItem(ItemType::RedPiece, 4, 3, true, nullptr, 0);
    Item* piece = MidOf(4, 3);
    ASSERT_NE(piece, nullptr);
    EXPECT_TRUE((*grid)(4, 3)->MidgroundQueueIsEmpty()) << "one item made, attached once";
    EXPECT_EQ(current.TrackedItemCount(), 1);
    EXPECT_EQ(handler->TrackedItemCount(), 0);
    // Both handlers hear this too. A second removal of the same item would have nothing left to
    // take off, which is why the log is checked for exceptions afterwards.
    EventManager::ItemRemovedFromBoard(piece);
    EXPECT_EQ(MidOf(4, 3), nullptr);
    EXPECT_EQ(log.Count(engine::LogType::Exception), 0u);
}

TEST_F(ItemHandlerTest, TheBoardIsBusyWhileALivingItemIsAndNotForTheHandlersOwnRoutines) {
    EXPECT_FALSE(handler->HasWorkInProgress());
    Item* piece = Place(ItemType::BluePiece, 0, 0);
    Item* crate = Place(ItemType::NeutralWoodCrate, 1, 0);
    EXPECT_EQ(handler->TrackedItemCount(), 2);
    EXPECT_FALSE(handler->HasWorkInProgress());

    // The lambda captures nothing, and must not: the closure is gone after this statement, while
    // the coroutine runs on for frames.
    handler->StartMonitoredCoroutine([]() -> engine::Routine { co_await engine::WaitFrames{5}; }());
    EXPECT_FALSE(handler->HasWorkInProgress());

    piece->StartMonitoredCoroutine([]() -> engine::Routine { co_await engine::WaitFrames{2}; }());
    EXPECT_TRUE(handler->HasWorkInProgress());
    // Four frames outlast the piece's two but not the handler's five. The board is idle again
    // although the handler's own routine is still waiting.
    engine.StepFrames(4, FrameSeconds);
    EXPECT_FALSE(handler->HasWorkInProgress());

    // A breaking item stays tracked and busy until it is destroyed, so the board must not count as
    // idle in between. The count falls from 2 to 1 when the crate is gone, and the work ends with
    // it.
    crate->Break();
    EXPECT_TRUE(handler->HasWorkInProgress());
    EXPECT_GT(engine.StepUntil([&] { return handler->TrackedItemCount() == 1; }, 50, FrameSeconds),
              0);
    EXPECT_FALSE(handler->HasWorkInProgress());
}

TEST_F(ItemHandlerTest, AHandlerThatGoesLeavesItsSceneWithoutOne) {
    engine::Scene& scene = engine.ActiveScene();
    ASSERT_EQ(ItemHandlerComponent::In(scene), handler);
    // Destruction takes effect with the frame, so one is stepped before the scene is asked. The
    // fixture's pointer is stale from then on and is not used again.
    engine::Destroy(handler->gameObject());
    engine.StepFrames(1, FrameSeconds);
    EXPECT_EQ(ItemHandlerComponent::In(scene), nullptr);
    EXPECT_EQ(scene.services().Find<IItemParents>(), nullptr) << "the pools' parents went too";
}

// Two boards in two scenes (a level played beside the editor's): each scene's items are made,
// pooled, placed and attached by its own handler and pools, on its own grid.
TEST_F(ItemHandlerTest, TwoScenesShareNoItemHandlerPoolsOrGrid) {
    // Kept now, because ActiveScene gives the second scene after the switch below.
    engine::Scene& first = engine.ActiveScene();
    PoolManager& firstPools = AddPools();
    engine::Scene& second = engine.CreateScene("Second");
    // The helpers create their objects in the active scene, so the switch has to come before the
    // second grid, handler and pools are made.
    engine.SetActiveScene(second);
    const std::unique_ptr<TileMatrix> secondGrid = MakeGrid();
    // The grid is passed in explicitly; without it the new handler would be set on the first
    // scene's grid.
    ItemHandlerComponent& secondHandler = MakeHandler(secondGrid.get());
    PoolManager& secondPools = AddPools();
    ASSERT_EQ(ItemHandlerComponent::In(first), handler);
    ASSERT_EQ(ItemHandlerComponent::In(second), &secondHandler);
    ASSERT_EQ(PoolManager::In(first), &firstPools);
    ASSERT_EQ(PoolManager::In(second), &secondPools);

    // Equal stocks make the source readable from the counts: after one piece is taken, the second
    // scene has 3 left and the first still has 4.
    firstPools.InstantiateAndPoolItems(ItemType::RedPiece, 4);
    secondPools.InstantiateAndPoolItems(ItemType::RedPiece, 4);
    Item* piece = secondHandler.CreateAndPlaceItem(ItemType::RedPiece, 1, 1);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(&piece->gameObject().scene(), &second);
    EXPECT_EQ(piece->transform().parent(), secondHandler.pieceParent.Get());
    EXPECT_EQ(secondPools.CountInactiveItems(ItemType::RedPiece), 3);
    EXPECT_EQ(firstPools.CountInactiveItems(ItemType::RedPiece), 4);
    engine.StepFrames(1, FrameSeconds);
    EXPECT_EQ((*secondGrid)(1, 1)->GetItemAtOrder(ItemOrder::Mid), piece);
    EXPECT_EQ(MidOf(1, 1), nullptr) << "the first scene's grid is untouched";
    // The hub is shared by both scenes, so both handlers hear that the piece was created; only the
    // one in the piece's own scene may track it.
    EXPECT_EQ(secondHandler.TrackedItemCount(), 1);
    EXPECT_EQ(handler->TrackedItemCount(), 0);

    // The event carries only the item, so the handler is chosen by the item's scene. The cell must
    // end with neither a held nor a queued item.
    EventManager::ItemRemovedFromBoard(piece);
    EXPECT_EQ((*secondGrid)(1, 1)->GetItemAtOrder(ItemOrder::Mid), nullptr);
    EXPECT_TRUE((*secondGrid)(1, 1)->MidgroundQueueIsEmpty());
}

}  // namespace
}  // namespace glimvale
