/*
 * Runs the pool manager against a live engine, a container and a small template library built from
 * JSON. The fixture owns these and makes managers whose scene values are set before they wake.
 * Tests then drive time with StepFrames and judge the result by inactive counts and by a shared
 * counter of the item copies made. Most of the numbers follow from the manager's constants: 25 by
 * default, 30 for pieces, 4 for combo animations, at most 99 kept, and a refill of 5 once fewer
 * than 3 remain.
 */
#include "presentation/pool/PoolManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "core/level/LevelFormat.h"
#include "platform/di/Container.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "presentation/pool/testing/PoolTestSupport.h"
#include "presentation/pool/PrefabLibrary.h"

namespace glimvale {
namespace {

using Constants::ItemType;
using Constants::ObjectType;
using testing::TestItem;

constexpr float FrameSeconds = 0.02f;

// The scene's item parents: one parent for every kind.
struct OneItemParent final : IItemParents {
    // Null until a test sets it. The fixture does not provide this object to the scene; a test
    // that wants parents does so itself.
    engine::Transform* parent = nullptr;
    engine::Transform* GetItemParent(ItemType) const override { return parent; }
};

class PoolManagerTest : public ::testing::Test {
protected:
    PoolManagerTest() {
        testing::RegisterTestPoolComponents();
        // The magic ball, bubble and honey have templates although they are never pooled, so a
        // count of zero for them comes from the ban and not from a missing template.
        nlohmann::json asset = testing::TestLibraryJson(
            {ItemType::BluePiece, ItemType::GreenPiece, ItemType::OrangePiece,
             ItemType::PurplePiece, ItemType::RedPiece, ItemType::YellowPiece, ItemType::Bomb,
             ItemType::RocketHorizontal, ItemType::RocketVertical, ItemType::Spinner,
             ItemType::MegaSpinner, ItemType::MagicBall, ItemType::MagicBallJr, ItemType::Mail,
             ItemType::Grass, ItemType::Bubble, ItemType::Honey, ItemType::GoldCoin});
        // The bunny sends grass: its template brings the grass pool with it.
        nlohmann::json bunny = testing::TestItemTemplate(ItemType::GrassBunny);
        bunny["components"].push_back({{"type", "TestSpawner"}, {"spawnedItemType", "Grass"}});
        asset["itemType2Prefab"].push_back({{"itemType", "GrassBunny"}, {"itemPrefab", bunny}});
        library = testing::MakeLibrary(asset);
        library->Initialize();
        // The manager gets the library through this binding when the container adds the component.
        container.Bind<PrefabLibrary>().FromInstance(*library);
        // The counter is static and outlives a test, so each one must start it at zero.
        TestItem::copiesMade = 0;
    }
    // The scene may still refer to the fixture's parents object, which is about to be destroyed,
    // so it is withdrawn while both exist.
    ~PoolManagerTest() override { engine.ActiveScene().services().Withdraw<IItemParents>(parents); }

    PoolManager& MakePoolManager(const std::function<void(PoolManager&)>& configure = {}) {
        auto& object = engine::GameObject::Create("Pool Manager");
        // The object is inactive while the component is added, which holds back Awake until it is
        // activated below. Otherwise the effect pools would be filled before `configure` could
        // change poolObjects.
        object.SetActive(false);
        auto& pools = container.AddComponent<PoolManager>(object);
        if (configure)
            configure(pools);
        object.SetActive(true);
        return pools;
    }

    // The cast is to a reference, so an item of another type throws std::bad_cast instead of
    // giving null.
    static TestItem& AsTestItem(IPooledItem& item) { return dynamic_cast<TestItem&>(item); }

    // A level of four cells: a red piece under nothing, a generation tile making blue
    // pieces and mail, a bubble under a grass bunny, and an empty cell that names honey.
    static LevelFormat Level() {
        LevelFormat level;
        level.width = 2;
        level.height = 2;
        auto tile = [](Constants::TileType type, ItemType mid, ItemType fore) {
            TileFormat format;
            format.type = type;
            format.midground = ItemFormat(mid);
            format.foreground = ItemFormat(fore);
            return format;
        };
        TileFormat red = tile(Constants::TileType::Fillable, ItemType::RedPiece, ItemType::None);
        TileFormat generation =
            tile(Constants::TileType::Generation, ItemType::None, ItemType::None);
        // The blue piece is pooled as a piece anyway; mail reaches the pools through this list and
        // through its task.
        generation.tileAttributeList.push_back(
            GenerationListAttribute{{ItemType::BluePiece, ItemType::Mail}, {}, {}});
        TileFormat bunny =
            tile(Constants::TileType::Fillable, ItemType::Bubble, ItemType::GrassBunny);
        TileFormat empty = tile(Constants::TileType::Empty, ItemType::Honey, ItemType::None);
        // Two columns of two cells.
        level.tileFormatMatrix = {{{red, generation}}, {{bunny, empty}}};
        // One task lies above the limit of 99 and the other below the 25 grass items already made
        // for the bunny, so both ends of the rule are covered.
        level.levelTasks = {{ItemType::Mail, 150}, {ItemType::Grass, 10}};
        return level;
    }

