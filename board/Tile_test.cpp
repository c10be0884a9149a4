/*
 * Drives a board cell through its public calls and checks how it stores items on three layers,
 * queues extra mid items, counts locks and decides whether it may be filled. Each fixture builds
 * on the one before: the base records attach and lock release events, and the derived ones add
 * scripted generation, task values or visual feedback. Time passes only when a test steps the
 * engine's frames, so effects that run over time are checked right after a call and again after
 * stepping. The last tests repeat part of the feedback checks on a board loaded from text.
 */
#include "board/Tile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "board/testing/BoardSceneTest.h"
#include "board/testing/LooseItems.h"
#include "board/FallMotion.h"
#include "core/events/EventManager.h"
#include "items/Piece.h"
#include "items/blockers/Blocker.h"
#include "items/blockers/ContainerBlocker.h"
#include "items/states/BasicItemStates.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider2D.h"
#include "platform/presentation/SpriteRenderer.h"
#include "tools/Tool.h"

namespace glimvale {
namespace {

using Constants::ItemOrder;
using Constants::ItemType;

// Shared fixture. The test framework builds a new one for each test, so the event log and the
// release counter start empty every time.
class TileTest : public testing::LooseItemsTest {
protected:
    TileTest() {
        // The events live outside the fixture, so both handlers registered here have to be taken
        // off again in the destructor; otherwise a later test would call into a destroyed object.
        EventManager::OnItemAttachedToTile.Subscribe(this,
                                                     &TileTest::ItemAttachedToTileEventHandler);
        EventManager::OnTileLockReleased.Subscribe(this, &TileTest::TileLockReleasedEventHandler);
        // The templates fix what the spawned items can do: the piece may fall, Grass lies on the
        // back layer, and Chains and Bubble share the fore layer but differ in passThrough, which
        // the falling test relies on.
        AddTemplate<Piece>(ItemType::RedPiece).canFallDown = true;
        AddTemplate(ItemType::Grass, 1, ItemOrder::Back);
        AddTemplate(ItemType::Chains, 1, ItemOrder::Fore);
        AddTemplate(ItemType::Bubble, 1, ItemOrder::Fore).passThrough = true;
    }
    ~TileTest() override {
        EventManager::OnItemAttachedToTile.Unsubscribe(this,
                                                       &TileTest::ItemAttachedToTileEventHandler);
        EventManager::OnTileLockReleased.Unsubscribe(this, &TileTest::TileLockReleasedEventHandler);
    }

    // Keeps the raw pointers in the order of the events, so tests can compare the sequence of
    // announcements as well as their number.
    void ItemAttachedToTileEventHandler(const ItemAttachedToTileEventArgs& args) {
        attached.push_back(args.item.Get());
    }
    // Counts events, not calls to ReleaseLock: a release that leaves the tile locked must not
    // raise the number.
    void TileLockReleasedEventHandler(const TileLockReleasedEventArgs&) { ++lockReleases; }

    Piece& NewPiece() { return SpawnStill<Piece>(ItemType::RedPiece); }

