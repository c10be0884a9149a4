/*
 * Drives the states in frames of 0.02 s, so that positions, elapsed times and the order of events
 * can be checked step by step. The fixture offers a piece that can fall, a statue that cannot, and
 * a pool recorder that writes into the same trace as the board events, so both are checked in one
 * order. Falls start through the item's FallMotion, with a path listed from the top down on a
 * column listed from the bottom up. The nested item tests build on this fixture with a template of
 * two animation groups and a mask.
 */
#include "items/states/BasicItemStates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/testing/LooseItems.h"
#include "board/FallMotion.h"
#include "items/NestedItem.h"
#include "items/Piece.h"
#include "items/states/testing/ItemStateTestSupport.h"
#include "platform/engine/Time.h"
#include "platform/presentation/SpriteMask.h"

namespace glimvale {
namespace {

using Constants::ItemType;
using Strings = std::vector<std::string>;

constexpr float Frame = 0.02f;  // also the physics step

class BasicItemStatesTest : public testing::LooseItemsTest {
protected:
    BasicItemStatesTest() : pools(trace) {
        trace.Start();
        itemPools = &pools;
        AddTemplate<Piece>(ItemType::BluePiece).canFallDown = true;
        // Health 2: the first hit leaves the statue still, the second breaks it.
        AddTemplate(ItemType::Statue, 2);
        // Moves made between frames take the last frame's time.
        engine.StepFrames(1, Frame);
    }

    // Tiles (x, 0) to (x, height - 1), bottom first.
    std::vector<Tile*> MakeColumn(int x, int height) {
        std::vector<Tile*> column;
        for (int y = 0; y < height; ++y)
            column.push_back(&MakeTile(x, y));
        return column;
    }

    // Sets the grid index, the position and the tile's own entry, the three things a fall changes
    // together, then clears the trace so that a test sees just the events of its own fall.
    Piece& PutPiece(Tile& tile) {
        Piece& piece = SpawnStill<Piece>(ItemType::BluePiece);
        piece.PlaceItem(tile.xIndex, tile.yIndex);
        piece.SetItemPosition(tile.xIndex, tile.yIndex);
        tile.AttachItemToTile(piece);
        trace.Clear();
        return piece;
    }

    static StateItemFalling& FallingState(Item& item) {
        return item.StateController()->GetState<StateItemFalling>();
    }
    static float Y(const Item& item) { return item.transform().position().y; }

    // Gives up after 200 frames, so a fall that never ends fails the test and does not hang it.
    // Callers take a result above 0 as success.
    int StepUntilStill(Item& item) {
        return engine.StepUntil([&] { return item.CurrentStateIs<StateItemStill>(); }, 200, Frame);
    }