    // Declared first, so it is built before the container, library and parents and destroyed after
    // them.
    engine::Engine engine;
    di::Container container;
    std::unique_ptr<PrefabLibrary> library;
    OneItemParent parents;
};

TEST_F(PoolManagerTest, CreationFillsTheEffectPoolsOfTheSceneAndTheComboAnimations) {
    PoolManager& pools = MakePoolManager([](PoolManager& p) {
        p.poolObjects = {ObjectType::Blast, ObjectType::Link};
    });
    EXPECT_EQ(PoolManager::In(engine.ActiveScene()), &pools);
    EXPECT_EQ(pools.CountInactiveObjects(ObjectType::Blast), 25);
    EXPECT_EQ(pools.CountInactiveObjects(ObjectType::Link), 25);
    // Among the default kinds, but the configured list replaced those.
    EXPECT_EQ(pools.CountInactiveObjects(ObjectType::RocketPiece), 0);
    for (ObjectType combo : PoolManager::ComboAnimationObjectTypes)
        EXPECT_EQ(pools.CountInactiveObjects(combo), 4) << combo;
    // Waking fills effect pools only; item pools wait for a level.
    EXPECT_FALSE(pools.ItemIsPooled(ItemType::BluePiece));
}

TEST_F(PoolManagerTest, ALevelFillsThePoolsItNeedsAndALaterLoadMakesOnlyTheDifference) {
    PoolManager& pools = MakePoolManager();
    pools.InitializePooledItems(Level(), false);

    struct Expected {
        ItemType itemType;
        int inactive;
    };
    // Mail gets 25 as a generated kind and is then raised to 99 by its task. Grass comes from the
    // bunny's spawner, and its task for 10 adds nothing. The zeros are the spinner not chosen, the
    // kinds never pooled, and honey, which is also in an empty cell.
    const Expected expected[] = {
        {ItemType::BluePiece, 30},  {ItemType::RedPiece, 30},       {ItemType::YellowPiece, 30},
        {ItemType::Bomb, 25},       {ItemType::RocketVertical, 25}, {ItemType::Spinner, 25},
        {ItemType::MegaSpinner, 0}, {ItemType::MagicBall, 0},       {ItemType::MagicBallJr, 25},
        {ItemType::GrassBunny, 25}, {ItemType::Grass, 25},          {ItemType::Bubble, 0},
        {ItemType::Honey, 0},       {ItemType::Mail, 99},           {ItemType::GoldCoin, 25},
        {ItemType::RandomPiece, 0},
    };
    for (const Expected& e : expected) {
        EXPECT_EQ(pools.CountInactiveItems(e.itemType), e.inactive) << e.itemType;
        EXPECT_EQ(pools.ItemIsPooled(e.itemType), e.inactive > 0) << e.itemType;
    }
    const int made = TestItem::copiesMade;
    // In order: six pieces, the bomb and two rockets, the spinner, the mini magic ball, the bunny,
    // grass, mail and the gold coin, 479 in all.
    EXPECT_EQ(made, 6 * 30 + 3 * 25 + 25 + 25 + 25 + 25 + 99 + 25);

    pools.InitializePooledItems(Level(), false);
    EXPECT_EQ(TestItem::copiesMade, made);

    // Five taken from 30 leave 25, far above the refill threshold, so the five copies counted
    // below come from the load alone.
    for (int i = 0; i < 5; ++i)
        pools.GetItemFromPool(ItemType::BluePiece, true);
    pools.InitializePooledItems(Level(), false);
    EXPECT_EQ(TestItem::copiesMade, made + 5);
    EXPECT_EQ(pools.CountInactiveItems(ItemType::BluePiece), 30);
}

TEST_F(PoolManagerTest, TheMegaSpinnerStateChoosesWhichSpinnerIsMadeAhead) {
    for (bool megaSpinnerActive : {false, true}) {
        // A second manager in the same scene starts with no item pools, so the second pass sees
        // nothing of the first.
        PoolManager& pools = MakePoolManager();
        pools.InitializePooledItems(Level(), megaSpinnerActive);
        EXPECT_EQ(pools.ItemIsPooled(ItemType::Spinner), !megaSpinnerActive);
        EXPECT_EQ(pools.ItemIsPooled(ItemType::MegaSpinner), megaSpinnerActive);
        engine.StepFrames(1, FrameSeconds);  // the older manager goes
    }
}

TEST_F(PoolManagerTest, APoolLeftWithTwoRefillsFiveOverFiveFramesWithOneRoutineAtATime) {
    PoolManager& pools = MakePoolManager();
    // Five rather than the default 25, so that a few takes reach the threshold.
    pools.InstantiateAndPoolItems(ItemType::GoldCoin, 5);
    auto take = [&](int count) {
        for (int i = 0; i < count; ++i)
            pools.GetItemFromPool(ItemType::GoldCoin, true);
    };
    auto inactive = [&] { return pools.CountInactiveItems(ItemType::GoldCoin); };

    take(2);
    EXPECT_EQ(inactive(), 3);  // three left: no refill
    take(1);
    EXPECT_EQ(inactive(), 3);  // two left, and the refill's first coin at once
    // The second coin of the refill; the take that started it made the first.
    engine.StepFrames(1, FrameSeconds);
    EXPECT_EQ(inactive(), 4);
    take(2);  // two left again while the refill runs: no second refill
    EXPECT_EQ(inactive(), 2);
    std::vector<int> perFrame;
    for (int frame = 0; frame < 4; ++frame) {
        engine.StepFrames(1, FrameSeconds);
        perFrame.push_back(inactive());
    }
    // The third, fourth and fifth coins come in the first three frames. In the fourth the routine
    // resumes from its last wait and ends, adding nothing.
    EXPECT_EQ(perFrame, (std::vector<int>{3, 4, 5, 5}));
    // Five at the start and five from the one refill, which shows that the takes during it started
    // no other.
    EXPECT_EQ(TestItem::copiesMade, 5 + 5);

    // Three from 5 leave 2, and the new refill's first coin makes 3.
    take(3);  // the refill has ended: the next low pool starts another
    EXPECT_EQ(inactive(), 3);
    EXPECT_EQ(TestItem::copiesMade, 5 + 5 + 1);
}

TEST_F(PoolManagerTest, APoolKeepsNinetyNineAndDestroysTheHundredthReleased) {
    PoolManager& pools = MakePoolManager();
    // The request is cut to 99 before anything is made, so no copy is made just to be destroyed.
    pools.InstantiateAndPoolItems(ItemType::Bomb, 150);
    EXPECT_EQ(pools.CountInactiveItems(ItemType::Bomb), 99);
    EXPECT_EQ(TestItem::copiesMade, 99);

    // Taking one leaves 98, and asking for 99 again makes one more. The pool is then full with an
    // item still out, which is the state the return below needs.
    IPooledItem& out = pools.GetItemFromPool(ItemType::Bomb, true);
    pools.InstantiateAndPoolItems(ItemType::Bomb, 99);
    ASSERT_EQ(pools.CountInactiveItems(ItemType::Bomb), 99);
    // A reference that reads null once its object is gone; a plain pointer could not show that.
    const engine::Ref<engine::GameObject> hundredth = &AsTestItem(out).gameObject();
    pools.ReturnItemToPool(out);
    EXPECT_EQ(pools.CountInactiveItems(ItemType::Bomb), 99);
    // The destruction shows after a frame, not at the return.
    engine.StepFrames(1, FrameSeconds);
    EXPECT_EQ(hundredth, nullptr);

    engine::GameObject& blast = pools.GetObjectFromPool(ObjectType::Blast, nullptr, true);
    pools.AddObjectTypeToPool(ObjectType::Blast, nullptr, 25);  // exists: nothing happens
    // Still 24: an existing effect pool is not topped up, unlike an item pool.
    EXPECT_EQ(pools.CountInactiveObjects(ObjectType::Blast), 24);
    pools.ReturnObjectToPool(blast, ObjectType::Blast);
    EXPECT_EQ(pools.CountInactiveObjects(ObjectType::Blast), 25);
}

TEST_F(PoolManagerTest, ReleasingTheSameObjectTwiceIsRefused) {
    PoolManager& pools = MakePoolManager();
    pools.InstantiateAndPoolItems(ItemType::Bomb, 0);
    IPooledItem& bomb = pools.GetItemFromPool(ItemType::Bomb, true);
    pools.ReturnItemToPool(bomb);
    // Relies on collectionCheck, which is on by default.
    EXPECT_THROW(pools.ReturnItemToPool(bomb), std::logic_error);
    // Still 25, so the refused return left no second entry for the same bomb.
    EXPECT_EQ(pools.CountInactiveItems(ItemType::Bomb), 25);

    engine::GameObject& blast = pools.GetObjectFromPool(ObjectType::Blast, nullptr, true);
    pools.ReturnObjectToPool(blast, ObjectType::Blast);
    EXPECT_THROW(pools.ReturnObjectToPool(blast, ObjectType::Blast), std::logic_error);
    EXPECT_EQ(pools.CountInactiveObjects(ObjectType::Blast), 25);
}

TEST_F(PoolManagerTest, TakingResetsAndShowsTheItemAsAskedAndReleasingPutsItAway) {
    engine::GameObject& parent = engine::GameObject::Create("Pieces");
    parents.parent = &parent.transform();
    // Must come before the items are made, because a copy gets its parent when it is created.
    engine.ActiveScene().services().Provide<IItemParents>(parents);
    PoolManager& pools = MakePoolManager();
    pools.InstantiateAndPoolItems(ItemType::RedPiece, 3);

    auto& shown = AsTestItem(pools.GetItemFromPool(ItemType::RedPiece, true));
    auto& hidden = AsTestItem(pools.GetItemFromPool(ItemType::RedPiece, false));
    // Each item knows the pools that take it back.
    EXPECT_EQ(shown.pools.Get(), &pools);
    EXPECT_EQ(hidden.pools.Get(), &pools);
    // One reset, from the take; making the copy and putting it in the pool do not reset it.
    EXPECT_EQ(shown.resets, 1);
    EXPECT_TRUE(shown.gameObject().activeSelf());
    EXPECT_TRUE(shown.enabled());
    EXPECT_FALSE(hidden.gameObject().activeSelf());
    // A hidden item is still enabled: the take enables the component, and the flag decides only
    // about the object.
    EXPECT_TRUE(hidden.enabled());
    EXPECT_EQ(shown.transform().parent(), &parent.transform());

    pools.ReturnItemToPool(shown);
    EXPECT_FALSE(shown.gameObject().activeSelf());
    EXPECT_FALSE(shown.enabled());
    // The pool hands out the item returned last, so the same object comes back although others are
    // waiting.
    EXPECT_EQ(&AsTestItem(pools.GetItemFromPool(ItemType::RedPiece, true)), &shown);
    EXPECT_EQ(shown.resets, 2);

    EXPECT_THROW(pools.GetItemFromPool(ItemType::Honey, true), std::out_of_range);
    // Made straight from the template and not by the manager, so it is bound to no pools. Honey
    // has no pool either, so returning it must throw.
    TestItem& stray = engine::Instantiate(*PrefabLibrary::Tables()
                                               .GetPrefabFromItemType(ItemType::Honey, 0)
                                               ->GetComponent<TestItem>());
    EXPECT_THROW(pools.ReturnItemToPool(stray), std::out_of_range);
    EXPECT_EQ(stray.pools, nullptr);
}

TEST_F(PoolManagerTest, ADelayedReturnHidesAtOnceAndReturnsOnlyWhatStillExists) {
    // An exception thrown inside a routine would not reach the test directly, so the log is
    // checked for one instead.
    engine::LogCapture log;
    PoolManager& pools = MakePoolManager();
    pools.InstantiateAndPoolItems(ItemType::Mail, 10);
    auto& kept = AsTestItem(pools.GetItemFromPool(ItemType::Mail, true));
    auto& lost = AsTestItem(pools.GetItemFromPool(ItemType::Mail, true));
    pools.ReturnItemToPoolAfterDelay(kept, 3.0f);
    pools.ReturnItemToPoolAfterDelay(lost, 3.0f);
    EXPECT_FALSE(kept.gameObject().activeSelf());
    // Destroyed while its return is pending; the routine must notice this when it wakes and leave
    // the pool alone.
    engine::Destroy(lost.gameObject());

    // Eleven steps make 2.75 seconds, short of the 3 second delay, so 8 of the 10 are still
    // inactive. The twelfth reaches 3.0 and brings back the one that still exists.
    engine.StepFrames(11, 0.25f);
    EXPECT_EQ(pools.CountInactiveItems(ItemType::Mail), 8);
    engine.StepFrames(1, 0.25f);
    EXPECT_EQ(pools.CountInactiveItems(ItemType::Mail), 9);
    EXPECT_EQ(log.Count(engine::LogType::Exception), 0u);

    engine::GameObject& parent = engine::GameObject::Create("Effects");
    engine::GameObject& blast =
        pools.GetObjectFromPool(ObjectType::Blast, &parent.transform(), true);
    EXPECT_TRUE(blast.activeSelf());
    EXPECT_EQ(blast.transform().parent(), &parent.transform());
    pools.ReturnObjectToPoolAfterDelay(blast, ObjectType::Blast, 1.0f);
    // An effect stays visible during its delay, while an item is hidden at once.
    EXPECT_TRUE(blast.activeSelf());
    engine.StepFrames(4, 0.25f);
    EXPECT_FALSE(blast.activeSelf());
    // No objectParent was set, so the effect goes back under the manager's own object.
    EXPECT_EQ(blast.transform().parent(), &pools.transform());
    EXPECT_EQ(pools.CountInactiveObjects(ObjectType::Blast), 25);
}

TEST_F(PoolManagerTest, LowMemoryHalvesEveryPoolAndAPoolLeftLowRefills) {
    PoolManager& pools = MakePoolManager();
    pools.InstantiateAndPoolItems(ItemType::BluePiece, 7);
    engine::Application::lowMemory().Raise();
    // Half of 7 rounds down to 3, so 4 stay, which is above the refill threshold. For the effect
    // below, 12 of 25 go and 13 stay.
    EXPECT_EQ(pools.CountInactiveItems(ItemType::BluePiece), 4);
    EXPECT_EQ(pools.CountInactiveObjects(ObjectType::Blast), 13);
    // Four combo animations: two go, leaving two, and the refill's first comes at once.
    EXPECT_EQ(pools.CountInactiveObjects(ObjectType::RocketBombAnimation), 3);
    engine.StepFrames(5, FrameSeconds);
    // The four copies left of the refill join the 3 over four frames, and the fifth frame ends the
    // routine.
    EXPECT_EQ(pools.CountInactiveObjects(ObjectType::RocketBombAnimation), 7);
    // The seven blue pieces made at the start: the item pool never fell low enough to refill.
    EXPECT_EQ(TestItem::copiesMade, 7);
}

TEST_F(PoolManagerTest, AnObjectDestroyedWhileInItsPoolIsSkipped) {
    PoolManager& pools = MakePoolManager();
    pools.InstantiateAndPoolItems(ItemType::Bomb, 4);
    IPooledItem& first = pools.GetItemFromPool(ItemType::Bomb, true);
    pools.ReturnItemToPool(first);
    // The bomb returned last is the one destroyed, so it would have been handed out next.
    engine::Destroy(AsTestItem(first).gameObject());  // a scene unload, say
    engine.StepFrames(1, FrameSeconds);
    // The count leaves out the destroyed bomb, and the take below passes over it to one that still
    // exists.
    EXPECT_EQ(pools.CountInactiveItems(ItemType::Bomb), 3);
    IPooledItem& next = pools.GetItemFromPool(ItemType::Bomb, true);
    EXPECT_TRUE(AsTestItem(next).gameObject().activeSelf());
}

TEST_F(PoolManagerTest, ANewerPoolManagerReplacesTheOlderOfItsScene) {
    PoolManager& older = MakePoolManager();
    const engine::Ref<engine::GameObject> olderObject = &older.gameObject();
    PoolManager& newer = MakePoolManager();
    // The newer manager is found at once, before the older object is gone.
    EXPECT_EQ(PoolManager::In(engine.ActiveScene()), &newer);
    engine.StepFrames(1, FrameSeconds);
    EXPECT_EQ(olderObject, nullptr);
    // The older manager withdraws itself when it is destroyed, after the newer was provided; that
    // must not remove the newer one.
    EXPECT_EQ(PoolManager::In(engine.ActiveScene()), &newer);
    engine::Destroy(newer.gameObject());
    engine.StepFrames(1, FrameSeconds);
    EXPECT_EQ(PoolManager::In(engine.ActiveScene()), nullptr);
}

}  // namespace
}  // namespace glimvale
