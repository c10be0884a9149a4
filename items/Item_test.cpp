/*
 * Checks items through the state machine that decides how they react: which effects each state
 * lets through, how tool hits turn into health loss and then a break, and what reset, attributes,
 * animations and injection do. A test usually sets up a template first, spawns copies from it and
 * drives a copy into the state it needs, since components and values meant for the copy must be on
 * the template before the spawn. The fixture listens to the damage and tap events, so tests can
 * tell an ignored hit from one that was handled without changing health. Routines advance only
 * when a test steps the engine's frames by hand.
 */
#include "items/Item.h"

#include <gtest/gtest.h>

#include <memory>
#include <string_view>
#include <vector>

#include "board/testing/LooseItems.h"
#include "core/events/EventManager.h"
#include "items/Piece.h"
#include "items/states/BasicItemStates.h"
#include "items/states/ItemFlightStates.h"
#include "items/states/PieceStates.h"
#include "platform/presentation/Animator.h"
#include "platform/presentation/SortingGroup.h"
#include "tools/ToolKinds.h"

namespace glimvale {
namespace {

using Constants::ItemColor;
using Constants::ItemType;

// Effects that only count, so that the routing can be read without damage side effects.
class CountingLinkEffect : public LinkEffect {
public:
    void Affect(Item&) override { ++hits; }
    int hits = 0;
};
class CountingNeighbourEffect : public LinkNeighbourEffect {
public:
    void Affect(Item&, const std::vector<ItemColor>&) override { ++hits; }
    int hits = 0;
};
class CountingBelowLinkEffect : public BelowLinkEffect {
public:
    void Affect(Item&) override { ++hits; }
    int hits = 0;
};
// Leaves health alone, unlike the damaging effect the damage tests use, so repeated hits cannot
// push the item into another state while the routing is counted.
class CountingOnlyToolEffect : public ToolEffect {
public:
    void Affect(Item&) override { ++hits; }
    int hits = 0;
};

class ItemTest : public testing::LooseItemsTest {
protected:
    // Each test gets its own fixture object, so the subscriptions and the two tool templates are
    // set up anew every time and the counters start at 0.
    ItemTest() {
        EventManager::OnItemTookDamage.Subscribe(this, &ItemTest::ItemTookDamageEventHandler);
        EventManager::OnItemTapped.Subscribe(this, &ItemTest::ItemTappedEventHandler);
        AddTemplate<Bomb>(ItemType::Bomb);
        AddTemplate<RocketHorizontal>(ItemType::RocketHorizontal);
    }
    // The events are static and outlive the fixture; a handler left subscribed would be called on
    // a destroyed object by a later test.
    ~ItemTest() override {
        EventManager::OnItemTookDamage.Unsubscribe(this, &ItemTest::ItemTookDamageEventHandler);
        EventManager::OnItemTapped.Unsubscribe(this, &ItemTest::ItemTappedEventHandler);
    }

    void ItemTookDamageEventHandler(const ItemTookDamageEventArgs&) { ++damageEvents; }
    void ItemTappedEventHandler(const ItemTappedEventArgs&) { ++taps; }

    // A blocker template hit through a damaging tool effect.
    Item& AddDamageableTemplate(ItemType itemType, int health) {
        Item& prefab = AddTemplate(itemType, health);
        prefab.gameObject().AddComponent<testing::CountingToolEffect>();
        return prefab;
    }

    // Damage groups as children of the template, entry i for remaining health i.
    void AddDamageGroups(Item& prefab, int count) {
        for (int i = 0; i < count; ++i) {
            auto& object = engine::GameObject::Create("Damage " + std::to_string(i));
            // Parented under the template so that the groups are part of the hierarchy a spawned
            // item is copied from.
            object.transform().SetParent(&prefab.transform(), false);
            prefab.damageParticleSystemGroupList.emplace_back(
                &object.AddComponent<testing::RecordingParticleGroup>());
        }
    }
    // Looks the group up through the given item's own list, so a spawned copy is asked about its
    // own groups. A wrong index or another kind of group throws instead of returning something
    // misleading.
    static testing::RecordingParticleGroup& Group(Item& item, int index) {
        return dynamic_cast<testing::RecordingParticleGroup&>(
            *item.damageParticleSystemGroupList.at(static_cast<size_t>(index)).Get());
    }