    // Declared before pools, whose constructor takes it: members are built in the order of their
    // declaration.
    BoardEventLog trace;
    testing::RecordingItemPools pools;
};

// --- Falling ---------------------------------------------------------------------------------

TEST_F(BasicItemStatesTest, FallFromRestMovesByTheKinematicsOfEachPhysicsStep) {
    const std::vector<Tile*> column = MakeColumn(0, 4);
    Piece& piece = PutPiece(*column[3]);
    // The start tile is not part of the path, which lists the tiles ahead, nearest first.
    Tile* path[] = {column[2], column[1]};
    piece.fallMotion->Fall(path, column[3], 0.0f);
    ASSERT_TRUE(piece.CurrentStateIs<StateItemFalling>());

    // The first move is made at once, from velocity 0 with elapsed time 0 before it.
    const float dt = Frame;
    // 0.0574 + 0.009 = 0.0664, which is the mean of velocities 0 and 6.64 over 0.02 s, so the
    // piece stands at 2.9336.
    const float firstMove = 5.74f * dt / 2.0f + 45.0f * dt * dt / 2.0f;
    EXPECT_NEAR(Y(piece), 3.0f - firstMove, 1e-5f);
    EXPECT_NEAR(FallingState(piece).ElapsedTime(), dt, 1e-6f);
    // The item already belongs to the tile it heads for.
    EXPECT_EQ(column[2]->GetItemAtOrder(Constants::ItemOrder::Mid), &piece);
    EXPECT_EQ(column[3]->GetItemAtOrder(Constants::ItemOrder::Mid), nullptr);
    EXPECT_EQ(piece.yIndex, 2);

    // The next physics step starts from the velocity the first one reached.
    engine.Step(Frame);
    // v1 is 6.64 and v2 is 7.54; their mean over 0.02 s is a drop of 0.1418, which takes the piece
    // to 2.7918.
    const float v1 = 45.0f * dt + 5.74f;
    const float v2 = 45.0f * 2.0f * dt + 5.74f;
    EXPECT_NEAR(Y(piece), 3.0f - firstMove - (v1 + v2) / 2.0f * dt, 1e-5f);

    // A frame twice as long runs two physics steps, each of the fixed length.
    engine.Step(2.0f * Frame);
    // One step made at the start, one from the single frame and two from the double one make four,
    // or 0.08 s.
    EXPECT_NEAR(FallingState(piece).ElapsedTime(), 4.0f * dt, 1e-5f);
    // After four steps the piece is at about 2.45, still above its first tile, so no arrival has
    // been raised.
    EXPECT_EQ(testing::ItemTrace(trace), Strings{"ItemStartedMoving"});
}

TEST_F(BasicItemStatesTest, ElapsedFallTimeCarriesOverOnlyToAFallThatFollowsWithinThreeFrames) {
    struct Case {
        int framesBetween;
        bool carriesOver;
    };
    // One and two frames lie inside the countdown of three, four frames lie past it.
    const Case cases[] = {{1, true}, {2, true}, {4, false}};
    int x = 0;
    for (const Case& test : cases) {
        // Each case gets a column of its own, so the piece that landed in an earlier case is not
        // in the way.
        const std::vector<Tile*> column = MakeColumn(x++, 3);
        Piece& piece = PutPiece(*column[2]);
        Tile* first[] = {column[1]};
        piece.fallMotion->Fall(first, column[2], 0.0f);
        ASSERT_GT(StepUntilStill(piece), 0);
        // One tile takes seven steps, since six cover just 0.9554, so the first fall ends with
        // about 0.14 s on the clock.
        const float afterFirstFall = FallingState(piece).ElapsedTime();
        ASSERT_GT(afterFirstFall, 0.0f);

        engine.StepFrames(test.framesBetween, Frame);
        Tile* second[] = {column[0]};
        piece.fallMotion->Fall(second, column[1], 0.0f);
        // The second fall makes its first move inside Fall(), which adds one step: about 0.16 s
        // when the time carries over, 0.02 s when it does not.
        const float expected = (test.carriesOver ? afterFirstFall : 0.0f) + Frame;
        EXPECT_NEAR(FallingState(piece).ElapsedTime(), expected, 1e-5f)
            << test.framesBetween << " frames between the falls";
        ASSERT_GT(StepUntilStill(piece), 0);
    }
}

TEST_F(BasicItemStatesTest, AWaitingItemKeepsItsPlaceAndItsStartTileReserved) {
    const std::vector<Tile*> column = MakeColumn(0, 3);
    Piece& piece = PutPiece(*column[2]);
    // Claimed by hand, as nothing in this test plans the fall. The routine has to keep the claim
    // through the wait and release it afterwards.
    column[2]->ReserveAsFallDestination();
    Tile* path[] = {column[1]};
    piece.fallMotion->Fall(path, column[2], 0.1f);

    engine.StepFrames(4, Frame);  // 0.08 s of the 0.1 s wait
    EXPECT_TRUE(column[2]->IsReservedAsFallDestination());
    EXPECT_EQ(Y(piece), 2.0f);
    // Waiting already counts as work, though the piece has not moved: the falling state is busy
    // from its entry on.
    EXPECT_TRUE(piece.HasWorkInProgress());

    // Now 0.12 s have passed. The tile is freed, the piece is handed to column[1] and the first
    // move is made in one go when the wait ends.
    engine.StepFrames(2, Frame);
    EXPECT_FALSE(column[2]->IsReservedAsFallDestination());
    EXPECT_LT(Y(piece), 2.0f);
    EXPECT_EQ(column[1]->GetItemAtOrder(Constants::ItemOrder::Mid), &piece);
}

TEST_F(BasicItemStatesTest, OnlyTheLastTileOfThePathCatchesTheItem) {
    const std::vector<Tile*> column = MakeColumn(0, 4);
    Piece& piece = PutPiece(*column[3]);
    Tile* path[] = {column[2], column[1], column[0]};
    piece.fallMotion->Fall(path, column[3], 0.0f);

    std::vector<float> heights;
    // The limit of 200 frames turns a fall that never lands into a failed assertion below.
    while (!piece.CurrentStateIs<StateItemStill>() && heights.size() < 200) {
        engine.Step(Frame);
        heights.push_back(Y(piece));
    }
    ASSERT_TRUE(piece.CurrentStateIs<StateItemStill>());
    // Exact comparison is meant here: a catch would set y to just 2 or 1, while a free fall goes
    // past, from 2.0446 to 1.8128 at the first tile.
    for (float y : heights)
        EXPECT_TRUE(y != 2.0f && y != 1.0f) << "snapped to a tile it passed at " << y;
    EXPECT_TRUE(engine::ExactlyEqual(piece.transform().position(), {0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(piece.yIndex, 0);
    EXPECT_EQ(column[0]->GetItemAtOrder(Constants::ItemOrder::Mid), &piece);
    // Each tile let go of the piece as the next one took it, so the tiles above the bottom must be
    // empty.
    for (int y = 1; y < 4; ++y)
        EXPECT_TRUE(column[static_cast<size_t>(y)]->HasNoItems()) << y;
    EXPECT_EQ(testing::ItemTrace(trace), (Strings{"ItemStartedMoving", "ItemArrivedDestination"}));
    EXPECT_FALSE(piece.HasWorkInProgress());
}

TEST_F(BasicItemStatesTest, EnteringTheBoardEndsStillWithOrWithoutAFall) {
    struct Case {
        ItemType itemType;
        Strings events;
    };
    const Case cases[] = {
        // A piece has a fall motion, but no path: its fall ends at once.
        {ItemType::BluePiece, {"ItemEnteredBoard", "ItemStartedMoving", "ItemArrivedDestination"}},
        // A statue cannot fall at all.
        {ItemType::Statue, {"ItemEnteredBoard"}},
    };
    for (const Case& test : cases) {
        Item& item = Spawn(test.itemType);
        // Values that differ from the template's defaults, so that Midground and 4 below prove
        // that entering the board put them back.
        item.spriteRenderer->SetSortingLayerName("UI");
        item.spriteRenderer->SetSortingOrder(99);
        trace.Clear();

        item.ChangeState<StateItemEnterBoard>();
        // No frame is stepped before this check: the item passes through falling to still within
        // the one ChangeState call.
        EXPECT_TRUE(item.CurrentStateIs<StateItemStill>());
        EXPECT_EQ(testing::ItemTrace(trace), test.events);
        EXPECT_EQ(item.spriteRenderer->sortingLayerName(), "Midground");
        EXPECT_EQ(item.spriteRenderer->sortingOrder(), 4);
        EXPECT_FALSE(item.HasWorkInProgress());
    }
}

TEST_F(BasicItemStatesTest, ResettingAFallingItemEndsItsFallForGood) {
    const std::vector<Tile*> column = MakeColumn(0, 4);
    Piece& piece = PutPiece(*column[3]);
    Tile* path[] = {column[2], column[1], column[0]};
    piece.fallMotion->Fall(path, column[3], 0.0f);
    // With the move made at the start this is four steps, so the reset catches the piece at about
    // 2.45, between two tiles.
    engine.StepFrames(3, Frame);

    piece.ResetToDefaultState();
    // The arrival is raised although no tile was reached, because leaving the falling state raises
    // it for a fall cut short as well.
    EXPECT_EQ(testing::ItemTraceCount(trace, "ItemArrivedDestination"), 1);
    const engine::Vector3 where = piece.transform().position();
    // A fall routine still running would move the piece during these frames, so the unchanged
    // position proves that it was stopped.
    engine.StepFrames(10, Frame);
    EXPECT_TRUE(piece.CurrentStateIs<StateItemCreate>());
    EXPECT_TRUE(engine::ExactlyEqual(piece.transform().position(), where));
    EXPECT_FALSE(piece.HasWorkInProgress());
}

// --- Break and destroy ---------------------------------------------------------------------

TEST_F(BasicItemStatesTest, DestroyRaisesTheRemovalEventsThenReturnsThePooledItemOnceIdle) {
    pools.pooled = {ItemType::Statue};
    Item& item = SpawnStill(ItemType::Statue);
    trace.Clear();

    item.ChangeState<StateItemDestroy>();
    EXPECT_EQ(testing::ItemTrace(trace), (Strings{"ItemRemovedFromBoard", "ItemDestroyed"}));
    EXPECT_FALSE(item.spriteRenderer->gameObject().activeSelf());
    // Idle within the same call: both events are out, and the routine's own wait for the return
    // does not count as work.
    EXPECT_FALSE(item.HasWorkInProgress());

    engine.Step(Frame);
    EXPECT_EQ(testing::ItemTrace(trace), (Strings{"ItemRemovedFromBoard", "ItemDestroyed", "ReturnItemToPool"}));
    // More frames must not return the item again; a second return would show in the count.
    engine.StepFrames(5, Frame);
    EXPECT_EQ(testing::ItemTraceCount(trace, "ReturnItemToPool"), 1);
}

TEST_F(BasicItemStatesTest, AnItemOfAKindWithoutAPoolIsDestroyed) {
    Item& item = SpawnStill(ItemType::Statue);
    // A Ref compares equal to null once its item is destroyed, which a plain pointer could not
    // show.
    const engine::Ref<Item> handle(&item);
    trace.Clear();

    item.ChangeState<StateItemDestroy>();
    engine.Step(Frame);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(testing::ItemTrace(trace), (Strings{"ItemRemovedFromBoard", "ItemDestroyed"}));
}

TEST_F(BasicItemStatesTest, BreakPlaysItsAnimationAndEffectsBeforeTheItemIsDestroyed) {
    pools.pooled = {ItemType::Statue};
    Item& prefab = *library.templates.at(ItemType::Statue)->GetComponent<Item>();
    // The wait, the skeleton group and the effect go on the template before the spawn, so that the
    // spawned statue has its own copies.
    prefab.waitBeforeDestroyInSeconds = 0.1f;
    auto& groupObject = engine::GameObject::Create("Skeletons");
    groupObject.transform().SetParent(&prefab.transform(), false);
    groupObject.AddComponent<testing::RecordingSkeletonGroup>().length = 0.2f;
    auto& effectObject = engine::GameObject::Create("Break effect");
    effectObject.transform().SetParent(&prefab.transform(), false);
    prefab.damageParticleSystemGroupList.emplace_back(
        &effectObject.AddComponent<testing::RecordingParticleGroup>());
    Item& item = SpawnStill(ItemType::Statue);
    // Taken from the spawned item and not from the template, because the break plays the copy's
    // effect and counts there.
    auto& effect =
        dynamic_cast<testing::RecordingParticleGroup&>(*item.damageParticleSystemGroupList[0]);
    trace.Clear();

    item.TakeDamage();
    item.TakeDamage();  // health 0: the zero-health state is the break
    ASSERT_TRUE(item.CurrentStateIs<StateItemBreak>());
    // 0.2 s of destroy animation, then 0.1 s of wait before destroying.
    engine.StepFrames(14, Frame);
    EXPECT_TRUE(item.CurrentStateIs<StateItemBreak>());
    EXPECT_TRUE(item.HasWorkInProgress());
    EXPECT_EQ(effect.playsReturning, 0);

    // The 14 frames above cover 0.28 s of the 0.3 s, so frame 15 reaches the end; one more is
    // allowed.
    const int frames =
        engine.StepUntil([&] { return item.CurrentStateIs<StateItemDestroy>(); }, 10, Frame);
    EXPECT_GT(frames, 0);
    EXPECT_LE(frames, 2);
    EXPECT_EQ(effect.playsReturning, 1);
    EXPECT_FALSE(item.spriteRenderer->gameObject().activeSelf());
    // The return waits for a frame step at which the item is idle.
    engine.StepFrames(2, Frame);
    EXPECT_EQ(testing::ItemTrace(trace), (Strings{"ItemRemovedFromBoard", "ItemDestroyed", "ReturnItemToPool"}));
}

// --- Nested items ----------------------------------------------------------------------------

class NestedItemTest : public BasicItemStatesTest {
protected:
    NestedItemTest() {
        NestedItem& prefab = AddTemplate<NestedItem>(ItemType::Leaves);
        for (const char* name : {"Group 0", "Group 1"}) {
            auto& object = engine::GameObject::Create(name);
            object.transform().SetParent(&prefab.transform(), false);
            object.AddComponent<testing::RecordingSkeletonGroup>();
        }
        auto& maskObject = engine::GameObject::Create("Mask");
        maskObject.transform().SetParent(&prefab.transform(), false);
        maskObject.AddComponent<engine::SpriteMask>();
    }

    // The settings go on the shared template and stay there, so each call sets both and no case
    // inherits them from the one before.
    NestedItem& SpawnNested(NestedItem::AnimationSetRules rule, bool descending) {
        auto& prefab = *library.templates.at(ItemType::Leaves)->GetComponent<NestedItem>();
        prefab.animationSetRule = rule;
        prefab.descendingSortingOrder = descending;
        return Spawn<NestedItem>(ItemType::Leaves);
    }

    // Returns the index of the active group, or -1 when none is active, and fails the test when
    // two are. The groups are held by an interface, so the cast to Component is needed to reach
    // their game object.
    static int ShownGroup(const NestedItem& item) {
        int shown = -1;
        const auto& groups = item.AnimationGroups();
        for (size_t i = 0; i < groups.size(); ++i) {
            auto& object = dynamic_cast<engine::Component&>(*groups[i]).gameObject();
            if (object.activeSelf()) {
                EXPECT_EQ(shown, -1) << "more than one group shows";
                shown = static_cast<int>(i);
            }
        }
        return shown;
    }
};

TEST_F(NestedItemTest, SortsByItsRowAndWaitsContained) {
    struct Case {
        bool descending;
        int row, rows;
        int spriteOrder;
    };
    for (const Case& test : {Case{false, 1, 3, 3}, Case{true, 0, 3, 5}}) {
        NestedItem& item = SpawnNested(NestedItem::AnimationSetRules::None, test.descending);
        item.ConfigureNestedItem(4, test.row, test.rows);
        EXPECT_EQ(item.spriteRenderer->sortingOrder(), test.spriteOrder);
        auto* mask = item.GetComponentInChildren<engine::SpriteMask>(true);
        ASSERT_NE(mask, nullptr);
        // The mask reaches from the sprite's own order to the one above: 3 to 4 in the first case,
        // 5 to 6 in the second.
        EXPECT_EQ(mask->frontSortingOrder(), test.spriteOrder + 1);
        EXPECT_EQ(mask->backSortingOrder(), test.spriteOrder);

        item.ChangeState<StateItemContained>();
        EXPECT_TRUE(item.CurrentStateIs<StateItemContained>());
        // A contained item can be hit yet is idle, unlike a falling one, which can be hit but is
        // busy.
        EXPECT_TRUE(item.CanTakeDamage());
        EXPECT_FALSE(item.HasWorkInProgress());
        EXPECT_TRUE(item.CanChangeStateTo<StateItemBreak>());
    }
}

TEST_F(NestedItemTest, TheAnimationRuleChoosesTheGroupShown) {
    struct Case {
        NestedItem::AnimationSetRules rule;
        int x, y;
        int shown;
    };
    using Rule = NestedItem::AnimationSetRules;
    // Bottom shows group 0 in row 0 and group 1 in row 2; Remainder at x 2 switches between rows 1
    // and 2. The -2 is a marker of the table, kept apart from the -1 that ShownGroup returns when
    // no group is active.
    const Case cases[] = {
        {Rule::Bottom, 3, 0, 0},    {Rule::Bottom, 3, 2, 1}, {Rule::Remainder, 2, 1, 1},
        {Rule::Remainder, 2, 2, 0}, {Rule::None, 1, 0, -2},
    };
    for (const Case& test : cases) {
        NestedItem& item = SpawnNested(test.rule, false);
        item.ConfigureNestedItem(test.x, test.y, 3);
        item.SetAnimations(test.x, test.y);
        if (test.shown == -2) {  // nothing chosen: both stay as they were
            EXPECT_EQ(item.AnimationGroups().size(), 2u);
            continue;
        }
        EXPECT_EQ(ShownGroup(item), test.shown) << static_cast<int>(test.rule) << " " << test.y;
        EXPECT_EQ(item.SkeletonAnimationGroup(),
                  item.AnimationGroups()[static_cast<size_t>(test.shown)].Get());
    }
    // SetAnimations is not called for this item, so the group shown comes from the direct call
    // with an index out of range.
    NestedItem& item = SpawnNested(Rule::None, false);
    item.ConfigureNestedItem(0, 0, 1);
    item.SetAnimationGroup(7);  // past the last group: the first one
    EXPECT_EQ(ShownGroup(item), 0);
}

}  // namespace
}  // namespace glimvale