    std::vector<Item*> attached;
    int lockReleases = 0;
};

// Fills the layers from the bottom up and checks after each step that the top item changes to the
// newest one.
TEST_F(TileTest, LayersHoldOneItemEachAndTheTopIsForeThenMidThenBack) {
    Tile& tile = MakeTile(1, 1);
    Item& back = SpawnStill(ItemType::Grass);
    Piece& mid = NewPiece();
    Item& fore = SpawnStill(ItemType::Chains);

    tile.AttachItemToTile(back);
    EXPECT_EQ(tile.GetTopDown(), &back);
    tile.AttachItemToTile(mid);
    EXPECT_EQ(tile.GetTopDown(), &mid);
    EXPECT_TRUE(tile.HasItemOnAHigherOrder(ItemOrder::Back));
    EXPECT_FALSE(tile.HasItemOnAHigherOrder(ItemOrder::Mid));
    tile.AttachItemToTile(fore);
    EXPECT_EQ(tile.GetTopDown(), &fore);
    // The typed lookup skips the chains, which are no Piece, and goes on down to the first item of
    // the wanted type.
    EXPECT_EQ(tile.GetTopDown<Piece>(), &mid);
    // Items are listed from the top layer down, the reverse of the order in which they were
    // attached and announced below.
    EXPECT_EQ(tile.GetAllItems(), (std::vector<Item*>{&fore, &mid, &back}));
    EXPECT_EQ(tile.GetItemBlocker(), &fore);
    EXPECT_TRUE(tile.HasItemType(ItemType::RedPiece, ItemOrder::Mid));
    EXPECT_FALSE(tile.HasItemType(ItemType::RedPiece, ItemOrder::Back));
    // 7 names no layer. Reading with it does not throw but gives the fore item here, unlike
    // attaching an item with an unknown layer, which throws.
    EXPECT_EQ(tile.GetItemAtOrder(static_cast<ItemOrder>(7)), &fore);
    EXPECT_FALSE(tile.HasItemOnAHigherOrder(ItemOrder::Fore));
    EXPECT_EQ(attached, (std::vector<Item*>{&back, &mid, &fore}));

    // A fore or back item over an existing one replaces it silently.
    Item& otherFore = SpawnStill(ItemType::Chains);
    tile.AttachItemToTile(otherFore);
    EXPECT_EQ(tile.GetItemAtOrder(ItemOrder::Fore), &otherFore);
}

// The mid layer is the one that queues: one item holds the layer and the others wait behind it,
// first in, first out.
TEST_F(TileTest, RemovingTheMidItemPromotesTheOldestWaitingItemWithoutAnEvent) {
    Tile& tile = MakeTile(0, 0);
    Piece& first = NewPiece();
    Piece& second = NewPiece();
    Piece& third = NewPiece();
    tile.AttachItemToTile(first);
    tile.AttachItemToTile(second);
    tile.AttachItemToTile(third);
    EXPECT_EQ(attached.size(), 3u);  // the waiting ones are announced at once
    EXPECT_EQ(tile.MidgroundQueueCount(), 2);
    EXPECT_EQ(tile.GetTopDown(), &first);

    // second moves up because it has waited longest. Its event was already sent when it joined the
    // queue, so the count of events stays at 3 while the queue shrinks from 2 to 1.
    tile.RemoveItem(&first);
    EXPECT_EQ(tile.GetItemAtOrder(ItemOrder::Mid), &second);
    EXPECT_EQ(tile.MidgroundQueueCount(), 1);
    EXPECT_EQ(attached.size(), 3u);

    // An item that only waits leaves the queue; the mid item stays.
    tile.RemoveItem(&third);
    EXPECT_EQ(tile.GetItemAtOrder(ItemOrder::Mid), &second);
    EXPECT_TRUE(tile.MidgroundQueueIsEmpty());

    // With the queue empty nothing moves up, so taking the top item leaves the tile without items.
    tile.RemoveItemOnTop();
    EXPECT_TRUE(tile.HasNoItems());
    tile.RemoveItem(nullptr);  // nothing to take out, nothing fails
}

// A refused attach must leave no trace: no event, no change of the queue and nothing on a layer.
TEST_F(TileTest, AttachingTheSameMidItemTwiceOrAnUnknownLayerChangesNothing) {
    Tile& tile = MakeTile(0, 0);
    Piece& mid = NewPiece();
    Piece& waiting = NewPiece();
    tile.AttachItemToTile(mid);
    tile.AttachItemToTile(waiting);
    // Drops the two events of the setup, so that the empty check further down speaks only of the
    // refused calls.
    attached.clear();

    try {
        tile.AttachItemToTile(waiting);
        // FAIL returns from the test body, so this line is reached only if the call above did not
        // throw.
        FAIL() << "a queued item was attached again";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "Trying to attach the same item more than once to the tile");
    }
    // The item that holds the mid layer is refused just like one that waits in the queue.
    EXPECT_THROW(tile.AttachItemToTile(mid), std::logic_error);
    Item& odd = SpawnStill(ItemType::Grass);
    odd.itemOrder = static_cast<ItemOrder>(5);
    // std::out_of_range derives from std::logic_error, so naming the derived type tells an unknown
    // layer apart from a repeated attach.
    EXPECT_THROW(tile.AttachItemToTile(odd), std::out_of_range);
    EXPECT_TRUE(attached.empty());
    EXPECT_EQ(tile.MidgroundQueueCount(), 1);
    EXPECT_EQ(tile.GetItemAtOrder(ItemOrder::Back), nullptr);
}

TEST_F(TileTest, FallableItemsAreCoveredByAForeItemThatDoesNotLetThemThrough) {
    Tile& tile = MakeTile(0, 0);
    Piece& mid = NewPiece();
    Piece& waiting = NewPiece();
    tile.AttachItemToTile(mid);
    tile.AttachItemToTile(waiting);
    // With no fore item the list holds the mid item first and then the waiting ones in queue
    // order.
    EXPECT_EQ(tile.GetFallableItemList(), (std::vector<Item*>{&mid, &waiting}));

    Item& chains = SpawnStill(ItemType::Chains);
    // One covering fore item blocks the whole column of mid items, the waiting ones included.
    tile.AttachItemToTile(chains);
    EXPECT_FALSE(tile.HasFallableItem());
    EXPECT_TRUE(tile.HasBlockingItem());
    EXPECT_TRUE(tile.GetFallableItemList().empty());
    EXPECT_EQ(tile.GetFallableItem(), nullptr);

    Item& bubble = SpawnStill(ItemType::Bubble);
    // The bubble takes the place of the chains on the fore layer. Since it lets items through, the
    // mid item can fall again although the layer is still occupied.
    tile.AttachItemToTile(bubble);
    EXPECT_EQ(tile.GetFallableItem(), &mid);
}

// Goes through the conditions that decide whether a cell can take a new item: reservations, a
// resting or moving item, locks and the playing area.
TEST_F(TileTest, FillableCellsAndTheReservationsThatCount) {
    Tile& tile = MakeTile(0, 0);
    EXPECT_TRUE(tile.IsFillable());
    // Two reservations are cleared by one release, so this works as a flag and not as a count. It
    // does not stop the cell from being filled either, whereas a fall reservation does.
    tile.ReserveAsFlyTarget();
    tile.ReserveAsFlyTarget();
    EXPECT_TRUE(tile.IsFillable());
    tile.UnReserveAsFlyTarget();
    EXPECT_FALSE(tile.IsReservedAsFlyTarget());

    tile.ReserveAsFallDestination();
    EXPECT_FALSE(tile.IsFillable());
    tile.UnReserveAsFallDestination();

    Piece& piece = NewPiece();
    tile.AttachItemToTile(piece);
    EXPECT_FALSE(tile.IsFillable());
    // An item that is already on the move no longer keeps the cell from being filled, though it
    // was attached here just before. A lock still does, whatever the item is doing.
    StartWaitingFall(piece, tile);  // moving
    EXPECT_TRUE(tile.IsFillable());
    tile.LockTile();
    EXPECT_FALSE(tile.IsFillable());
    tile.ReleaseLock();

    // The third argument puts the cell outside the playing area, which alone makes it unfillable
    // even when it is empty and unlocked.
    EXPECT_FALSE(MakeTile(1, 0, false).IsFillable());
}

// Locks are counted: two locks need two releases, and only the release that brings the count to 0
// sends the event.
TEST_F(TileTest, NestedLocksAndAReleaseTooMany) {
    Tile& tile = MakeTile(3, 4);
    tile.LockTile();
    tile.LockTile();
    EXPECT_TRUE(tile.HasWorkInProgress());
    tile.ReleaseLock();
    EXPECT_EQ(lockReleases, 0);
    EXPECT_TRUE(tile.IsLocked());
    tile.ReleaseLock();
    EXPECT_EQ(lockReleases, 1);
    EXPECT_FALSE(tile.HasWorkInProgress());

    try {
        tile.ReleaseLock();
        FAIL() << "a release without a lock passed";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "Tile (3, 4) was released more than it was locked");
    }
    // The refused release must not push the count to -1, or the next LockTile would only bring it
    // back to 0 and leave the tile unlocked.
    EXPECT_EQ(tile.LockCount(), 0);
    EXPECT_EQ(lockReleases, 1);
    tile.LockTile();
    EXPECT_TRUE(tile.IsLocked());
}