    // A creator id of 0 means that no spinner made the bomb, so it counts under its own tool id.
    Tool& NewBomb(int creatorSpinnerId = 0) {
        Tool& bomb = Spawn<Bomb>(ItemType::Bomb);
        bomb.creatorSpinnerId = creatorSpinnerId;
        return bomb;
    }

    int damageEvents = 0;
    int taps = 0;
};

// --- Effect routing --------------------------------------------------------------------------

TEST_F(ItemTest, EachStateRoutesTheEffectsOfItsRow) {
    // One line of the routing table: how many hits must get through for one link, one neighbouring
    // link, one link above and two hits of the same tool. In the last column 0 means hits are
    // ignored, 1 that the once-per-tool rule applies, and 2 that every hit counts.
    struct Row {
        std::string_view state;
        ItemState& (*get)(ItemStateController&);
        int link, neighbour, below, toolHitsOfTwoFromOneTool;
    };
    // The null pointer only carries the state class for template deduction and is never read. The
    // unary plus turns the captureless lambda into a plain function pointer, which is what the row
    // stores.
    auto get = []<class T>(T*) {
        return +[](ItemStateController& c) -> ItemState& { return c.GetState<T>(); };
    };
    const Row rows[] = {
        {"Create", get((StateItemCreate*)nullptr), 0, 0, 0, 0},
        {"EnterBoard", get((StateItemEnterBoard*)nullptr), 0, 0, 0, 0},
        {"Still", get((StateItemStill*)nullptr), 1, 1, 1, 1},
        {"Falling", get((StateItemFalling*)nullptr), 0, 0, 0, 1},
        {"FallInterrupted", get((StateItemFallInterrupted*)nullptr), 0, 0, 0, 2},
        {"FlyingToBoard", get((StateItemFlyingToBoard*)nullptr), 0, 0, 0, 0},
        {"FlyingToTaskPanel", get((StateItemFlyingToTaskPanel*)nullptr), 0, 0, 0, 0},
        {"Break", get((StateItemBreak*)nullptr), 0, 0, 0, 0},
        {"Destroy", get((StateItemDestroy*)nullptr), 0, 0, 0, 0},
        {"Contained", get((StateItemContained*)nullptr), 0, 1, 0, 2},
        {"PieceLinked", get((StatePieceLinked*)nullptr), 1, 0, 0, 0},
        {"PieceCollapsingLink", get((StatePieceCollapsingLink*)nullptr), 0, 0, 0, 0},
        {"PieceEnergized", get((StatePieceEnergized*)nullptr), 0, 0, 0, 0},
        {"PieceFlyingToCurtain", get((StatePieceFlyingToCurtain*)nullptr), 0, 0, 0, 0},
        {"PieceBreak", get((StatePieceBreak*)nullptr), 0, 0, 0, 0},
    };
    AddTemplate<Piece>(ItemType::BluePiece);
    Piece& piece = Spawn<Piece>(ItemType::BluePiece);
    // Registered by hand so that the Contained row finds a state to fetch from this piece's
    // controller.
    piece.StateController()->RegisterState<StateItemContained>();
    Tool& bomb = NewBomb();
    auto& object = piece.gameObject();
    std::vector<Item*> noItems;
    for (const Row& row : rows) {
        // Fresh counters for each row start at 0. Those of earlier rows stay on the object, which
        // does no harm because the states are handed their effects explicitly.
        auto& link = object.AddComponent<CountingLinkEffect>();
        auto& neighbour = object.AddComponent<CountingNeighbourEffect>();
        auto& below = object.AddComponent<CountingBelowLinkEffect>();
        auto& tool = object.AddComponent<CountingOnlyToolEffect>();
        // A state that accepts the bomb leaves its id on the piece. Without this reset the Falling
        // row would refuse the bomb already accepted in the Still row and count 0 instead of 1.
        piece.SetLastDamagingToolID(Item::NoDamagingToolID);
        ItemState& state = row.get(*piece.StateController());

        // The state is called directly rather than through the item, so it need not be the current
        // one and no allowed path to it is needed.
        state.LinkEffect(&link);
        state.LinkNeighborEffect(&neighbour, {ItemColor::Blue});
        state.BelowLinkEffect(&below);
        state.ToolEffect(&tool, &bomb, noItems);
        state.ToolEffect(&tool, &bomb, noItems);
        // A template without the component: nothing happens, nothing fails.
        state.LinkEffect(nullptr);
        state.ToolEffect(nullptr, &bomb, noItems);

        EXPECT_EQ(link.hits, row.link) << row.state;
        EXPECT_EQ(neighbour.hits, row.neighbour) << row.state;
        EXPECT_EQ(below.hits, row.below) << row.state;
        EXPECT_EQ(tool.hits, row.toolHitsOfTwoFromOneTool) << row.state;
    }
}

TEST_F(ItemTest, EffectsReachTheCurrentStateThroughTheItem) {
    Item& prefab = AddTemplate(ItemType::Statue, 3);
    prefab.gameObject().AddComponent<CountingLinkEffect>();
    prefab.gameObject().AddComponent<CountingBelowLinkEffect>();
    Item& item = Spawn(ItemType::Statue);
    auto* link = item.GetComponent<CountingLinkEffect>();
    auto* below = item.GetComponent<CountingBelowLinkEffect>();
    // The item looks for the base effect class, so the counting subclass must be what it found.
    ASSERT_EQ(item.LinkEffectComponent(), link);

    item.LinkEffect();  // creation ignores it
    item.ChangeState<StateItemEnterBoard>();
    item.ChangeState<StateItemStill>();
    item.LinkEffect();
    item.BelowLinkEffect();
    item.ToolEffect(nullptr);  // no effect component, no list: nothing happens
    // Two link effects were sent, but the one during creation was dropped, which leaves 1.
    EXPECT_EQ(link->hits, 1);
    EXPECT_EQ(below->hits, 1);
}

// --- The damage protocol ----------------------------------------------------------------------

TEST_F(ItemTest, OneToolIdentityDamagesOnceAndAnotherToolAgain) {
    // Falling has to be allowed on the template, because the fall motion needed further down is
    // added when the item is created.
    AddDamageableTemplate(ItemType::Statue, 3).canFallDown = true;
    Item& item = SpawnStill(ItemType::Statue);
    Tool& first = NewBomb();
    Tool& second = NewBomb();
    first.SetToolID(20000);
    second.SetToolID(30000);

    // The first hit takes health from 3 to 2 and records id 20000, so the repeat is refused. The
    // second tool has another id and takes it to 1.
    item.ToolEffect(&first);
    item.ToolEffect(&first);
    EXPECT_EQ(item.health, 2);
    EXPECT_EQ(item.GetLastDamagingToolID(), 20000);
    item.ToolEffect(&second);
    EXPECT_EQ(item.health, 1);

    // The falling state keeps the rule; a fall interruption counts every hit.
    StartWaitingFall(item, MakeTile(0, 0));
    ASSERT_TRUE(item.CurrentStateIs<StateItemFalling>());
    // The recorded id is still 30000 after the change to falling, so this repeat is refused too
    // and the event count stays at 2.
    item.ToolEffect(&second);
    EXPECT_EQ(item.health, 1);
    EXPECT_EQ(damageEvents, 2);
}

TEST_F(ItemTest, BombsOfOneSpinnerCountAsOneTool) {
    AddDamageableTemplate(ItemType::Statue, 5);
    Item& item = SpawnStill(ItemType::Statue);
    Tool& firstBomb = NewBomb(55555);
    Tool& secondBomb = NewBomb(55555);
    Tool& rocket = Spawn<RocketHorizontal>(ItemType::RocketHorizontal);
    rocket.creatorSpinnerId = 55555;
    // Keeps the rocket's own id different from the spinner's, so its hit cannot be mistaken for
    // another one by the spinner.
    rocket.SetToolID(55555 + 1);
    // With different ids of their own, the bombs can only count as one tool through the spinner
    // they share.
    ASSERT_NE(firstBomb.GetToolID(), secondBomb.GetToolID());

    EXPECT_EQ(ItemState::GetDamagingToolId(&firstBomb), 55555);
    EXPECT_EQ(ItemState::GetDamagingToolId(&rocket), rocket.GetToolID());
    EXPECT_EQ(ItemState::GetDamagingToolId(nullptr), Item::NoDamagingToolID);

    // Both bombs report 55555, so only the first takes health, from 5 to 4.
    item.ToolEffect(&firstBomb);
    item.ToolEffect(&secondBomb);
    EXPECT_EQ(item.health, 4);
    item.ToolEffect(&rocket);  // only bombs take their spinner's identity
    EXPECT_EQ(item.health, 3);

    Tool& lone = NewBomb(0);  // made by no spinner: counts as itself
    item.ToolEffect(&lone);
    EXPECT_EQ(item.health, 2);
}

TEST_F(ItemTest, WithoutSingleToolDamageEveryHitCounts) {
    AddDamageableTemplate(ItemType::Statue, 3).singleToolDamage = false;
    Item& item = SpawnStill(ItemType::Statue);
    Tool& bomb = NewBomb();
    item.ToolEffect(&bomb);
    item.ToolEffect(&bomb);
    EXPECT_EQ(item.health, 1);
}

// A special damage action takes the place of the health loss: health stays at 2, yet each hit
// still raises the damage event and starts the action's routine, which counts as work until its
// frames have run.
TEST_F(ItemTest, SpecialDamageActionKeepsHealthAndRunsAsMonitoredWork) {
    Item& prefab = AddTemplate(ItemType::Honey, 2);
    prefab.gameObject().AddComponent<testing::CountingDamageAction>();
    Item& item = SpawnStill(ItemType::Honey);
    auto* action = item.GetComponent<testing::CountingDamageAction>();

    item.TakeDamage();
    item.TakeDamage();
    EXPECT_EQ(item.health, 2);
    EXPECT_EQ(action->invocations, 2);
    EXPECT_EQ(damageEvents, 2);
    EXPECT_TRUE(item.HasWorkInProgress());
    engine.StepFrames(2, 0.02f);
    EXPECT_FALSE(item.HasWorkInProgress());
}

TEST_F(ItemTest, HealthTwoHitOnceShowsFirstSpriteAndPlaysSecondEffectThenBreaks) {
    Item& prefab = AddTemplate(ItemType::Statue, 2);
    prefab.spriteList = {"statue1", "statue2"};
    prefab.waitBeforeDestroyInSeconds = 1.0f;  // the break lasts beyond the test
    AddDamageGroups(prefab, 2);
    Item& item = SpawnStill(ItemType::Statue);

    // The two lists are indexed differently. After the hit health is 1, so the sprite is entry 1 -
    // 1 = 0, \"statue1\", while the effect is entry 1, that of the remaining health.
    item.TakeDamage();
    EXPECT_EQ(item.GetSprite(), "statue1");
    EXPECT_EQ(Group(item, 1).plays, 1);
    EXPECT_EQ(Group(item, 0).plays, 0);

    // Health reaches 0 here, and the long wait set on the template keeps the item in its break
    // state for the check.
    item.TakeDamage();
    EXPECT_EQ(item.health, 0);
    EXPECT_TRUE(item.CurrentStateIs<StateItemBreak>());
    EXPECT_EQ(damageEvents, 2);
}

TEST_F(ItemTest, StatesThatTakeNoDamageIgnoreHits) {
    AddTemplate(ItemType::Statue, 2);
    Item& item = Spawn(ItemType::Statue);  // still in creation
    item.TakeDamage();
    EXPECT_EQ(item.health, 2);
    EXPECT_EQ(damageEvents, 0);
}

TEST_F(ItemTest, HealthOutsideTheSpriteListKeepsTheSprite) {
    Item& prefab = AddTemplate(ItemType::Statue, 5);
    prefab.spriteList = {"statue1", "statue2"};
    AddDamageGroups(prefab, 2);
    Item& item = SpawnStill(ItemType::Statue);
    // Health 5 has no entry in a list of two sprites, so the sprite in place after the spawn is
    // the one that must survive.
    const std::string shown = item.GetSprite();

    item.TakeDamage();  // 4: no sprite, no effect for it
    EXPECT_EQ(item.health, 4);
    EXPECT_EQ(item.GetSprite(), shown);
    EXPECT_EQ(Group(item, 0).plays + Group(item, 1).plays, 0);

    const std::vector<ItemAttribute> zero{HealthAttribute{0}};
    item.ConfigureAttributes(&zero);
    // Health 0 would mean sprite entry -1, so the current sprite must be kept.
    item.UpdateSprites();
    item.PlayDamageFx();
    item.PlayAndDestroyDamageFx();
    EXPECT_EQ(item.GetSprite(), shown);
    // Health 0 plays entry 0, the break effect, the second time detached from the item.
    EXPECT_EQ(Group(item, 0).plays, 2);
    EXPECT_EQ(Group(item, 0).transform().parent(), nullptr);

    // A negative health from level data is held at 0 instead of being stored as it is.
    const std::vector<ItemAttribute> negative{HealthAttribute{-3}};
    item.ConfigureAttributes(&negative);
    EXPECT_EQ(item.health, 0);
}

// Health and state can part ways: when the change at zero health is refused, the item stays at 0
// in its current state. Later hits there neither go below 0 nor raise events, and a hit taken once
// the state allows the break starts it.
TEST_F(ItemTest, RefusedZeroHealthChangeLeavesHealthAtZeroAndBreaksOnceAllowed) {
    AddTemplate(ItemType::Statue, 1).waitBeforeDestroyInSeconds = 1.0f;
    Item& item = SpawnStill(ItemType::Statue);
    item.InterruptAndDisableFall();

    item.TakeDamage();  // 0, but the break is not allowed from here
    EXPECT_EQ(item.health, 0);
    EXPECT_TRUE(item.CurrentStateIs<StateItemFallInterrupted>());
    item.TakeDamage();
    item.TakeDamage();
    EXPECT_EQ(item.health, 0);
    EXPECT_EQ(damageEvents, 1);

    item.ChangeState<StateItemStill>();
    // Returning to the still state does not start the break by itself; it takes the next hit.
    EXPECT_FALSE(item.HasWorkInProgress());
    item.TakeDamage();
    EXPECT_EQ(item.health, 0);
    EXPECT_TRUE(item.CurrentStateIs<StateItemBreak>());
}

// A plain item at zero health stays in the fall interruption, but a piece goes on to a different
// state, which the interruption does allow.
TEST_F(ItemTest, PieceInFallInterruptionFliesToACurtainAtZeroHealth) {
    AddTemplate<Piece>(ItemType::RedPiece);
    Piece& piece = SpawnStill<Piece>(ItemType::RedPiece);
    piece.InterruptAndDisableFall();
    piece.TakeDamage();
    // Without a curtain of its colour the piece moves straight on from that state.
    EXPECT_TRUE(piece.StateController()->GetState<StatePieceFlyingToCurtain>().Activated());
}

TEST_F(ItemTest, EnergizedPieceTakesDamageOnlyFromItsSpinner) {
    AddTemplate<Piece>(ItemType::RedPiece, 2);
    AddTemplate<Spinner>(ItemType::Spinner);
    Piece& piece = SpawnStill<Piece>(ItemType::RedPiece);
    Tool& spinner = Spawn<Spinner>(ItemType::Spinner);
    Tool& bomb = NewBomb();
    // The piece recognises its spinner by tool id, so this must be set before the hits below.
    piece.energizingSpinnerId = spinner.GetToolID();
    piece.InterruptAndDisableFall();
    piece.ChangeState<StatePieceEnergized>();
    // A refused state change is silently ignored, so this guards the rest of the test against
    // running in the wrong state.
    ASSERT_TRUE(piece.CurrentStateIs<StatePieceEnergized>());

    piece.ToolEffect(&bomb);
    EXPECT_EQ(piece.health, 2);
    piece.ToolEffect(&spinner);
    EXPECT_EQ(piece.health, 1);
    // The same spinner hits twice and both hits count, from 2 to 1 to 0: the once-per-tool rule
    // does not hold back the spinner that energized the piece.
    piece.ToolEffect(&spinner);
    EXPECT_TRUE(piece.StateController()->GetState<StatePieceFlyingToCurtain>().Activated());
}

TEST_F(ItemTest, BreakingItemPassesAToolHitToTheItemBehind) {
    AddDamageableTemplate(ItemType::Statue, 1).waitBeforeDestroyInSeconds = 1.0f;
    AddDamageableTemplate(ItemType::Leaves, 2);
    Item& breaking = SpawnStill(ItemType::Statue);
    Item& behind = SpawnStill(ItemType::Leaves);
    Tool& bomb = NewBomb();
    // Broken without a tool, so no damaging id is recorded that could match the bomb below.
    breaking.Break();
    ASSERT_TRUE(breaking.CurrentStateIs<StateItemBreak>());

    std::vector<Item*> nextItems{&behind};
    breaking.ToolEffect(&bomb, &nextItems);
    EXPECT_EQ(behind.health, 1);
    // The item that received the hit is taken off the caller's list.
    EXPECT_TRUE(nextItems.empty());

    // The tool that broke the item does not reach past it.
    breaking.SetLastDamagingToolID(bomb.GetToolID());
    std::vector<Item*> again{&behind};
    breaking.ToolEffect(&bomb, &again);
    EXPECT_EQ(behind.health, 1);
    // The health check alone could not show this, because the item behind has already taken this
    // bomb and would refuse it anyway. The list keeping its entry shows that nothing was passed
    // on.
    EXPECT_EQ(again.size(), 1u);
}

// --- Reset, attributes and queries ------------------------------------------------------------

TEST_F(ItemTest, ResetRestoresTheTemplateAndStartsAnew) {
    Item& prefab = AddTemplate(ItemType::Statue, 3);
    prefab.transform().SetLocalScale({2, 2, 1});
    Item& item = SpawnStill(ItemType::Statue);
    EXPECT_EQ(item.defaultSortingOrder, 4);
    EXPECT_EQ(item.defaultSortingLayerName, "Midground");
    EXPECT_EQ(item.maxHealth, 3);

    // Each value is moved away from the template's, so that the checks after the reset cannot pass
    // on leftovers.
    item.health = 1;
    item.SetLastDamagingToolID(12345);
    item.SetFellDiagonal(true);
    item.spriteRenderer->SetSprite("broken");
    item.transform().SetLocalScale({1, 1, 1});

    item.ResetToDefaultState();
    EXPECT_EQ(item.health, 3);
    EXPECT_EQ(item.GetLastDamagingToolID(), Item::NoDamagingToolID);
    EXPECT_FALSE(item.FellDiagonal());
    EXPECT_EQ(item.GetSprite(), "Statue");
    EXPECT_EQ(item.transform().localScale(), engine::Vector3(2, 2, 1));
    EXPECT_EQ(item.spriteRenderer->sortingOrder(), 4);
    // The reset leaves the still state and begins again in creation, whatever the item was doing.
    EXPECT_TRUE(item.CurrentStateIs<StateItemCreate>());
    ASSERT_TRUE(item.sortingGroup);
    EXPECT_FALSE(item.sortingGroup->enabled());
}

TEST_F(ItemTest, ResetWithoutATemplateIsAClearError) {
    Item& item = Spawn(ItemType::Bomb);
    // The template is looked up by the item's current kind, and no template has been added for
    // this one.
    item.itemType = ItemType::Lantern;
    EXPECT_THROW(item.ResetToDefaultState(), std::out_of_range);
}

TEST_F(ItemTest, ConfigureAttributesTakesTheLastHealthAndTheTaskKind) {
    Item& prefab = AddTemplate(ItemType::Statue, 1);
    prefab.spriteList = {"s1", "s2", "s3"};
    Item& item = Spawn(ItemType::Statue);
    item.SetLastDamagingToolID(777);

    // A missing list is not the same as an empty change: even the recorded tool id stays, while
    // the real list below clears it.
    item.ConfigureAttributes(nullptr);
    EXPECT_EQ(item.health, 1);
    EXPECT_EQ(item.GetLastDamagingToolID(), 777);

    // The last health wins, not the first or the largest by rule: 2 is replaced by 3, which shows
    // sprite entry 2, \"s3\". The size attribute in between does not disturb this.
    const std::vector<ItemAttribute> attributes{HealthAttribute{2}, SizeAttribute{2, 1},
                                                HealthAttribute{3}};
    item.ConfigureAttributes(&attributes);
    EXPECT_EQ(item.health, 3);
    EXPECT_EQ(item.GetSprite(), "s3");
    EXPECT_EQ(item.taskType, ItemType::Statue);
    EXPECT_EQ(item.TaskType(), ItemType::Statue);
    EXPECT_EQ(item.GetLastDamagingToolID(), Item::NoDamagingToolID);
}

TEST_F(ItemTest, QueriesFollowTheTemplateAndTheState) {
    Item& prefab = AddTemplate(ItemType::Hedgehog, 1);
    prefab.canFallDown = true;
    prefab.taskSprite = "hedgehogTask";
    Item& hedgehog = Spawn(ItemType::Hedgehog);
    Item& bomb = Spawn(ItemType::Bomb);
    EXPECT_FALSE(hedgehog.CanHammer());
    EXPECT_TRUE(bomb.CanHammer());
    EXPECT_EQ(hedgehog.GetTaskSprite(), "hedgehogTask");
    // No tutorial sprite is set on the template, so the name of the main sprite is returned.
    EXPECT_EQ(hedgehog.GetTutorialSprite(), "Hedgehog");
    // A task kind other than None takes precedence over the item's own kind.
    hedgehog.taskType = ItemType::LogTask;
    EXPECT_EQ(hedgehog.TaskType(), ItemType::LogTask);

    // A fall needs a fall motion and a state that may fall.
    ASSERT_TRUE(hedgehog.fallMotion);
    EXPECT_FALSE(bomb.fallMotion);
    EXPECT_TRUE(hedgehog.FallDisabled());  // creation does not fall
    hedgehog.ChangeState<StateItemEnterBoard>();  // no path: still at once
    EXPECT_FALSE(hedgehog.FallDisabled());
    StartWaitingFall(hedgehog, MakeTile(0, 0));
    EXPECT_TRUE(hedgehog.Moving());
    EXPECT_FALSE(hedgehog.FallDisabled());
}

// --- Presentation -----------------------------------------------------------------------------

TEST_F(ItemTest, DamageAnimationWithAGroupPlaysTheHealthVariantAndSetsItsParameter) {
    Item& prefab = AddTemplate(ItemType::Statue, 3);
    auto& group = prefab.gameObject().AddComponent<testing::RecordingSkeletonGroup>();
    group.length = 0.8f;
    auto controller = std::make_shared<engine::AnimatorController>();
    for (const char* parameter : {"Created", "Idle", "Fall", "Damaged"})
        controller->AddParameter(parameter, engine::AnimatorParameterType::Bool);
    controller->AddState("Idle", 1.0f);
    auto& animator = prefab.gameObject().AddComponent<engine::Animator>();
    animator.SetController(controller);
    prefab.genericAnimator = &animator;
    Item& item = Spawn(ItemType::Statue);
    auto* copiedGroup = item.GetComponent<testing::RecordingSkeletonGroup>();
    // Drops whatever was played while spawning, so that the size check below sees the damage clip
    // alone.
    copiedGroup->played.clear();

    // An index of -1 picks the variant of the current health, 3, giving \"damage3\". The returned
    // time is the clip length divided by the time scale: 0.8 / 2.0 = 0.4 seconds.
    EXPECT_FLOAT_EQ(item.PlayAnimation(Item::AnimationType::Damage, -1, Item::AnimationPlay::Once, 2.0f), 0.4f);
    ASSERT_EQ(copiedGroup->played.size(), 1u);
    EXPECT_EQ(copiedGroup->played[0].name, "damage3");
    EXPECT_EQ(copiedGroup->played[0].track, 6);
    EXPECT_TRUE(item.genericAnimator->GetBool("Damaged"));

    item.PlayAnimation(Item::AnimationType::Fall, -1, Item::AnimationPlay::LoopInTheMiddle);
    item.PlayAnimation(Item::AnimationType::idle, -1, Item::AnimationPlay::Looping);
    ASSERT_EQ(copiedGroup->middleLoops.size(), 1u);
    EXPECT_EQ(copiedGroup->middleLoops[0].name, "fall3");
    EXPECT_EQ(copiedGroup->middleLoops[0].track, 4);
    // A looping request passes the bare prefix without a health number, as its variants are chosen
    // at random. Only the last entry is read, because the spawn may already have started an idle
    // loop.
    EXPECT_EQ(copiedGroup->looping.back().name, "idle");
    EXPECT_FLOAT_EQ(item.PlayAnimation(Item::AnimationType::None), Item::AnimationNotPlayed);
}

TEST_F(ItemTest, TapRaisesItemTappedAndHighlightMovesTheSpriteLayer) {
    AddTemplate(ItemType::Statue, 1);
    Item& item = SpawnStill(ItemType::Statue);
    item.Tap();
    EXPECT_EQ(taps, 1);

    // Highlighting puts a prefix before the default layer name, and reverting brings the default
    // back.
    item.Highlight();
    EXPECT_EQ(item.spriteRenderer->sortingLayerName(), "highlight_Midground");
    item.RevertHighlight();
    EXPECT_EQ(item.spriteRenderer->sortingLayerName(), "Midground");
}

TEST_F(ItemTest, WaitDestroyAnimationRunsOnTheFrameLoop) {
    AddTemplate(ItemType::Statue, 1).waitBeforeDestroyInSeconds = 0.1f;
    Item& item = SpawnStill(ItemType::Statue);
    item.StartMonitoredCoroutine(item.WaitDestroyAnimation());
    EXPECT_TRUE(item.HasWorkInProgress());
    // Three frames make 0.06 seconds, short of the 0.1 second wait; four more bring it to 0.14 and
    // the routine ends.
    engine.StepFrames(3, 0.02f);
    EXPECT_TRUE(item.HasWorkInProgress());
    engine.StepFrames(4, 0.02f);
    EXPECT_FALSE(item.HasWorkInProgress());
}

TEST_F(ItemTest, TheContainerInstallsWhatIsBoundAndLeavesTheRestAbsent) {
    AddTemplate(ItemType::Statue, 1);
    Item& item = Spawn(ItemType::Statue);
    const testing::TestPrefabLibrary* installed = &library;
    ASSERT_EQ(item.PrefabLibrary(), installed);
    // Injecting again from a container with nothing bound replaces the library the item was
    // spawned with by null, so absent services are not kept from before.
    container.Inject(item);
    EXPECT_EQ(item.DiContainer(), &container);
    EXPECT_EQ(item.PrefabLibrary(), nullptr);
    EXPECT_EQ(item.Configurations(), nullptr);
    EXPECT_EQ(item.SharedWorkMonitor(), nullptr);
    EXPECT_FALSE(item.KindIsPooled());
}

}  // namespace
}  // namespace glimvale
