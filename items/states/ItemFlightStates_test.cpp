/*
 * Tests how items fly to the board and to the task panel, first through the pure curve and time
 * functions, then through whole flights stepped frame by frame. A flight test spawns an item,
 * enters a flying state with ChangeState, and steps the engine until the item is still, destroyed
 * or done with its routine. Frame counts are turned into seconds and compared within a few frames,
 * while the order of side effects is read from the recorded event trace. Tests that compare a
 * whole trace clear it after spawning, so that set-up events don't count.
 */
#include "items/states/ItemFlightStates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "board/testing/LooseItems.h"
#include "board/FlyMotion.h"
#include "items/FlyEffect.h"
#include "board/ItemHandlerComponent.h"
#include "items/Piece.h"
#include "items/states/BasicItemStates.h"
#include "items/states/testing/ItemStateTestSupport.h"
#include "platform/engine/Debug.h"
#include "tools/ToolKinds.h"

namespace glimvale {
namespace {

using Constants::ItemType;
using engine::Vector3;
using engine::Mathf::PI;
using Strings = std::vector<std::string>;

// Seconds per stepped frame. Durations are checked as frames times this value, and the tolerances
// are multiples of it, since a flight can only be seen to end on a whole frame.
constexpr float Frame = 0.02f;

// Adds an event trace, recording pools and a task panel to the loose-item fixture. Items are
// spawned from the templates registered in the constructor, so a test that needs another item type
// must add its template first.
class ItemFlightStatesTest : public testing::LooseItemsTest {
protected:
    ItemFlightStatesTest() : pools(trace) {
        trace.Start();
        itemPools = &pools;
        // Bomb has a template but is left out of the pooled types.
        pools.pooled = {ItemType::Mail, ItemType::Hedgehog, ItemType::Statue};
        AddTemplate(ItemType::Statue);
        AddTemplate(ItemType::Mail);
        AddTemplate(ItemType::Hedgehog);
        AddTemplate<Bomb>(ItemType::Bomb);
        // The binding refers to the fixture's own panel, so a test can fill panel.counters after
        // construction and the items will find those counters.
        container.Bind<testing::TestTaskPanel>().AlsoAs<ITaskPanel>().FromInstance(panel);
        engine.StepFrames(1, Frame);
    }

    // Frames stepped until the item stands still on the board, -1 when it never does.
    int FramesUntilStill(Item& item, int maxFrames = 300) {
        // The default of 300 frames is 6 s, well beyond the board flights timed here. On a timeout
        // the -1 fails the callers' check for a positive count, before it can be turned into a
        // time.
        return engine.StepUntil([&] { return item.CurrentStateIs<StateItemStill>(); }, maxFrames,
                                Frame);
    }