TEST_F(TileTest, DelayedReleaseWaitsItsFrames) {
    Tile& tile = MakeTile(0, 0);
    tile.LockTile();
    // A delay of 2 keeps the lock through the first frame step and releases it in the second, with
    // the event sent once.
    tile.ReleaseLockAfterFrameDelay(2);
    engine.StepFrames(1, 0.02f);
    EXPECT_TRUE(tile.IsLocked());
    engine.StepFrames(1, 0.02f);
    EXPECT_FALSE(tile.IsLocked());
    EXPECT_EQ(lockReleases, 1);

    tile.LockTile();
    // A delay of 0 releases within the call itself; no frame is stepped before the check.
    tile.ReleaseLockAfterFrameDelay(0);
    EXPECT_FALSE(tile.IsLocked());
}

TEST_F(TileTest, SetUpNamesTheCellAndPicksItsBackground) {
    // Builds the object tree by hand, with the sprite as a grandchild of the tile. PlaceTile has
    // to come before ConfigureTile, because the name and the background are derived from the
    // coordinates.
    auto makeConfigured = [&](int x, int y) -> Tile& {
        auto& object = engine::GameObject::Create("Tile");
        auto& tile = object.AddComponent<Tile>();
        auto& background = engine::GameObject::Create("Background");
        background.transform().SetParent(&object.transform(), false);
        auto& sprite = engine::GameObject::Create("Sprite");
        sprite.transform().SetParent(&background.transform(), false);
        sprite.AddComponent<engine::SpriteRenderer>();
        tile.tileBackground = &background;
        tile.darkBackground = "dark";
        tile.lightBackground = "light";
        tile.PlaceTile(x, y);
        tile.ConfigureTile();
        return tile;
    };
    auto shown = [](const Tile& tile) {
        return tile.tileBackground->GetComponentInChildren<engine::SpriteRenderer>(true)->sprite();
    };
    Tile& odd = makeConfigured(2, 3);
    EXPECT_EQ(odd.gameObject().name(), "Empty Tile (2,3)");
    EXPECT_EQ(shown(odd), "light");
    EXPECT_FALSE(odd.IsInsideBorder());
    // One row further up the other sprite shows: 2 + 3 is odd and gives the light one, 2 + 4 is
    // even and gives the dark one.
    EXPECT_EQ(shown(makeConfigured(2, 4)), "dark");

    Tile& playing = MakeTile(5, 6);
    EXPECT_EQ(playing.gameObject().name(), "Tile (5,6)");
    EXPECT_TRUE(playing.IsInsideBorder());
}

// Adds a generation component whose items are scripted by the test. An item still listed in next
// has not been taken by the tile, which is how the tests see whether generation has run.
class GenerationTileTest : public TileTest {
protected:
    GenerationTileTest() : tile(MakeTile(2, 3)) {
        // The component has to be on the tile's object before ConfigureGenerationTile, since that
        // call configures it; the tests expect exactly one such call.
        generation = &tile.gameObject().AddComponent<testing::ScriptedGeneration>();
        tile.ConfigureGenerationTile({}, {ItemType::RedPiece});
    }
    Tile& tile;
    testing::ScriptedGeneration* generation = nullptr;
};

