// The blocker base and its companions: animator requests, the gold coin's reset, the pass-through
// trigger of background items, the animator state that clears the item flags, a skeleton per
// remaining health, and collectibles that leave at the bottom.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/testing/BoardSceneTest.h"
#include "board/testing/LooseItems.h"
#include "core/events/EventManager.h"
#include "core/state/WorkMonitor.h"
#include "items/blockers/Blocker.h"
#include "items/blockers/BlockerAnimatorTransition.h"
#include "items/blockers/BottomCollectibleComponent.h"
#include "items/blockers/MultipleSkeletonAnimationManagerComponent.h"
#include "items/states/BasicItemStates.h"
#include "items/states/ItemFlightStates.h"
#include "items/states/testing/ItemStateTestSupport.h"
#include "platform/presentation/Animator.h"

namespace glimvale {
namespace {

using Constants::ItemType;
using engine::Animator;
using engine::AnimatorController;
using engine::AnimatorParameterType;

// Holds just the parameters the requests under test set. The lower-case "damaged" is spelled
// unlike the "Damaged" that BlockerAnimatorTransition clears.
std::shared_ptr<AnimatorController> BlockerController() {
    auto controller = std::make_shared<AnimatorController>();
    controller->AddParameter("Shake", AnimatorParameterType::Trigger)
        .AddParameter("damaged", AnimatorParameterType::Bool)
        .AddParameter("PassThrough", AnimatorParameterType::Trigger)
        .AddState("idle", 1.0f, true);
    return controller;
}

class BlockerBaseTest : public testing::LooseItemsTest {
protected:
    // Adds the animator to an object that is already spawned, so nothing points at it yet: a test
    // has to store it in the item's own field before requests can reach it.
    Animator& AnimatorOn(engine::GameObject& object) {
        auto& animator = object.AddComponent<Animator>();
        animator.SetController(BlockerController());
        return animator;
    }
};

TEST_F(BlockerBaseTest, AnimatorRequestsReachTheBlockersAnimatorAndNeedNone) {
    Blocker& prefab = AddTemplate<Blocker>(ItemType::Lantern);
    Blocker& blocker = Spawn<Blocker>(ItemType::Lantern);
    blocker.Shake();  // no animator: nothing happens
    blocker.SetDamageTrigger();
    blocker.SetDamageParameter(true);

    Animator& animator = AnimatorOn(blocker.gameObject());
    blocker.blockerAnimator = &animator;
    blocker.Shake();
    // A trigger is read back with GetBool like a flag. It is still set here because no frame has
    // been stepped and the controller has no transition that could consume it.
    EXPECT_TRUE(animator.GetBool("Shake"));
    blocker.SetDamageParameter(true);
    EXPECT_TRUE(animator.GetBool("damaged"));
    blocker.SetDamageParameter(false);
    EXPECT_FALSE(animator.GetBool("damaged"));
    (void)prefab;
}

TEST_F(BlockerBaseTest, AGoldCoinStartsEachUseWithItsChildAnimatorsOff) {
    // The Lantern is the counter-example: the same template with the same child must keep its
    // animator on, which shows that the switching off belongs to the coin and not to spawning.
    for (ItemType kind : {ItemType::GoldCoin, ItemType::Lantern}) {
        Blocker& prefab = AddTemplate<Blocker>(kind);
        auto& glow = engine::GameObject::Create("Glow");
        // The child hangs on the template before the spawn, so the spawned copy brings its own
        // animator, and that copy is the one looked at below.
        glow.transform().SetParent(&prefab.transform(), false);
        glow.AddComponent<Animator>();
        Blocker& blocker = Spawn<Blocker>(kind);
        auto* animator = blocker.GetComponentInChildren<Animator>(true);
        ASSERT_NE(animator, nullptr);
        EXPECT_EQ(animator->enabled(), kind != ItemType::GoldCoin) << Constants::ToString(kind);
    }
}

TEST_F(BlockerBaseTest, PassThroughSetsItsTriggerOnlyWithAnAnimator) {
    BackgroundItem& prefab = AddTemplate<BackgroundItem>(ItemType::Grass, 1, Constants::ItemOrder::Back);
    BackgroundItem& grass = Spawn<BackgroundItem>(ItemType::Grass);
    grass.PlayPassThroughAnimation();  // none set: no error
    Animator& animator = AnimatorOn(grass.gameObject());
    // The request goes through this field, so adding the component alone would not be enough. The
    // call before it shows that an empty field is accepted.
    grass.backgroundItemController = &animator;
    grass.PlayPassThroughAnimation();
    EXPECT_TRUE(animator.GetBool("PassThrough"));
    (void)prefab;
}

TEST(BlockerAnimatorTransitionTest, EnteringAStateClearsEveryItemFlag) {
    // There is no fixture here, so the test keeps an engine of its own alive before it creates any
    // game object.
    engine::Engine engine;
    auto controller = std::make_shared<AnimatorController>();
    // Parameters are registered, raised and checked from the behaviour's own list, so a name added
    // to that list is covered without touching this test.
    for (std::string_view name : BlockerAnimatorTransition::BlockerAnimatorDefaultParameters)
        controller->AddParameter(std::string(name), AnimatorParameterType::Bool);
    controller->AddState("idle", 1.0f, true)
        .AddState("reset", 1.0f, false, {std::make_shared<BlockerAnimatorTransition>()});
    auto& animator = engine::GameObject::Create("Blocker").AddComponent<Animator>();
    animator.SetController(controller);
    // Each flag is raised first. Without this the checks below would pass even if entering the
    // state did nothing.
    for (std::string_view name : BlockerAnimatorTransition::BlockerAnimatorDefaultParameters)
        animator.SetBool(name, true);
    // No frame is stepped between Play and the checks, so the behaviour has to run within Play
    // itself.
    animator.Play("reset");
    for (std::string_view name : BlockerAnimatorTransition::BlockerAnimatorDefaultParameters)
        EXPECT_FALSE(animator.GetBool(name)) << name;
}

// --- A skeleton per health ------------------------------------------------------------------

class MultipleSkeletonTest : public BlockerBaseTest {
protected:
    // A template with a row per health 1 to 3, each skeleton on a child of its own.
    Item& AddSkeletonTemplate() {
        Item& prefab = AddTemplate(ItemType::FlowerPot, 3);
        auto& rows = prefab.gameObject().AddComponent<MultipleSkeletonAnimationManagerComponent>();
        // At the 0.02 s steps used below, this wait lasts about 25 frames.
        rows.waitBeforeChangingSkeletonAnimationInSeconds = 0.5f;
        for (int health = 1; health <= 3; ++health) {
            auto& child = engine::GameObject::Create("Skeleton " + std::to_string(health));
            child.transform().SetParent(&prefab.transform(), false);
            // Rows are added in order of health, so the row for a health sits at index health - 1.
            // Row and the expected vectors of Shown rely on that.
            rows.healthAndAnimationControllers.push_back(
                {health, &child.AddComponent<testing::RecordingSkeletonController>()});
        }
        return prefab;
    }
    // One entry per row, in row order: {false, true, false} means that only the skeleton for
    // health 2 is switched on. The row holds an interface, so a cast to Component is needed to
    // reach the game object.
    static std::vector<bool> Shown(Item& item) {
        std::vector<bool> shown;
        for (const auto& row : item.GetComponent<MultipleSkeletonAnimationManagerComponent>()
                                   ->healthAndAnimationControllers)
            shown.push_back(dynamic_cast<engine::Component*>(row.skeletonAnimationController.Get())
                                ->gameObject()
                                .activeSelf());
        return shown;
    }
    // Takes the row index, not the health: index 2 is the skeleton for health 3. An index past the
    // last row makes at() throw instead of reading beyond the list.
    static ISkeletonAnimationController* Row(Item& item, int index) {
        return item.GetComponent<MultipleSkeletonAnimationManagerComponent>()
            ->healthAndAnimationControllers.at(static_cast<size_t>(index))
            .skeletonAnimationController.Get();
    }
};

TEST_F(MultipleSkeletonTest, AHitShowsTheSkeletonOfTheHealthLeftAfterTheWait) {
    AddSkeletonTemplate();
    Item& item = SpawnStill(ItemType::FlowerPot);
    EXPECT_EQ((std::vector<bool>{false, false, true}), Shown(item)) << "created at health 3";
    EXPECT_EQ(item.SkeletonAnimationController(), Row(item, 2));

    item.TakeDamage();
    ASSERT_EQ(item.health, 2);
    engine.StepFrames(20, 0.02f);  // 0.4 s: not yet
    EXPECT_EQ((std::vector<bool>{false, false, true}), Shown(item));
    // Now 30 frames, 0.6 s, have passed since the hit, which is beyond the 0.5 s wait.
    engine.StepFrames(10, 0.02f);
    EXPECT_EQ((std::vector<bool>{false, true, false}), Shown(item));
    // Showing the right child is not enough: the item must also hand out that row's controller, or
    // later animations would play on a hidden skeleton.
    EXPECT_EQ(item.SkeletonAnimationController(), Row(item, 1));
}

TEST_F(MultipleSkeletonTest, AHitToZeroAndAHealthWithoutARowKeepTheSkeleton) {
    AddSkeletonTemplate();
    Item& item = SpawnStill(ItemType::FlowerPot);
    // A state that takes damage but keeps the item from breaking, so it can be looked at.
    item.ChangeState<StateItemFallInterrupted>();
    // Writing the field directly takes no damage and so swaps no skeleton. The row for health 3 is
    // still the one shown when the hit brings health from 1 to 0.
    item.health = 1;
    item.TakeDamage();
    ASSERT_EQ(item.health, 0);
    // 60 frames are 1.2 s, more than twice the wait, so a swap that was merely delayed would have
    // happened by now.
    engine.StepFrames(60, 0.02f);
    EXPECT_EQ((std::vector<bool>{false, false, true}), Shown(item));

    Item& other = SpawnStill(ItemType::FlowerPot);
    ISkeletonAnimationController* before = other.SkeletonAnimationController();
    // No row has health 7, so all the rows are hidden, while the item keeps the controller it had
    // and is never left with none.
    other.GetComponent<MultipleSkeletonAnimationManagerComponent>()->SetSkeletonAnimationController(7);
    EXPECT_EQ((std::vector<bool>{false, false, false}), Shown(other));
    EXPECT_EQ(other.SkeletonAnimationController(), before);
}

TEST_F(MultipleSkeletonTest, LevelHealthPicksTheSkeletonWhenAttributesAreRead) {
    AddSkeletonTemplate();
    Item& item = Spawn(ItemType::FlowerPot);
    const std::vector<ItemAttribute> attributes{HealthAttribute{1}};
    // The look follows the level's health at once. No frame is stepped before the checks, so the
    // wait that follows a hit does not apply here.
    item.ConfigureAttributes(&attributes);
    EXPECT_EQ((std::vector<bool>{true, false, false}), Shown(item));
    EXPECT_EQ(item.SkeletonAnimationController(), Row(item, 0));
}

// --- Collected at the bottom ----------------------------------------------------------------

class BottomCollectibleTest : public testing::BoardSceneTest {
protected:
    // The templates have to exist before a test loads its board. The Mail gets the component under
    // test and may fall; the Chains are there for the covered case.
    BottomCollectibleTest() : BoardSceneTest(TemplatesMadeInCode) {
        Item& mail = AddTemplate(ItemType::Mail);
        mail.canFallDown = true;
        mail.gameObject().AddComponent<BottomCollectibleComponent>();
        AddTemplate(ItemType::Chains, 1, Constants::ItemOrder::Fore);
    }
    int Collected() const { return _collected; }