    // Must stay above pools: members are constructed in declaration order, and pools is
    // constructed with this trace. Destruction runs in reverse, so the trace also outlives it.
    BoardEventLog trace;
    testing::RecordingItemPools pools;
    testing::TestTaskPanel panel;
};

// --- Flight times and curves --------------------------------------------------------------------

TEST_F(ItemFlightStatesTest, FlightTimesFollowTheDistance) {
    // The expected values fit the square root of the distance, bounded from below for items and
    // from above for magic balls. At distance 4 the root is 2, kept for an item but cut to 1.4 for
    // a ball; at distance 1 the root is 1, raised to 1.5 for an item and kept for a ball.
    EXPECT_FLOAT_EQ(StateItemFlying::ItemFlyTime(4.0f), 2.0f);
    EXPECT_FLOAT_EQ(StateItemFlying::ItemFlyTime(1.0f), 1.5f);
    EXPECT_FLOAT_EQ(StateItemFlying::MagicBallFlyTime(4.0f), 1.4f);
    EXPECT_FLOAT_EQ(StateItemFlying::MagicBallFlyTime(1.0f), 1.0f);
    // A given time is kept.
    EXPECT_FLOAT_EQ(StateItemFlying::PlanItemCurve({}, 0, {0, 9, 0}, false, 0.5f, 2, 2).flyTime,
                    0.5f);
    // A time of 0 means that none is given, so it is worked out from the distance: the root of 9
    // is 3, which is cut to 1.4.
    EXPECT_FLOAT_EQ(
        StateItemFlying::PlanMagicBallCurve({}, 0, {0, 9, 0}, false, 0.0f, 90, 2, 2).flyTime, 1.4f);
}

// The state ends after half the curve's nominal time. Distance 4 gives a 2 s curve and 1 s on
// screen, or 50 frames; distance 1 gives 1.5 s and 0.75 s, or about 38 frames.
TEST_F(ItemFlightStatesTest, ABoardFlightShowsForHalfItsCurveTime) {
    struct Case {
        float distance;
        float seconds;
    };
    for (const Case& test : {Case{4.0f, 1.0f}, Case{1.0f, 0.75f}}) {
        Item& item = Spawn(ItemType::Statue);
        item.SetItemPosition(Vector3(2, 2, 0));
        const Vector3 target(2, 2 + test.distance, 0);
        item.FlyTarget = target;
        item.ChangeState<StateItemFlyingToBoard>();
        ASSERT_TRUE(item.CurrentStateIs<StateItemFlyingToBoard>());
        EXPECT_TRUE(item.Moving());

        const int frames = FramesUntilStill(item);
        ASSERT_GT(frames, 0);
        EXPECT_NEAR(static_cast<float>(frames) * Frame, test.seconds, 2.5f * Frame)
            << "distance " << test.distance;
        // Exact equality is meant here: the item has to end on the target itself, not on the last
        // sampled point of the curve, and at its full scale.
        EXPECT_TRUE(engine::ExactlyEqual(item.transform().position(), target));
        EXPECT_TRUE(engine::ExactlyEqual(item.transform().localScale(), Vector3::one()));
    }
}

// Checks p1, the control point that sets the direction of departure. When the bearing to the
// target is too close to the item's up angle, the start is turned an eighth of pi away from the
// bearing, to the side on which the up angle lies, or downwards when the two are equal.
TEST_F(ItemFlightStatesTest, TheCurveLeavesAtLeastAnEighthTurnOffTheBearing) {
    // An unturned item's up angle is pi/2; the bearing is measured as atan2(x, y).
    struct Case {
        const char* name;
        Vector3 offset;
        bool newTarget;
        float startAngle;
    };
    // Sine goes to x and cosine to y in the offset built from this angle, so atan2(x, y) gives the
    // same angle back. The bearing is then 0.1 below pi/2, well inside the pi/8 limit.
    const float nearBelow = PI / 2.0f - 0.1f;  // bearing just under the up angle
    const Case cases[] = {
        {"straight up: far from the bearing 0", {0, 3, 0}, false, PI / 2.0f},
        {"bearing equal to the up angle", {3, 0, 0}, false, PI / 2.0f - PI / 8.0f},
        {"bearing just under the up angle",
         Vector3(std::sin(nearBelow), std::cos(nearBelow), 0) * 3.0f, false, nearBelow + PI / 8.0f},
        {"a new target leaves straight up", {3, 0, 0}, true, PI / 2.0f},
    };
    const Vector3 start(5, 5, 0);
    for (const Case& test : cases) {
        const auto curve = StateItemFlying::PlanItemCurve(start, 0.0f, start + test.offset,
                                                          test.newTarget, 0, 2, 2);
        // The 2 is the first control length passed to PlanItemCurve. For the equal bearing the
        // angle is 3 pi/8, so p1 is about (5 + 0.77, 5 + 1.85), or (5.77, 6.85).
        const Vector3 expected =
            start + Vector3(std::cos(test.startAngle), std::sin(test.startAngle), 0) * 2.0f;
        EXPECT_NEAR(curve.p1.x, expected.x, 1e-4f) << test.name;
        EXPECT_NEAR(curve.p1.y, expected.y, 1e-4f) << test.name;
    }
}

// Covers the limits on an item's control points and how a magic ball's curve differs from them.
TEST_F(ItemFlightStatesTest, ControlPointsStayInTheFlyAreaRightOfTheOrigin) {
    // Turned a quarter to the right, the item's up direction points along +x.
    const auto clamped =
        StateItemFlying::PlanItemCurve({10, 1, 0}, 270.0f, {10, -5, 0}, false, 0, 4, 4);
    EXPECT_NEAR(clamped.p1.x, 12.0f, 1e-5f);  // from (14, 1)
    EXPECT_NEAR(clamped.p1.y, 1.0f, 1e-5f);
    // Both coordinates are limited here: x goes from 14 to 12 and y from -5 to -3. The end point
    // p3 is not limited, so the item still reaches a target at y = -5.
    EXPECT_TRUE(engine::ExactlyEqual(clamped.p2, {12, -3, 0}));  // from (14, -5)
    EXPECT_TRUE(engine::ExactlyEqual(clamped.p3, {10, -5, 0}));

    const auto mirrored =
        StateItemFlying::PlanItemCurve({-2, 5, 0}, 0.0f, {3, 5, 0}, false, 0, 2, 2);
    // A start left of the origin is mirrored, so x = -2 becomes 2 and the curve begins there, not
    // at the given position.
    EXPECT_TRUE(engine::ExactlyEqual(mirrored.p0, {2, 5, 0}));
    EXPECT_GE(mirrored.p1.x, 0.0f);
    EXPECT_GE(mirrored.p2.x, 0.0f);

    // A magic ball lands along its landing angle and keeps negative x.
    const auto ball =
        StateItemFlying::PlanMagicBallCurve({-2, 5, 0}, 0.0f, {3, 5, 0}, false, 0, 90, 2, 3);
    EXPECT_TRUE(engine::ExactlyEqual(ball.p0, {-2, 5, 0}));
    // With a landing angle of 90 and a second length of 3, p2 lies straight below the target: (3,
    // 5) becomes (3, 2). The ball therefore comes in moving upwards.
    EXPECT_NEAR(ball.p2.x, 3.0f, 1e-5f);
    EXPECT_NEAR(ball.p2.y, 2.0f, 1e-5f);
}

// Runs the magic ball routine directly, with placement switched on, onto a tile that already holds
// an item. The newcomer has to take over the tile, and the previous item has to go to its destroy
// state.
TEST_F(ItemFlightStatesTest, AMagicBallCurveWithPlacementLandsOnTheTargetTileTurnedToItsAngle) {
    const auto grid = MakeFilledGrid(6, 6);
    auto& boardObject = engine::GameObject::Create("Board");
    container.AddComponent<ItemHandlerComponent>(boardObject).Configure(*grid);
    Item& previous = Spawn(ItemType::Statue);
    previous.PlaceItem(4, 3);
    // Entering the board is what attaches the item to the tile; the assertion below makes sure
    // that the tile is occupied before the ball arrives.
    previous.ChangeState<StateItemEnterBoard>();
    ASSERT_EQ((*grid)(4, 3)->GetItemAtOrder(Constants::ItemOrder::Mid), &previous);
    Item& ball = Spawn(ItemType::Statue);
    // The state object is only borrowed for its routine. The ball is not switched into the flying
    // state, so the test waits for the coroutine handle and not for a change of state.
    auto& flight = ball.StateController()->GetState<StateItemFlyingToBoard>();

    const engine::Coroutine curve = ball.StartCoroutine(
        flight.MagicBallBezierCurveRoutine({4.6f, 3.2f, 0}, false, 0, 45, true));
    const int frames =
        engine.StepUntil([&] { return !engine.Routines().IsRunning(curve); }, 200, Frame);
    ASSERT_GT(frames, 0);
    // The distance is about 5.6, whose root is above 1.4: 1.4 of curve time, 0.7 s on screen.
    EXPECT_NEAR(static_cast<float>(frames) * Frame, 0.7f, 2.0f * Frame);
    EXPECT_EQ((*grid)(4, 3)->GetItemAtOrder(Constants::ItemOrder::Mid), &ball);
    EXPECT_TRUE(previous.CurrentStateIs<StateItemDestroy>());
    // The target (4.6, 3.2) belongs to tile (4, 3): the fraction is dropped, as rounding to the
    // nearest would give x = 5. The ball also ends on the tile's whole coordinates, not on the
    // target given.
    EXPECT_EQ(ball.xIndex, 4);
    EXPECT_EQ(ball.yIndex, 3);
    EXPECT_TRUE(engine::ExactlyEqual(ball.transform().position(), {4, 3, 0}));
    // The landing angle of 45 is applied as a turn of -45 degrees, which reads back as 360 - 45 =
    // 315.
    EXPECT_NEAR(ball.transform().eulerAngles().z, 315.0f, 1e-3f);
    EXPECT_TRUE(engine::ExactlyEqual(ball.transform().localScale(), Vector3::one()));
}

// --- Flights to the board
// -------------------------------------------------------------------------

TEST_F(ItemFlightStatesTest, ABoardFlightFreesExactlyTheTileItReserved) {
    Item& item = Spawn(ItemType::Statue);
    item.FlyTarget = Vector3(3.7f, 6.2f, 0);
    trace.Clear();

    item.ChangeState<StateItemFlyingToBoard>();
    EXPECT_EQ(testing::ItemTrace(trace), Strings{"ReservedAsFlyTarget(3,6)"});
    EXPECT_EQ(item.spriteRenderer->sortingLayerName(), "UI");
    EXPECT_EQ(item.spriteRenderer->sortingOrder(), StateItemFlying::FlySortingOrder);
    ASSERT_GT(FramesUntilStill(item), 0);

    EXPECT_EQ(testing::ItemTrace(trace), (Strings{"ReservedAsFlyTarget(3,6)", "FreedAsTarget(3,6)",
                                     "ItemEndedFlyingToBoard", "ItemEnteredBoard"}));
    // The target is used up by the flight. Left set, it would still be there the next time this
    // item entered the flying state.
    EXPECT_FALSE(item.FlyTarget.has_value());
    // Back on its own sorting once on the board.
    EXPECT_EQ(item.spriteRenderer->sortingLayerName(), "Midground");
    EXPECT_FALSE(item.HasWorkInProgress());
}

// Leaving the state in mid-flight has to release the reservation as well, otherwise the tile would
// stay reserved for an item that no longer comes.
TEST_F(ItemFlightStatesTest, ABoardFlightCutShortStillFreesItsTile) {
    Item& item = Spawn(ItemType::Statue);
    item.FlyTarget = Vector3(1, 1, 0);
    item.ChangeState<StateItemFlyingToBoard>();
    engine.StepFrames(5, Frame);

    item.ResetToDefaultState();
    EXPECT_EQ(testing::ItemTraceCount(trace, "ReservedAsFlyTarget(1,1)"), 1);
    EXPECT_EQ(testing::ItemTraceCount(trace, "FreedAsTarget(1,1)"), 1);
    const Vector3 where = item.transform().position();
    // The whole flight would take about 0.75 s, so 60 frames, or 1.2 s, run past its normal end. A
    // routine left running would move the item or free the tile a second time.
    engine.StepFrames(60, Frame);
    EXPECT_TRUE(engine::ExactlyEqual(item.transform().position(), where));
    EXPECT_EQ(testing::ItemTraceCount(trace, "FreedAsTarget(1,1)"), 1);
}

// With triggerItemFlyRoutine off, the state finishes inside the ChangeState call: no frame is
// stepped, and the tool stays at its spawn position. The reservation and its release are still
// reported as a pair, as for a real flight.
TEST_F(ItemFlightStatesTest, AToolTheLevelPlacesItselfEntersTheBoardWithoutFlying) {
    Tool& bomb = Spawn<Bomb>(ItemType::Bomb);
    bomb.triggerItemFlyRoutine = false;
    bomb.FlyTarget = Vector3(4, 4, 0);
    trace.Clear();

    bomb.ChangeState<StateItemFlyingToBoard>();
    EXPECT_TRUE(bomb.CurrentStateIs<StateItemStill>());
    EXPECT_TRUE(engine::ExactlyEqual(bomb.transform().position(), Vector3::zero()));
    EXPECT_EQ(testing::ItemTrace(trace), (Strings{"ReservedAsFlyTarget(4,4)", "FreedAsTarget(4,4)",
                                     "ItemEndedFlyingToBoard", "ItemEnteredBoard"}));
}

// Without a target there is no tile to reserve, so the state goes straight on to the board. The
// trace must hold neither a reservation nor a release, nor the event for an ended flight.
TEST_F(ItemFlightStatesTest, ABoardFlightWithoutATargetEntersTheBoardAndFreesNothing) {
    Item& item = Spawn(ItemType::Statue);
    trace.Clear();

    item.ChangeState<StateItemFlyingToBoard>();
    EXPECT_TRUE(item.CurrentStateIs<StateItemStill>());
    EXPECT_FALSE(item.HasWorkInProgress());
    EXPECT_EQ(testing::ItemTrace(trace), Strings{"ItemEnteredBoard"});
    EXPECT_EQ(item.spriteRenderer->sortingLayerName(), "Midground");
}

// --- Flights to the task panel
// --------------------------------------------------------------------

TEST_F(ItemFlightStatesTest, ACollectedItemHopsOffFliesToItsCounterAndIsDestroyed) {
    const Vector3 counter(6, 14, 0);
    panel.counters[ItemType::Mail] = counter;
    Item& item = SpawnStill(ItemType::Mail);
    item.SetItemPosition(Vector3(2, 3, 0));
    trace.Clear();

    item.ChangeState<StateItemFlyingToTaskPanel>();
    EXPECT_EQ(testing::ItemTrace(trace), Strings{"ItemStartedFlyingToTask"});
    EXPECT_TRUE(item.HasWorkInProgress());
    EXPECT_FALSE(item.Moving());

    // One frame of wait, then the first hop step of 0.25 s down: there the item leaves its tile.
    engine.StepFrames(10, Frame);
    EXPECT_FALSE(item.Moving());
    EXPECT_LT(item.transform().position().y, 3.0f);
    const int framesToLeave = engine.StepUntil([&] { return item.Moving(); }, 10, Frame);
    ASSERT_GT(framesToLeave, 0);
    // The 10 frames already stepped are part of the wait, so they are added back. The expected
    // total is 0.02 + 0.25 = 0.27 s, or 13 to 14 frames.
    EXPECT_NEAR(static_cast<float>(10 + framesToLeave) * Frame, Frame + 0.25f, 2.0f * Frame);
    EXPECT_EQ(testing::ItemTrace(trace), (Strings{"ItemStartedFlyingToTask", "ItemRemovedFromBoard"}));

    const int frames =
        engine.StepUntil([&] { return item.CurrentStateIs<StateItemDestroy>(); }, 200, Frame);
    ASSERT_GT(frames, 0);
    // The rest of the hop (0.5 s) and half of the 1.5 s curve.
    EXPECT_NEAR(static_cast<float>(frames) * Frame, 0.5f + 0.75f, 3.0f * Frame);
    EXPECT_TRUE(engine::ExactlyEqual(item.transform().position(), counter));
    // The item arrives shrunk to 0.625 of its size and keeps that scale on entering the destroy
    // state.
    EXPECT_TRUE(engine::ExactlyEqual(item.transform().localScale(), Vector3::one() * 0.625f));
    // The return to the pool follows the state change by a frame or so, hence the extra steps.
    // ItemRemovedFromBoard is expected twice, once at take-off and once from the destruction.
    engine.StepFrames(2, Frame);
    EXPECT_EQ(testing::ItemTrace(trace),
              (Strings{"ItemStartedFlyingToTask", "ItemRemovedFromBoard", "ItemEndedFlyingToTask",
                       "ItemRemovedFromBoard", "ItemDestroyed", "ReturnItemToPool"}));
}

TEST_F(ItemFlightStatesTest, ASkeletonItemHoppingOffNeverReportsMoving) {
    panel.counters[ItemType::Mail] = Vector3(6, 14, 0);
    // The skeleton is attached to the template before spawning, so the spawned item gets its own.
    // The controller is then looked up on the item, because the one on the template records
    // nothing of this flight.
    Item& prefab = *library.templates.at(ItemType::Mail)->GetComponent<Item>();
    auto& skeletonObject = engine::GameObject::Create("Skeleton");
    skeletonObject.transform().SetParent(&prefab.transform(), false);
    skeletonObject.AddComponent<testing::RecordingSkeletonController>();
    Item& item = SpawnStill(ItemType::Mail);
    auto& skeleton = *item.GetComponentInChildren<testing::RecordingSkeletonController>(true);

    item.ChangeState<StateItemFlyingToTaskPanel>();
    bool everMoving = false;
    const int frames = engine.StepUntil(
        [&] {
            // Moving() is sampled in the stop condition so that a value that is true for just one
            // frame in between is still caught.
            everMoving = everMoving || item.Moving();
            return item.CurrentStateIs<StateItemDestroy>();
        },
        200, Frame);
    ASSERT_GT(frames, 0);
    EXPECT_FALSE(everMoving);
    // Only the last two animations are compared, since spawning and standing still may have played
    // others before.
    EXPECT_EQ(skeleton.played[skeleton.played.size() - 2], "hopOff x1.5");
    EXPECT_EQ(skeleton.played.back(), "fly");
}

// Looks the target up without flying. The item's own type is tried first, then its task type, and
// an empty result means that there is nowhere to fly.
TEST_F(ItemFlightStatesTest, ATaskFlightFindsItsCounterByKindThenByTaskKindElseDestroysInPlace) {
    struct Case {
        const char* name;
        ItemType itemType;
        ItemType taskType;
        ItemType counterKind;
        bool bindPanel;
        std::optional<Vector3> target;
    };
    const Vector3 counter(5, 12, 0);
    const Case cases[] = {
        {"own kind", ItemType::Mail, ItemType::Statue, ItemType::Mail, true, counter},
        {"task kind", ItemType::Mail, ItemType::Statue, ItemType::Statue, true, counter},
        {"hedgehog", ItemType::Hedgehog, ItemType::None, ItemType::Hedgehog, true,
         counter + StateItemFlyingToTaskPanel::HedgehogOffset},
        {"no counter", ItemType::Mail, ItemType::None, ItemType::Statue, true, std::nullopt},
        {"no panel", ItemType::Mail, ItemType::None, ItemType::Mail, false, std::nullopt},
    };
    di::Container withoutPanel;
    for (const Case& test : cases) {
        // The whole map is replaced, so each case sees exactly one counter and none left over from
        // the case before.
        panel.counters = {{test.counterKind, counter}};
        Item& item = SpawnStill(test.itemType);
        item.taskType = test.taskType;
        // Installing an empty container takes the panel binding away from this one item, while the
        // fixture's container keeps it for the others.
        if (!test.bindPanel)
            item.InstallDependencies(withoutPanel, &library, nullptr, nullptr, &pools);
        const std::optional<Vector3> target = StateItemFlyingToTaskPanel::FindTarget(item);
        ASSERT_EQ(target.has_value(), test.target.has_value()) << test.name;
        if (target) {
            EXPECT_TRUE(engine::ExactlyEqual(*target, *test.target)) << test.name;
        }
    }
}

// With no counter for the item, the state hands over to destruction inside the ChangeState call.
// No start of a flight is reported, and position and sorting layer stay as they were.
TEST_F(ItemFlightStatesTest, ATaskFlightWithNowhereToGoDestroysTheItemWithoutFlying) {
    Item& item = SpawnStill(ItemType::Mail);
    item.SetItemPosition(Vector3(2, 3, 0));
    trace.Clear();
    engine::LogCapture log;

    item.ChangeState<StateItemFlyingToTaskPanel>();
    EXPECT_TRUE(item.CurrentStateIs<StateItemDestroy>());
    EXPECT_TRUE(engine::ExactlyEqual(item.transform().position(), {2, 3, 0}));
    EXPECT_EQ(item.spriteRenderer->sortingLayerName(), "Midground");
    EXPECT_EQ(testing::ItemTrace(trace), (Strings{"ItemRemovedFromBoard", "ItemDestroyed"}));
    EXPECT_TRUE(log.Contains("has no task counter"));
    engine.StepFrames(2, Frame);
    EXPECT_EQ(testing::ItemTraceCount(trace, "ReturnItemToPool"), 1);
}

// --- Fly effects ------------------------------------------------------------------------------

TEST(HedgehogFlyEffect, TheHopShiftsTowardsTheCounterByHalfTheWayAtMostHalfAUnit) {
    const Vector3 offsetPosition = Vector3(2, 5, 0) + HedgehogFlyEffect::hedgehogOffset;
    const struct {
        float targetX;
        float shift;
    } cases[] = {{2.0f + 3.0f, 0.5f}, {2.0f - 0.4f, -0.2f}, {2.0f - 9.0f, -0.5f}, {2.0f, 0.0f}};
    for (const auto& c : cases) {
        const Vector3 hop = HedgehogFlyEffect::HopTarget(offsetPosition, 2.0f, Vector3(c.targetX, 14, 0));
        EXPECT_NEAR(hop.x, offsetPosition.x + c.shift, 1e-5f) << c.targetX;
        EXPECT_NEAR(hop.y, offsetPosition.y - 1.5f, 1e-5f);
    }
}

// The duration is the absolute vertical distance divided by a speed of 15 plus the variation. For
// 7.5 units that is 0.5 s at 15, and a variation of 1 or -1 makes the speed 16 or 14.
TEST(MailFlyEffect, TheGlideTakesTheVerticalDistanceAtItsVariedSpeed) {
    EXPECT_FLOAT_EQ(MailFlyEffect::FlightDuration(7.5f, 0.0f), 0.5f);
    EXPECT_FLOAT_EQ(MailFlyEffect::FlightDuration(-7.5f, 0.0f), 0.5f);
    EXPECT_FLOAT_EQ(MailFlyEffect::FlightDuration(7.5f, 1.0f), 7.5f / 16.0f);
    EXPECT_FLOAT_EQ(MailFlyEffect::FlightDuration(7.5f, -1.0f), 7.5f / 14.0f);
}

// Each collectible's choreography leaves the board at its moment and lands on its counter.
TEST_F(ItemFlightStatesTest, AFlyEffectTakesOverTheHopOffAndTheFlight) {
    struct Case {
        ItemType itemType;
        float leavesAfter;  // seconds into the hop-off
        float flightAtMost;
    };
    const Case cases[] = {{ItemType::Hedgehog, Frame + 0.25f, 2.0f}, {ItemType::Mail, 0.3f, 2.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.itemType));
        Item& prefab = *library.templates.at(c.itemType)->GetComponent<Item>();
        // The effect goes onto the template before SpawnStill, so that the item is created with it
        // and the flying state can find it. It is given its own shadow object, as it works on a
        // shadow transform and renderer.
        if (!prefab.GetComponent<IFlyEffect>()) {
            auto& shadow = engine::GameObject::Create("Shadow");
            shadow.transform().SetParent(&prefab.transform(), false);
            auto& renderer = shadow.AddComponent<engine::SpriteRenderer>();
            FlyEffect* effect = nullptr;
            if (c.itemType == ItemType::Hedgehog)
                effect = &prefab.gameObject().AddComponent<HedgehogFlyEffect>();
            else
                effect = &prefab.gameObject().AddComponent<MailFlyEffect>();
            effect->shadowTransform = &shadow.transform();
            effect->shadowRenderer = &renderer;
            // Only the mail effect has this curve. A straight line from (0, 0) to (1, 1) leaves
            // the progress unchanged, so the test doesn't depend on a tuned shape.
            if (auto* mail = dynamic_cast<MailFlyEffect*>(effect))
                mail->secondPhaseYCurve = tween::AnimationCurve::Linear(0, 0, 1, 1);
        }
        panel.counters[c.itemType] = Vector3(6, 14, 0);
        Item& item = SpawnStill(c.itemType);
        item.SetItemPosition(Vector3(2, 3, 0));
        // Taken before the flight and compared with the final position afterwards. For the
        // hedgehog it includes the offset from its counter, so the counter's own position would be
        // the wrong thing to expect.
        const std::optional<Vector3> target = StateItemFlyingToTaskPanel::FindTarget(item);
        ASSERT_TRUE(target.has_value());
        trace.Clear();
        item.ChangeState<StateItemFlyingToTaskPanel>();
        // Departure is read from the trace, which was cleared just before, because the event is
        // the moment at which the board gives the item up.
        const auto left = [&] {
            const Strings seen = testing::ItemTrace(trace);
            return std::find(seen.begin(), seen.end(), "ItemRemovedFromBoard") != seen.end();
        };
        const int framesToLeave = engine.StepUntil(left, 100, Frame);
        ASSERT_GT(framesToLeave, 0);
        EXPECT_NEAR(static_cast<float>(framesToLeave) * Frame, c.leavesAfter, 2.0f * Frame);
        const int frames = engine.StepUntil([&] { return item.CurrentStateIs<StateItemDestroy>(); }, 300, Frame);
        ASSERT_GT(frames, 0);
        EXPECT_LT(static_cast<float>(frames) * Frame, c.flightAtMost);
        EXPECT_TRUE(engine::ExactlyEqual(item.transform().position(), *target));
        EXPECT_TRUE(engine::ExactlyEqual(item.transform().localScale(), Vector3::one() * 0.625f));
    }
}

}  // namespace
}  // namespace glimvale