// Follows one generation from the emptied tile to the falling item and shows that a lock delays it
// without cancelling it.
TEST_F(GenerationTileTest, EmptiedWhileLockedWaitsBusyThenBringsTheNextItemInFromAbove) {
    EXPECT_TRUE(tile.IsGenerationTile());
    EXPECT_EQ(generation->configured, 1);
    Piece& leaving = NewPiece();
    tile.AttachItemToTile(leaving);
    Piece& generated = Spawn<Piece>(ItemType::RedPiece);
    generation->next = {&generated};

    tile.LockTile();
    tile.RemoveItem(&leaving);
    // Three frames pass under the lock. The tile reports work the whole time, so nothing that
    // waits for it can take it for settled, yet no item is taken.
    engine.StepFrames(3, 0.02f);
    EXPECT_TRUE(tile.HasWorkInProgress());
    EXPECT_EQ(generation->next.size(), 1u);

    tile.ReleaseLock();
    EXPECT_TRUE(tile.HasWorkInProgress());  // the routine sees it at the next frame step
    engine.StepFrames(1, 0.02f);
    EXPECT_TRUE(generation->next.empty());
    // The item falls in from just above at once, from and onto this tile: the fall has taken
    // the tile as its last and released the reservation of the tile it started from.
    EXPECT_LT(generated.transform().position().y, 4.0f);
    // The tile lies at y = 3, so a height between 3 and 4 means that the item started above and
    // has already moved down within this single frame.
    EXPECT_GT(generated.transform().position().y, 3.0f);
    EXPECT_FALSE(tile.IsReservedAsFallDestination());
    EXPECT_EQ(generated.xIndex, 2);
    EXPECT_EQ(generated.yIndex, 3);
    // The item belongs to the tile from the start of its fall, not only once it has landed.
    EXPECT_EQ(tile.GetItemAtOrder(ItemOrder::Mid), &generated);
    ASSERT_TRUE(generated.fallMotion);
    EXPECT_EQ(generated.fallMotion->CurrentStartTile(), &tile);
    EXPECT_FALSE(generated.fallMotion->HasPath());
    EXPECT_TRUE(generated.CurrentStateIs<StateItemFalling>());
    engine.StepFrames(1, 0.02f);
    // The qualified name calls the base class's version directly, so this looks only at the work
    // tracked there and not at what Tile itself adds to the answer.
    EXPECT_FALSE(tile.WorkMonitorableBehaviour::HasWorkInProgress());
}

TEST_F(GenerationTileTest, AnItemThatArrivesFirstFillsTheTileInstead) {
    Piece& leaving = NewPiece();
    tile.AttachItemToTile(leaving);
    Piece& generated = Spawn<Piece>(ItemType::RedPiece);
    generation->next = {&generated};

    // Removing the item starts the wait for the next frame step. The arriving piece is attached
    // before that step, so the routine finds the tile filled, takes nothing from next and leaves
    // no reservation behind.
    tile.RemoveItem(&leaving);
    Piece& arriving = NewPiece();
    tile.AttachItemToTile(arriving);
    engine.StepFrames(2, 0.02f);
    EXPECT_EQ(generation->next.size(), 1u);
    EXPECT_FALSE(tile.IsReservedAsFallDestination());
    EXPECT_FALSE(tile.HasWorkInProgress());
}

TEST_F(GenerationTileTest, ReservedByToolStartsNoGeneration) {
    // Set before the item is removed, as the removal is what would start generation. With the flag
    // set the tile is not even busy afterwards.
    tile.reservedByTool = true;
    Piece& leaving = NewPiece();
    tile.AttachItemToTile(leaving);
    tile.RemoveItem(&leaving);
    EXPECT_FALSE(tile.HasWorkInProgress());
}

// --- Task value ------------------------------------------------------------------------------

class TileTaskValueTest : public TileTest {
protected:
    TileTaskValueTest() {
        AddTemplate<Blocker>(ItemType::Statue);
        AddTemplate(ItemType::CurtainRed, 1, ItemOrder::Fore);
        auto& log = AddTemplate<ContainerBlocker>(ItemType::LogRight);
        log.width = 3;
        // The log counts for a task under a type of its own, so the task set in its test names
        // LogTask and not the item's type LogRight.
        log.taskType = ItemType::LogTask;
        log.valuePoint = 4;
    }

    // One layer's item: its kind, its value and health, and its layer when not the template's.
    struct Placed {
        ItemType type;
        int valuePoint = 0;
        int health = 1;
        std::optional<ItemOrder> order = {};
    };

    // Attaches the items in the listed order. The tile is at (0, 0) because the matrix of current
    // values passed along has just that one cell.
    Tile& TileWith(const std::vector<Placed>& items) {
        Tile& tile = MakeTile(0, 0);
        for (const Placed& placed : items) {
            Item& item = SpawnStill(placed.type);
            item.valuePoint = placed.valuePoint;
            item.health = placed.health;
            // The layer has to be changed before attaching, since the attach uses it to choose
            // where the item goes.
            if (placed.order)
                item.itemOrder = *placed.order;
            tile.AttachItemToTile(item);
        }
        return tile;
    }