    void SetUp() override {
        // The event outlives the fixture, so TearDown has to take the handler off again. Otherwise
        // a later test would call into a destroyed object.
        EventManager::OnItemDestroyed.Subscribe(this, &BottomCollectibleTest::Destroyed);
    }
    void TearDown() override {
        EventManager::OnItemDestroyed.Unsubscribe(this, &BottomCollectibleTest::Destroyed);
    }

private:
    void Destroyed(const ItemDestroyedEventArgs& args) {
        // The tests break pieces and chains too, and those may be reported through the same event,
        // so only the Mail is counted. The handle is checked before use because it can be empty.
        if (const Item* item = args.item.Get(); item && item->itemType == ItemType::Mail)
            ++_collected;
    }
    int _collected = 0;
};

// It falls onto the bottom tile, is collected there once, and the board turns still: the
// collecting routine does not start again frame after frame.
TEST_F(BottomCollectibleTest, AMailFallsToTheBottomIsCollectedOnceAndTheBoardTurnsStill) {
    // Rows are written from the top down while y counts from the bottom up: the Mail starts at (0,
    // 2), with pieces at (0, 1) and (0, 0) under it.
    LoadBoard(testing::MakeLevel({"G G", "M r", "r r", "r r"},
                                 {{"M", testing::Cell("Fillable", "Mail")}}));
    ASSERT_TRUE(StepUntilStill(*board, 600));
    // Coming to rest is not enough to be collected: the Mail lies still here, but not on a bottom
    // tile.
    EXPECT_EQ(Collected(), 0);
    // The two pieces below it go: it falls onto the bottom tile.
    RequireMidAt(0, 0).Break();
    RequireMidAt(0, 1).Break();
    ASSERT_TRUE(StepUntilStill(*board, 600));
    EXPECT_EQ(Collected(), 1);
    // The tile may be empty or refilled by now. Either is fine as long as the Mail is gone from
    // it.
    EXPECT_FALSE(MidAt(0, 0) && MidAt(0, 0)->itemType == ItemType::Mail);
    // Stillness is checked in each of 30 frames, since a routine that kept restarting could leave
    // the board still in one frame and busy in the next.
    for (int frame = 0; frame < 30; ++frame) {
        engine.StepFrames(1, FrameSeconds);
        EXPECT_TRUE(IsStill(*board)) << "frame " << frame;
    }
}

TEST_F(BottomCollectibleTest, AMailAboveTheBottomOrCoveredStaysWithoutKeepingTheBoardBusy) {
    // The same Mail cell with Chains in its foreground layer, so the Mail is not the top item of
    // its tile.
    nlohmann::json covered = testing::Cell("Fillable", "Mail");
    covered["foreground"] = "Chains";
    LoadBoard(testing::MakeLevel({"G G", "M r", "C r"},
                                 {{"M", testing::Cell("Fillable", "Mail")}, {"C", covered}}));
    ASSERT_TRUE(StepUntilStill(*board, 600));
    EXPECT_EQ(Collected(), 0);
    // An assertion rather than an expectation, because the next line dereferences the item.
    ASSERT_NE(MidAt(0, 0), nullptr);
    EXPECT_EQ(MidAt(0, 0)->itemType, ItemType::Mail);
    EXPECT_EQ(MidAt(0, 1)->itemType, ItemType::Mail) << "held above the covered one";
    // The covered Mail keeps its bottom tile and goes on waiting. These frames show that the
    // waiting itself does not count as work on the board.
    engine.StepFrames(30, FrameSeconds);
    EXPECT_TRUE(IsStill(*board));

    // Uncovered, the bottom one goes at once, and the one above follows it down.
    At(0, 0).GetItemAtOrder(Constants::ItemOrder::Fore)->Break();
    ASSERT_TRUE(StepUntilStill(*board, 600));
    // Two in all: the upper Mail became the bottom item once the lower one had left, and was
    // collected in its turn.
    EXPECT_EQ(Collected(), 2);
}

}  // namespace
}  // namespace glimvale