    // A matrix of one column and one row, enough for a tile at (0, 0).
    static Tile::TaskValueMatrix CurrentValue(int value) { return {{value}}; }
};

TEST_F(TileTaskValueTest, FullValueAndNextHitFollowTheLayersAndTheTasks) {
    // full is expected when the whole tile is counted, and nextHit when only the next hit is;
    // current is the value that the tile is said to have at that moment and is passed to both
    // calls.
    struct Case {
        const char* name;
        std::vector<Placed> items;
        std::set<ItemType> tasks;
        int full;
        int current;
        int nextHit;
    };
    const std::set<ItemType> redPieces{ItemType::RedPiece};
    const std::set<ItemType> redAndGrass{ItemType::RedPiece, ItemType::Grass};
    // Grass of 2 under a red piece of 5, both tasks, gives 7 in full. With a current value of 7
    // the next hit is worth 7, with 0 it is worth only the 2 of the grass. A blocker of no task
    // ignores its value of 9 and counts 3 for each point of health, so health 2 gives 6 in full
    // and 3 for the next hit.
    const Case cases[] = {
        {"an empty tile", {}, redPieces, 0, 5, 0},
        {"a curtain over a counted piece", {{ItemType::RedPiece, 5}, {ItemType::CurtainRed, 1}},
         {ItemType::RedPiece, ItemType::CurtainRed}, 0, 5, 0},
        {"a curtain under a counted piece",
         {{ItemType::RedPiece, 5}, {ItemType::CurtainRed, 1, 1, ItemOrder::Back}}, redPieces, 0, 5,
         0},
        {"a piece whose curtain is a task", {{ItemType::RedPiece}}, {ItemType::CurtainRed}, 100,
         0, 0},
        {"a piece of no task", {{ItemType::RedPiece, 5}}, {ItemType::Grass}, 0, 0, 0},
        {"a blocker of no task, health 2", {{ItemType::Statue, 9, 2}}, redPieces, 6, 6, 3},
        {"a task piece over a back item of no task", {{ItemType::Grass, 2}, {ItemType::RedPiece, 5}},
         redPieces, 5, 5, 5},
        {"a task piece over a task back item", {{ItemType::Grass, 2}, {ItemType::RedPiece, 5}},
         redAndGrass, 7, 7, 7},
        {"a current value of 0 stops at the lowest item",
         {{ItemType::Grass, 2}, {ItemType::RedPiece, 5}}, redAndGrass, 7, 0, 2},
        {"a current value beyond the tile is kept", {{ItemType::RedPiece, 5, 1}}, redPieces, 5, 9,
         9},
        {"a task blocker over a task back item takes only its own value",
         {{ItemType::Grass, 2}, {ItemType::Statue, 4}}, {ItemType::Statue, ItemType::Grass}, 6, 6,
         4},
        {"a task bubble on top of a piece", {{ItemType::RedPiece, 5}, {ItemType::Bubble, 3}},
         {ItemType::RedPiece, ItemType::Bubble}, 0, 5, 5},
        {"a task bubble under a piece",
         {{ItemType::RedPiece, 5}, {ItemType::Bubble, 3, 1, ItemOrder::Back}},
         {ItemType::RedPiece, ItemType::Bubble}, 8, 3, 3},
    };
    for (const Case& c : cases) {
        // Names the case in every failure message, as all of them share the two checks below.
        SCOPED_TRACE(c.name);
        const Tile& tile = TileWith(c.items);
        EXPECT_EQ(tile.TilePointsForTask(c.tasks, CurrentValue(c.current), false), c.full);
        EXPECT_EQ(tile.TilePointsForTask(c.tasks, CurrentValue(c.current), true), c.nextHit);
    }
}

// Being outside the playing area comes before the current value: 5 is passed in, and both answers
// are still 0.
TEST_F(TileTaskValueTest, ACellOutsideThePlayingAreaIsWorthNothing) {
    Tile& tile = MakeTile(0, 0, false);
    const std::set<ItemType> tasks{ItemType::RedPiece};
    EXPECT_EQ(tile.TilePointsForTask(tasks, CurrentValue(5), false), 0);
    EXPECT_EQ(tile.TilePointsForTask(tasks, CurrentValue(5), true), 0);
}

// One log lies on three tiles. If each of them counted it, its worth would be tripled.
TEST_F(TileTaskValueTest, ALogIsWorthItsValueAtItsAnchorOnly) {
    auto grid = MakeFilledGrid(3, 1);
    auto& log = SpawnStill<ContainerBlocker>(ItemType::LogRight);
    log.health = 2;
    for (int x = 0; x < 3; ++x) {
        // The same log object is placed and attached cell by cell, starting with (0, 0), which
        // becomes its anchor.
        log.PlaceItem(x, 0);
        (*grid)(x, 0)->AttachItemToTile(log);
    }
    const std::set<ItemType> tasks{ItemType::LogTask};
    // The outer index is the column, so this is a board of three columns with one row.
    const Tile::TaskValueMatrix current{{8}, {8}, {8}};
    // Value 4 times health 2 gives 8 on the anchor; the other two cells give 0 although their
    // current value is 8 as well.
    EXPECT_EQ((*grid)(0, 0)->TilePointsForTask(tasks, current, false), 8);
    EXPECT_EQ((*grid)(1, 0)->TilePointsForTask(tasks, current, false), 0);
    EXPECT_EQ((*grid)(2, 0)->TilePointsForTask(tasks, current, false), 0);
}


// --- Feedback --------------------------------------------------------------------------------

class TileFeedbackTest : public TileTest {
protected:
    TileFeedbackTest() {
        AddTemplate<Tool>(ItemType::Bomb).color = Constants::ItemColor::Tool;
    }

    // A playing tile with a background sprite, the four touch extensions and the combo effect.
    Tile& MakeFeedbackTile(int x, int y) {
        Tile& tile = MakeTile(x, y);
        auto child = [&](const char* name) -> engine::GameObject& {
            auto& object = engine::GameObject::Create(name);
            object.transform().SetParent(&tile.transform(), false);
            return object;
        };
        engine::GameObject& background = child("Background");
        auto& sprite = engine::GameObject::Create("Sprite");
        sprite.transform().SetParent(&background.transform(), false);
        sprite.AddComponent<engine::SpriteRenderer>();
        tile.tileBackground = &background;
        for (engine::Ref<engine::Collider2D>* extension :
             {&tile.touchExtensionDown, &tile.touchExtensionLeft, &tile.touchExtensionRight,
              &tile.touchExtensionUp}) {
            auto& collider = child("Touch Extension").AddComponent<engine::BoxCollider2D>();
            // The extensions start switched off, so that any enabled one in a test comes from
            // ExpandCollider.
            collider.SetEnabled(false);
            *extension = &collider;
        }
        // The recording group counts plays and stops and keeps its playing flag until a test
        // clears it, which lets the test decide when the particles end.
        tile.comboIndicatorFx = &child("Combo Fx").AddComponent<testing::RecordingParticleGroup>();
        return tile;
    }

    Tool& PutTool(Tile& tile) {
        Tool& tool = SpawnStill<Tool>(ItemType::Bomb);
        // The tool starts exactly on its tile, so a later shift can be measured against this
        // position.
        tool.transform().SetPosition(tile.transform().position());
        tool.PlaceItem(tile.xIndex, tile.yIndex);
        tile.AttachItemToTile(tool);
        return tool;
    }

    static testing::RecordingParticleGroup& Fx(const Tile& tile) {
        // Casting to a reference throws std::bad_cast if the tile holds another kind of effect, so
        // no null check is needed.
        return dynamic_cast<testing::RecordingParticleGroup&>(*tile.comboIndicatorFx.Get());
    }
    // The effect's turn about the axis out of the screen equals `degrees`.
    static bool TurnedBy(const Tile& tile, float degrees) {
        const engine::Quaternion turn = Fx(tile).transform().localRotation();
        const engine::Quaternion expected = engine::Quaternion::Euler(0.0f, 0.0f, degrees);
        // A quaternion and its negative describe the same turn, so the dot product is compared by
        // its absolute value. Equal turns give 1, while a turn of 90 degrees against none gives
        // about 0.707 and fails.
        const float dot = turn.x * expected.x + turn.y * expected.y + turn.z * expected.z +
                          turn.w * expected.w;
        return std::abs(std::abs(dot) - 1.0f) < 1e-4f;
    }
    static float BackgroundRed(const Tile& tile) {
        return tile.tileBackground->GetComponentInChildren<engine::SpriteRenderer>(true)
            ->color()
            .r;
    }
    void Seconds(float seconds) {
        // Rounds to whole frames, so 0.5 seconds become 25 steps; cutting off instead could lose a
        // frame when the division ends just below a whole number.
        engine.StepFrames(static_cast<int>(std::lround(seconds / 0.02f)), 0.02f);
    }
};

// The darkened state switches at once, while the colour takes time to follow: red goes from 1 to
// 0.5 and back, each way within half a second.
TEST_F(TileFeedbackTest, TheBackgroundDarkensWhileALinkIsDrawnAndStopsWithTheTile) {
    Tile& tile = MakeFeedbackTile(1, 1);
    EventManager::DarkenAllTiles();
    EXPECT_TRUE(tile.IsDarkened()) << "at once";
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(BackgroundRed(tile), 0.5f);
    EventManager::DarkenAllTiles();  // a second darken starts nothing
    EXPECT_TRUE(tile.IsDarkened());
    EventManager::LightenAllTiles();
    EXPECT_FALSE(tile.IsDarkened());
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(BackgroundRed(tile), 1.0f);

    EventManager::DarkenAllTiles();
    // Destroys the tile right after the darkening has started, while its colour change is still
    // under way.
    engine::DestroyImmediate(tile.gameObject());
    Seconds(0.5f);  // the stopped colour change must not reach the destroyed sprite
    // The tile no longer exists here, so this event must not reach it any more.
    EventManager::LightenAllTiles();
}

TEST_F(TileFeedbackTest, ExtensionsReachTowardsTheCellOneColumnOrRowAwayOnEachAxisOnItsOwn) {
    struct Case {
        int dx, dy;
        bool right, left, up, down;
    };
    // Each axis is judged alone. Towards (1, 3) the column is one away and opens the right side,
    // but the row is three away and opens nothing; towards (2, 2) neither axis is one away, so all
    // four stay off.
    const Case cases[] = {
        {1, 1, true, false, true, false},    {-1, -1, false, true, false, true},
        {-1, 1, false, true, true, false},   {1, 3, true, false, false, false},
        {2, 0, false, false, false, false},  {2, 2, false, false, false, false},
        {0, -1, false, false, false, true},
    };
    Tile& tile = MakeFeedbackTile(4, 4);
    const auto on = [](const engine::Ref<engine::Collider2D>& extension) {
        return extension->enabled();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "towards (" << c.dx << ", " << c.dy << ")");
        for (int call = 0; call < 2; ++call) {  // a second call enables nothing more
            tile.ExpandCollider(4 + c.dx, 4 + c.dy);
            EXPECT_EQ(on(tile.touchExtensionRight), c.right);
            EXPECT_EQ(on(tile.touchExtensionLeft), c.left);
            EXPECT_EQ(on(tile.touchExtensionUp), c.up);
            EXPECT_EQ(on(tile.touchExtensionDown), c.down);
        }
        // All cases share one tile, so its extensions have to be off again before the next case;
        // the loop below checks that.
        tile.RecoverColliders();
        for (const auto* extension : {&tile.touchExtensionRight, &tile.touchExtensionLeft,
                                      &tile.touchExtensionUp, &tile.touchExtensionDown})
            EXPECT_FALSE(on(*extension));
    }
}

TEST_F(TileFeedbackTest, AComboSuggestionTurnsTowardsTheNeighbourNudgesBothToolsAndTurnsBack) {
    struct Case {
        const char* name;
        int dx, dy;
        float degrees;
    };
    // The effect points up when it is not turned, and positive angles turn counterclockwise, so a
    // neighbour to the right needs -90 and one to the left 90.
    const Case cases[] = {
        {"right", 1, 0, -90.0f},
        {"left", -1, 0, 90.0f},
        {"below", 0, -1, 180.0f},
        {"above", 0, 1, 0.0f},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Tiles of earlier cases stay on the board. Steps of four rows keep a neighbour one row
        // above or below clear of them: in the third case the tile is in row 12 and its neighbour
        // in row 11.
        row += 4;
        Tile& tile = MakeFeedbackTile(5, row);
        Tile& neighbour = MakeFeedbackTile(5 + c.dx, row + c.dy);
        Tool& tool = PutTool(tile);
        Tool& other = PutTool(neighbour);
        const engine::Vector3 toolStart = tool.transform().position();

        tile.PlayComboSuggestionEffects(neighbour);
        tile.PlayComboSuggestionEffects(neighbour);  // a second one while it runs does nothing
        EXPECT_TRUE(tile.ComboSuggestionEffectsArePlaying());
        EXPECT_EQ(Fx(tile).plays, 1);
        EXPECT_TRUE(TurnedBy(tile, c.degrees));
        EXPECT_FALSE(tool.ComboSuggestionMovementIsActive()) << "the tools wait for the effect";

        // The extra 0.1 seconds carry the test safely past the wait, into the time when the tools
        // are moving.
        Seconds(Tile::WaitAfterPlayingComboSuggestionParticlesInSeconds + 0.1f);
        EXPECT_TRUE(tool.ComboSuggestionMovementIsActive());
        EXPECT_TRUE(other.ComboSuggestionMovementIsActive());
        const engine::Vector3 nudged = tool.transform().position() - toolStart;
        // The dot product with the direction to the neighbour is positive only if the tool moved
        // that way. For the neighbour below, dx is 0 and dy is -1, so the shift in y has to be
        // negative.
        EXPECT_GT(nudged.x * static_cast<float>(c.dx) + nudged.y * static_cast<float>(c.dy), 0.0f)
            << "towards the neighbour";

        Seconds(5.0f);
        EXPECT_TRUE(tile.ComboSuggestionEffectsArePlaying()) << "the particles are still alive";
        // The suggestion lasts as long as its particles. Clearing the flag ends them, and a few
        // frames later the tile has turned the effect back and the tool is at its start again.
        Fx(tile).playing = false;
        Seconds(0.1f);
        EXPECT_FALSE(tile.ComboSuggestionEffectsArePlaying());
        EXPECT_TRUE(TurnedBy(tile, 0.0f));
        EXPECT_FLOAT_EQ(tool.transform().position().x, toolStart.x);
        EXPECT_FLOAT_EQ(tool.transform().position().y, toolStart.y);
    }
}

// Both touch events must cancel a running suggestion within the call; no frame is stepped between
// the event and the checks.
TEST_F(TileFeedbackTest, TouchingAPieceStopsASuggestionAndPutsBothToolsBack) {
    for (const bool byTool : {false, true}) {
        SCOPED_TRACE(byTool ? "a tool touched" : "a piece touched");
        // The tiles of the first round still exist in the second, so the second pair gets its own
        // row.
        const int row = byTool ? 4 : 0;
        Tile& tile = MakeFeedbackTile(1, row);
        Tile& neighbour = MakeFeedbackTile(2, row);
        Tool& tool = PutTool(tile);
        Tool& other = PutTool(neighbour);
        const engine::Vector3 toolStart = tool.transform().position();
        const engine::Vector3 otherStart = other.transform().position();
        tile.PlayComboSuggestionEffects(neighbour);
        Seconds(Tile::WaitAfterPlayingComboSuggestionParticlesInSeconds + 0.1f);
        ASSERT_TRUE(tool.ComboSuggestionMovementIsActive());

        if (byTool)
            EventManager::TouchToolStateStarted();
        else
            EventManager::TouchPieceStateStarted();
        EXPECT_FALSE(tile.ComboSuggestionEffectsArePlaying());
        ASSERT_EQ(Fx(tile).stops.size(), 1u);
        EXPECT_FALSE(Fx(tile).stops[0].includeChildren);
        // Clearing as well as stopping removes the particles already in the air, so nothing of the
        // effect stays visible after the touch.
        EXPECT_EQ(Fx(tile).stops[0].behavior,
                  engine::ParticleSystemStopBehavior::StopEmittingAndClear);
        EXPECT_TRUE(TurnedBy(tile, 0.0f));
        EXPECT_FALSE(tool.ComboSuggestionMovementIsActive());
        EXPECT_FALSE(other.ComboSuggestionMovementIsActive());
        EXPECT_EQ(tool.transform().position(), toolStart);
        EXPECT_EQ(other.transform().position(), otherStart);
    }
}

// Without a tool on both tiles no effect starts, but the tile still counts the suggestion as
// playing. Time alone does not end that, as the five seconds show; a touch does.
TEST_F(TileFeedbackTest, ASuggestionThatCannotShowCountsAsPlayingUntilTheNextTouch) {
    Tile& tile = MakeFeedbackTile(1, 1);
    Tile& neighbour = MakeFeedbackTile(2, 1);
    PutTool(neighbour);
    tile.PlayComboSuggestionEffects(neighbour);  // no tool on the tile itself
    Seconds(5.0f);
    EXPECT_EQ(Fx(tile).plays, 0);
    EXPECT_TRUE(tile.ComboSuggestionEffectsArePlaying());
    EventManager::TouchPieceStateStarted();
    EXPECT_FALSE(tile.ComboSuggestionEffectsArePlaying());
}

// The tiles of a loaded board, made from the board template.
class BoardTileFeedbackTest : public testing::BoardSceneTest {
protected:
    BoardTileFeedbackTest() : BoardSceneTest(TemplatesMadeInCode) {}
};

TEST_F(BoardTileFeedbackTest, EveryTileDarkensWithTheLinkAndReachesOutOnItsOwnObject) {
    LoadBoard("r g / b y");
    EventManager::DarkenAllTiles();
    for (const Tile* tile : Grid().GetAllInsideBorderTiles())
        EXPECT_TRUE(tile->IsDarkened()) << tile->name();
    EventManager::LightenAllTiles();

    Tile& corner = At(0, 0);
    // From (0, 0) the cell (1, 1) is one column and one row away, so the right and the upper
    // extension open together.
    corner.ExpandCollider(1, 1);
    // Here the extensions sit on the tile's own object, unlike the child objects made by
    // MakeFeedbackTile, so the object of the collider that was hit is the tile itself.
    EXPECT_EQ(&corner.touchExtensionRight->gameObject(), &corner.gameObject())
        << "a hit on the extension finds the tile";
    EXPECT_TRUE(corner.touchExtensionRight->enabled());
    EXPECT_TRUE(corner.touchExtensionUp->enabled());
    EXPECT_FALSE(corner.touchExtensionLeft->enabled());
    EXPECT_FALSE(At(1, 0).touchExtensionRight->enabled()) << "each tile has its own";
    EXPECT_FALSE(At(1, 0).touchExtensionUp->enabled());
}

TEST_F(BoardTileFeedbackTest, TheTemplatesEffectShowsAComboSuggestionToItsEnd) {
    LoadBoard("B B / r g");
    ASSERT_GE(StepUntilStill(), 0);
    // The first row of the text is the upper one, so the two B cells are at y = 1, with x = 0 and
    // x = 1.
    Tile& tile = At(0, 1);
    tile.PlayComboSuggestionEffects(At(1, 1));
    ASSERT_NE(tile.comboIndicatorFx, nullptr);
    EXPECT_FALSE(tile.comboIndicatorFx->AllParticlesComplete()) << "the effect plays";
    EXPECT_TRUE(At(1, 1).comboIndicatorFx->AllParticlesComplete()) << "on this tile only";
    // The effect is held through a type without a transform, so a cast across to Component is
    // needed to read its rotation and its parent.
    const auto* shown = dynamic_cast<engine::Component*>(tile.comboIndicatorFx.Get());
    EXPECT_NE(shown->transform().localRotation().z, 0.0f) << "turned towards the neighbour";
    // Nothing is cleared by hand this time: 250 frames are enough for the real effect to run out
    // and for the tile to finish the suggestion itself.
    engine.StepFrames(250, FrameSeconds);
    EXPECT_FALSE(tile.ComboSuggestionEffectsArePlaying());
    EXPECT_TRUE(tile.comboIndicatorFx->AllParticlesComplete());
    EXPECT_FLOAT_EQ(shown->transform().localRotation().z, 0.0f);
    EXPECT_EQ(&shown->gameObject().transform().parent()->gameObject(), &tile.gameObject());
}

}  // namespace
}  // namespace glimvale
