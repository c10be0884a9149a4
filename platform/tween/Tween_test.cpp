/*
 * Checks the tween library from outside, through its handles, the transforms it moves and the
 * order of its callbacks. Most tests start tweens on the fixture's object, step the engine by a
 * fixed 0.02 s and compare the value reached, so a duration of 0.1 s means five frames. Callbacks
 * write into the fixture's trace with the frame number appended, which pins down both order and
 * timing. In-between values are compared with a tolerance, while end values are mostly compared
 * exactly, because a finished tween must land on its target without rounding error. The manager
 * tests at the end build engines themselves, or run without one.
 */
#include "platform/tween/Tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/testing/TweenTestSupport.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/ValueTweens.h"

namespace tween {
namespace {

using engine::ExactlyEqual;
using engine::GameObject;
using engine::Quaternion;
using engine::Time;
using engine::Vector3;

using testing::Frame;
using testing::Runner;

using TweenTest = testing::TweenFixture;

// Computes the expected in-between value separately from the library's own interpolation. The
// factor is not clamped.
Vector3 Lerp(const Vector3& a, const Vector3& b, float e) {
    return a + (b - a) * e;
}

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// --- Values ------------------------------------------------------------------------

TEST_F(TweenTest, MovesAlongTheDefaultEaseAndLandsExactlyOnTime) {
    const Vector3 from{0.1f, 0.2f, 0.0f};
    const Vector3 to{1.3f, -2.7f, 0.4f};
    transform.SetPosition(from);
    Tween move = Move(transform, to, 0.5f);

    // Ten frames of 0.02 s out of 0.5 s put the tween at 0.4 of its length. After 14 more it
    // stands at 0.48 s, still active and short of the target, and frame 25 finishes it.
    Step(10);  // 0.2 s of 0.5
    ExpectNear(transform.position(), Lerp(from, to, Evaluate(Ease::OutQuad, 0.4f)));
    Step(14);
    EXPECT_TRUE(move.IsActive());
    EXPECT_FALSE(ExactlyEqual(transform.position(), to));
    Step(1);
    EXPECT_TRUE(ExactlyEqual(transform.position(), to));
    EXPECT_FALSE(move.IsActive());
}

TEST_F(TweenTest, EveryEaseEndsExactlyOnItsValue) {
    const Vector3 to{-3.1f, 7.77f, 0.3f};
    // Walks the enum by number, so it relies on the eases being numbered without gaps from 0 and
    // on InOutBounce being the last. An ease added after it would not be tested until this bound
    // moves.
    for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
        for (float duration : {0.33f, 0.07f, 1.0f / 3.0f}) {
            transform.SetLocalPosition({0.7f, 0.1f, -0.2f});
            MoveLocal(transform, to, duration).SetEase(static_cast<Ease>(e));
            // The durations are not whole numbers of frames, so the last frame overshoots the end.
            // For 0.33 s the quotient is 16.5, rounded up to 17, and one spare frame makes 18. The
            // spare frame also shows that nothing moves the value after the end.
            Step(static_cast<int>(std::ceil(duration / Frame)) + 1);
            EXPECT_TRUE(ExactlyEqual(transform.localPosition(), to))
                << "ease " << e << " over " << duration << " s ended at "
                << transform.localPosition();
        }
    }
}

TEST_F(TweenTest, CallbacksRunInOrderAfterTheDelay) {
    Move(transform, {1, 0, 0}, 0.06f)
        .SetDelay(0.04f)
        .OnStart(Marker("start"))
        .OnUpdate(Marker("update"))
        .OnComplete(Marker("complete"))
        .OnKill(Marker("kill"));
    Step(7);
    // The delay of 0.04 s is used up in frame 2, where the tween starts and gets its first update
    // at time 0. The 0.06 s then take frames 3 to 5. In the last frame update comes before
    // complete, and complete before kill. The two further frames add nothing.
    EXPECT_EQ(trace, (std::vector<std::string>{"start@2", "update@2", "update@3", "update@4",
                                               "update@5", "complete@5", "kill@5"}));
}

TEST_F(TweenTest, ZeroDurationCompletesInItsFirstFrame) {
    MoveX(transform, 4.0f, 0.0f).OnComplete(Marker("complete"));
    // Even a tween without length writes nothing when it is made; the value waits for the next
    // step.
    EXPECT_EQ(transform.position().x, 0.0f);
    Step();
    EXPECT_EQ(transform.position().x, 4.0f);
    EXPECT_EQ(trace, (std::vector<std::string>{"complete@1"}));
}

// A tween made during a frame starts counting in the next one, so its length
// is measured from the moment it was made.
TEST_F(TweenTest, StartsInTheFrameAfterItWasMade) {
    struct Starter : engine::MonoBehaviour {
        Tween tween;
        void Update() override {
            // Makes the tween once, in the middle of frame 1. Linear ease makes any time counted
            // too early show up directly in x.
            if (Time::frameCount() == 1)
                tween = MoveX(transform(), 1.0f, 0.1f).SetEase(Ease::Linear);
        }
    };
    Starter& starter = object.AddComponent<Starter>();
    Step();
    EXPECT_EQ(transform.position().x, 0.0f);
    Step();
    // Frame 2 is the first that counts: 0.02 s of 0.1 s gives 0.2. Had the frame of its making
    // counted, x would be 0.4 here.
    EXPECT_NEAR(transform.position().x, 0.2f, 1e-5f);
    Step(4);
    EXPECT_EQ(transform.position().x, 1.0f);
    EXPECT_FALSE(starter.tween.IsActive());
}

TEST_F(TweenTest, AxisTweensOfOneTransformRunSideBySide) {
    // The z of 5 belongs to neither tween. It must survive to the end, which shows that an axis
    // tween writes its own axis and keeps the others.
    transform.SetPosition({0, 0, 5});
    MoveX(transform, 2.0f, 0.1f).SetEase(Ease::Linear);
    MoveY(transform, -1.0f, 0.2f).SetEase(Ease::InCubic);
    Step(5);
    EXPECT_EQ(transform.position().x, 2.0f);
    // After 0.1 s the y move is halfway through its 0.2 s, where InCubic gives 0.5 cubed, so y is
    // -0.125. The x move has ended by then and must not be disturbed.
    EXPECT_NEAR(transform.position().y, -Evaluate(Ease::InCubic, 0.5f), 1e-5f);
    Step(5);
    EXPECT_TRUE(ExactlyEqual(transform.position(), {2.0f, -1.0f, 5.0f}));
}

TEST_F(TweenTest, ScaleAndUniformScale) {
    Scale(transform, 2.5f, 0.1f);
    Step(5);
    EXPECT_TRUE(ExactlyEqual(transform.localScale(), {2.5f, 2.5f, 2.5f}));
    Scale(transform, Vector3(1.2f, 0.8f, 1.0f), 0.1f);
    Step(5);
    EXPECT_TRUE(ExactlyEqual(transform.localScale(), {1.2f, 0.8f, 1.0f}));
}

TEST_F(TweenTest, RotationTurnsTheShortestWayOrTheFullDifference) {
    struct RotateCase {
        RotateMode mode;
        float halfwayZ;
    };
    // From 350 degrees to 10: the short way crosses 0, the full way goes back through 180.
    for (RotateCase c :
         {RotateCase{RotateMode::Shortest, 0.0f}, RotateCase{RotateMode::Full, 180.0f}}) {
        transform.SetEulerAngles({0, 0, 350});
        Rotate(transform, Vector3(0, 0, 10), 0.2f, c.mode).SetEase(Ease::Linear);
        Step(5);
        const float z = transform.eulerAngles().z;
        // Angles are compared by their difference around the circle, because a rotation near 0 may
        // be read back as just under 360.
        EXPECT_NEAR(std::abs(engine::Mathf::DeltaAngle(z, c.halfwayZ)), 0.0f, 1e-3f) << z;
        Step(5);
        const Quaternion expected = Quaternion::Euler(0, 0, 10);
        const Quaternion actual = transform.rotation();
        // The four components are compared one by one for strict equality, so both modes must end
        // on the very quaternion that Euler gives, not merely on an equal-looking angle.
        EXPECT_EQ(actual.x, expected.x);
        EXPECT_EQ(actual.y, expected.y);
        EXPECT_EQ(actual.z, expected.z);
        EXPECT_EQ(actual.w, expected.w);
    }
    // A full turn.
    transform.SetLocalEulerAngles({0, 0, 0});
    // A turn of -360 degrees ends where it began, so only the full mode has anything to play.
    // Halfway it stands at -180, which reads back as 180.
    RotateLocal(transform, Vector3(0, 0, -360), 0.2f, RotateMode::Full).SetEase(Ease::Linear);
    Step(5);
    EXPECT_NEAR(transform.localEulerAngles().z, 180.0f, 1e-3f);
    Step(5);
    EXPECT_TRUE(transform.localRotation() == Quaternion::identity());
}

TEST_F(TweenTest, RotateToAQuaternionEndsExactly) {
    const Quaternion to = Quaternion::Euler(30, 0, 60);
    RotateLocal(transform, to, 0.1f);
    Step(2);
    // Only shows that the turn is under way after two of its five frames. The exact check comes
    // when it has ended.
    EXPECT_GT(Quaternion::Angle(transform.localRotation(), Quaternion::identity()), 1.0f);
    Step(3);
    EXPECT_EQ(transform.localRotation().w, to.w);
    EXPECT_EQ(transform.localRotation().z, to.z);
}

TEST_F(TweenTest, PathRunsThroughItsWaypointsAtEvenSpeed) {
    const std::vector<Vector3> waypoints{{1, 0, 0}, {1, 2, 0}};
    // From the origin the path is 1 + 2 = 3 units long and takes 15 frames, so even speed means
    // 0.2 units a frame, whatever the length of a leg. Frame 5 reaches the first corner, and frame
    // 10 stands halfway up the second leg.
    Path(transform, waypoints, 0.3f).SetEase(Ease::Linear).OnWaypointChange([this](int index) {
        Mark("waypoint " + std::to_string(index));
    });
    Step(5);  // a third of the way: the first waypoint
    ExpectNear(transform.position(), {1, 0, 0});
    Step(5);
    ExpectNear(transform.position(), {1, 1, 0});
    Step(5);
    EXPECT_TRUE(ExactlyEqual(transform.position(), {1, 2, 0}));
    // Index 0 is the starting point, reported in the first frame. The two given waypoints are
    // therefore 1 and 2.
    EXPECT_EQ(trace, (std::vector<std::string>{"waypoint 0@1", "waypoint 1@5", "waypoint 2@15"}));
}

TEST_F(TweenTest, ShakeStaysWithinItsStrengthAndReturnsExactly) {
    const Vector3 start{3.0f, -1.0f, 2.0f};
    // Seeds the random source and resets the position on each call, so two runs start from the
    // same state. It returns the offset from the start for each of the 15 frames that 0.3 s takes.
    auto run = [&] {
        engine::Random::InitState(7);
        transform.SetLocalPosition(start);
        ShakePosition(transform, Vector3(0.5f, 0.2f, 0.0f), 0.3f, 10, 90.0f, true);
        std::vector<Vector3> offsets;
        for (int frame = 0; frame < 15; ++frame) {
            Step();
            offsets.push_back(transform.localPosition() - start);
        }
        return offsets;
    };
    const std::vector<Vector3> offsets = run();
    float early = 0.0f;
    float late = 0.0f;
    // Each axis is held to its own strength, and z, with strength 0, must not move at all. The
    // largest offset of the first five frames is kept apart from that of the other ten, so that
    // the two can show the fade.
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        EXPECT_LE(std::abs(offsets[i].x), 0.5f + 1e-5f);
        EXPECT_LE(std::abs(offsets[i].y), 0.2f + 1e-5f);
        EXPECT_EQ(offsets[i].z, 0.0f);
        (i < 5 ? early : late) = std::max(i < 5 ? early : late, offsets[i].magnitude());
    }
    EXPECT_GT(early, 0.1f);
    EXPECT_LT(late, early);  // fading out
    EXPECT_TRUE(ExactlyEqual(transform.localPosition(), start));
    // The seeded random source makes it repeatable.
    const std::vector<Vector3> again = run();
    for (std::size_t i = 0; i < offsets.size(); ++i)
        EXPECT_TRUE(ExactlyEqual(offsets[i], again[i]));
}

TEST_F(TweenTest, RotationShakeTurnsAboutItsAxisAndReturnsExactly) {
    engine::Random::InitState(3);
    const Quaternion start = Quaternion::Euler(0, 0, 30);
    transform.SetLocalRotation(start);
    ShakeRotation(transform, Vector3(0, 0, 40), 0.3f, 10, 0.0f, false);
    float widest = 0.0f;
    // Covers 14 of the 15 frames and leaves the last one for the exact check below. With strength
    // on z alone, x and y must stay at 0 throughout.
    for (int frame = 0; frame < 14; ++frame) {
        Step();
        const Vector3 euler = transform.localEulerAngles();
        EXPECT_NEAR(euler.x, 0.0f, 1e-3f);
        EXPECT_NEAR(euler.y, 0.0f, 1e-3f);
        // Measures the swing from the starting angle of 30 degrees, in either direction, so that
        // wrapping past 0 does not count as a huge turn.
        widest = std::max(widest, std::abs(engine::Mathf::DeltaAngle(30.0f, euler.z)));
    }
    EXPECT_LE(widest, 40.0f + 1e-3f);
    EXPECT_GT(widest, 30.0f);  // randomness 0 swings the full strength each way
    Step();
    EXPECT_EQ(transform.localRotation().z, start.z);
    EXPECT_EQ(transform.localRotation().w, start.w);
}

TEST_F(TweenTest, PunchSpringsBackExactly) {
    struct PunchCase {
        float elasticity;
        bool swingsPastStart;
    };
    // With elasticity 1 the scale must swing below its start of 1; with 0 it must come back
    // without passing it.
    for (PunchCase c : {PunchCase{1.0f, true}, PunchCase{0.0f, false}}) {
        transform.SetLocalScale(Vector3::one());
        PunchScale(transform, Vector3(0.2f, 0.2f, 0.2f), 0.4f, 3, c.elasticity);
        float highest = 1.0f;
        float lowest = 1.0f;
        // The punch takes 20 frames. The extremes are gathered over the first 19, and the
        // twentieth must restore the start exactly.
        for (int frame = 0; frame < 19; ++frame) {
            Step();
            highest = std::max(highest, transform.localScale().x);
            lowest = std::min(lowest, transform.localScale().x);
        }
        EXPECT_GT(highest, 1.1f);
        EXPECT_LE(highest, 1.2f);
        // The margin of 1e-4 keeps rounding just below 1 from being taken for a swing. The peak
        // may reach the start plus the punch, 1.2, but not exceed it.
        EXPECT_EQ(lowest < 1.0f - 1e-4f, c.swingsPastStart);
        Step();
        EXPECT_TRUE(ExactlyEqual(transform.localScale(), Vector3::one()));
    }
}

TEST_F(TweenTest, JumpHopsAndLands) {
    transform.SetLocalPosition({0, 0, 0});
    JumpLocal(transform, {2, 0, 0}, 1.0f, 1, 0.2f).SetEase(Ease::Linear);
    Step(5);
    // Halfway through a single jump the x is half of 2 and the height is the full jump power of 1,
    // on top of a straight line at y = 0.
    ExpectNear(transform.localPosition(), {1, 1, 0});
    Step(5);
    EXPECT_TRUE(ExactlyEqual(transform.localPosition(), {2, 0, 0}));
}

TEST_F(TweenTest, AnyValueThroughAGetterAndSetter) {
    // The functions capture these locals by reference, so the locals must outlive the tweens. All
    // four tweens last five frames and have ended before the test returns.
    float number = 1.0f;
    int count = 10;
    engine::Color color = engine::Color::white();
    engine::Vector2 point{0, 0};
    To([&] { return number; }, [&](float v) { number = v; }, 3.0f, 0.1f).SetEase(Ease::Linear);
    To([&] { return count; }, [&](int v) { count = v; }, 0, 0.1f).SetEase(Ease::Linear);
    To([&] { return color; }, [&](engine::Color v) { color = v; }, engine::Color::clear(), 0.1f);
    To([&] { return point; }, [&](engine::Vector2 v) { point = v; }, engine::Vector2(4, -4), 0.1f);
    Step(2);
    // Two of five frames make 0.4: the number goes from 1 to 1 + 2 * 0.4 = 1.8, and the whole
    // number from 10 to 10 - 4 = 6.
    EXPECT_NEAR(number, 1.8f, 1e-5f);
    EXPECT_EQ(count, 6);
    Step(3);
    EXPECT_EQ(number, 3.0f);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(color.a, 0.0f);
    EXPECT_EQ(point.x, 4.0f);
}

TEST_F(TweenTest, ACurveServesAsEase) {
    // Overshoots to 1.5 halfway and settles on 1.
    AnimationCurve curve{{0, 0}, {0.5f, 1.5f}, {1, 1}};
    MoveX(transform, 2.0f, 0.2f).SetEase(curve);
    Step(5);
    // Halfway the curve gives 1.5, so x is 1.5 * 2 = 3, beyond the target of 2. Values above 1
    // must pass through without being clamped.
    EXPECT_NEAR(transform.position().x, 3.0f, 1e-5f);
    Step(5);
    EXPECT_EQ(transform.position().x, 2.0f);
}

// --- Loops ---------------------------------------------------------------------------

TEST_F(TweenTest, LoopsRestartGoBackAndForthOrAddUp) {
    struct LoopCase {
        LoopType type;
        int loops;
        float xAfterSevenFrames;  // 0.4 into the second loop
        float end;
    };
    // Each loop takes five frames, so seven frames are 0.4 into the second. Restart shows 0.4
    // again, Yoyo is on its way back at 1 - 0.4 = 0.6, and Incremental has added a whole loop,
    // giving 1.4. An even number of Yoyo loops ends at the start, an odd number at the target.
    const LoopCase cases[] = {
        {LoopType::Restart, 3, 0.4f, 1.0f},
        {LoopType::Yoyo, 2, 0.6f, 0.0f},
        {LoopType::Yoyo, 3, 0.6f, 1.0f},
        {LoopType::Incremental, 3, 1.4f, 3.0f},
    };
    for (const LoopCase& c : cases) {
        // Names a failing case by one number, with the loop type in the tens and the loop count in
        // the units.
        SCOPED_TRACE(static_cast<int>(c.type) * 10 + c.loops);
        trace.clear();
        transform.SetPosition({0, 0, 0});
        Tween tween = MoveX(transform, 1.0f, 0.1f)
                          .SetEase(Ease::Linear)
                          .SetLoops(c.loops, c.type)
                          .OnComplete(Marker("complete"));
        Step(7);
        EXPECT_NEAR(transform.position().x, c.xAfterSevenFrames, 1e-5f);
        // Plays the rest of all loops: with three loops that is 15 - 7 = 8 frames.
        Step(5 * c.loops - 7);
        EXPECT_EQ(transform.position().x, c.end);
        EXPECT_FALSE(tween.IsActive());
        // Complete is called once for the whole tween, not once for each loop.
        EXPECT_EQ(trace.size(), 1u);
    }
}

TEST_F(TweenTest, EndlessLoopsPlayUntilCompletedAtTheEndOfTheirLoop) {
    Tween tween =
        MoveX(transform, 1.0f, 0.1f).SetEase(Ease::Linear).SetLoops(Endless, LoopType::Yoyo);
    // 1007 frames are 201 whole loops of five and two frames more. Counting loops from 0, this one
    // is number 201, and odd loops run back from 1 to 0.
    Step(1007);  // 0.4 into loop 201, on the way back
    EXPECT_TRUE(tween.IsActive());
    EXPECT_NEAR(transform.position().x, 0.6f, 1e-4f);
    // An endless tween has no final value, so completing it goes to the end of the loop it is in.
    // For a loop on its way back that is 0.
    tween.Complete();
    EXPECT_EQ(transform.position().x, 0.0f);
    EXPECT_FALSE(tween.IsActive());
}

// --- Control -----------------------------------------------------------------------

TEST_F(TweenTest, KillLeavesTheValueOrCompletesIt) {
    struct KillCase {
        const char* name;
        // A plain function pointer is enough, since the lambdas in the table capture nothing.
        void (*end)(Tween&);
        float x;
        std::vector<std::string> calls;
    };
    const KillCase cases[] = {
        {"kill", [](Tween& t) { t.Kill(); }, 0.5f, {"kill"}},
        {"kill completing", [](Tween& t) { t.Kill(true); }, 1.0f, {"complete", "kill"}},
        {"complete", [](Tween& t) { t.Complete(); }, 1.0f, {"complete", "kill"}},
    };
    for (const KillCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> calls;
        transform.SetPosition({0, 0, 0});
        Tween tween = MoveX(transform, 1.0f, 0.2f)
                          .SetEase(Ease::Linear)
                          .OnComplete([&] { calls.push_back("complete"); })
                          .OnKill([&] { calls.push_back("kill"); });
        Step(5);
        ASSERT_TRUE(calls.empty());
        // Each way of ending must take effect within the call: the handle is dead, the value
        // settled and the callbacks run before another frame is stepped.
        c.end(tween);
        EXPECT_FALSE(tween.IsActive());
        EXPECT_NEAR(transform.position().x, c.x, 1e-5f);
        EXPECT_EQ(calls, c.calls);
        // Ten more frames go past the time at which the tween would have finished, to show that a
        // killed one never resumes and no value is written late.
        Step(10);
        EXPECT_NEAR(transform.position().x, c.x, 1e-5f);
    }
}

TEST_F(TweenTest, AnEndedHandleDoesNothing) {
    // A handle that never had a tween takes every setting and command without effect, and the
    // chain goes on. Its duration reads as 0.
    Tween none;
    none.SetEase(Ease::InBack).SetDelay(1).Pause().Play().Kill();
    none.Complete();
    EXPECT_FALSE(none.IsActive());
    EXPECT_FALSE(none.IsPlaying());
    EXPECT_EQ(none.Duration(), 0.0f);

    // A length of one frame, so the single step ends it and leaves a handle to a tween that is
    // gone.
    Tween old = MoveX(transform, 1.0f, 0.02f);
    Step();
    ASSERT_FALSE(old.IsActive());
    // A new tween may take the old one's place; the old handle must not reach it.
    Tween fresh = MoveY(transform, 1.0f, 0.1f).OnKill(Marker("fresh killed"));
    // None of these may affect the new tween. Its kill marker would show up in the trace if a
    // stale handle could end it.
    old.Kill();
    old.Complete();
    old.Pause();
    EXPECT_TRUE(fresh.IsActive());
    EXPECT_TRUE(fresh.IsPlaying());
    EXPECT_TRUE(trace.empty());
}

TEST_F(TweenTest, TimingSettingsAreFixedOnceItPlays) {
    Tween tween = MoveX(transform, 1.0f, 0.1f).SetEase(Ease::Linear);
    Step(1);
    // Comes after the first frame, so all three settings must be ignored. If the delay or the
    // loops were taken, the tween would still be active after its five frames.
    tween.SetDelay(5.0f).SetLoops(3).SetUpdate(true);
    Step(4);
    EXPECT_EQ(transform.position().x, 1.0f);
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, PausedTweensHoldTheirValue) {
    Tween tween = MoveX(transform, 1.0f, 0.1f).SetEase(Ease::Linear);
    Step(2);
    tween.Pause();
    EXPECT_TRUE(tween.IsActive());
    EXPECT_FALSE(tween.IsPlaying());
    // Twice the tween's whole length passes while it is paused. The value stays at 2 / 5 = 0.4,
    // and after Play the remaining three frames are enough, so paused time is not counted.
    Step(10);
    EXPECT_NEAR(transform.position().x, 0.4f, 1e-5f);
    tween.Play();
    Step(3);
    EXPECT_EQ(transform.position().x, 1.0f);
}

TEST_F(TweenTest, ScaledTimeOrRealTime) {
    // At half speed a frame gives the scaled tween 0.01 s, so its 0.1 s take ten frames. The one
    // on real time needs five.
    Time::SetTimeScale(0.5f);
    Tween scaled = MoveX(transform, 1.0f, 0.1f);
    Tween real = MoveY(transform, 1.0f, 0.1f).SetUpdate(true);
    Step(5);
    EXPECT_FALSE(real.IsActive());
    EXPECT_TRUE(scaled.IsActive());
    Step(5);
    EXPECT_FALSE(scaled.IsActive());
    EXPECT_TRUE(ExactlyEqual(transform.position(), {1, 1, 0}));
}

TEST_F(TweenTest, KillByTargetByIdOrAll) {
    GameObject& other = GameObject::Create("other");
    MoveX(transform, 1.0f, 1.0f);
    Scale(transform, 2.0f, 1.0f);
    MoveX(other.transform(), 1.0f, 1.0f).SetId("slide");
    float value = 0.0f;
    // This tween shares the id but has no target, so killing by id must find it without going
    // through an object.
    To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f).SetId("slide");
    Tween last = MoveY(other.transform(), 1.0f, 1.0f);
    EXPECT_EQ(ActiveCount(), 5);

    // The counts add up to the five tweens: two on the fixture's transform, two under the id, and
    // one left. KillAll(true) completes that one, so its y jumps to 1.
    EXPECT_EQ(Kill(transform), 2);
    EXPECT_EQ(KillId("slide"), 2);
    EXPECT_EQ(ActiveCount(), 1);
    EXPECT_EQ(KillAll(true), 1);
    EXPECT_EQ(other.transform().position().y, 1.0f);
    EXPECT_FALSE(last.IsActive());
    EXPECT_EQ(ActiveCount(), 0);
}

// --- Targets -------------------------------------------------------------------------

TEST_F(TweenTest, DiesWithItsTargetWithoutTouchingIt) {
    Tween moving =
        Move(transform, {1, 1, 0}, 0.2f).OnComplete(Marker("complete")).OnKill(Marker("kill"));
    Tween paused = Scale(transform, 2.0f, 0.2f).Pause().OnKill(Marker("paused kill"));
    Step(3);
    engine::Destroy(object);
    // The object still exists during frame 4 and is gone at its end. Frame 5 finds the target dead
    // and kills both tweens, the paused one too, without calling complete.
    Step(1);  // destroyed at the end of this frame
    Step(1);
    EXPECT_FALSE(moving.IsActive());
    EXPECT_FALSE(paused.IsActive());
    EXPECT_EQ(trace, (std::vector<std::string>{"kill@5", "paused kill@5"}));
}

TEST_F(TweenTest, AValueTweenGivenATargetDiesWithIt) {
    float value = 0.0f;
    Tween tween = To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f)
                      .SetTarget(engine::Ref<engine::Object>(&object));
    Step(2);
    engine::DestroyImmediate(object);
    // Taken right after the destruction and before any step, so a single later call of the setter
    // would be noticed.
    const float frozen = value;
    Step(2);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(value, frozen);
}

// --- Callbacks -----------------------------------------------------------------------

TEST_F(TweenTest, AThrowingCallbackIsLoggedAndPlayGoesOn) {
    Tween tween = MoveX(transform, 1.0f, 0.1f).OnUpdate([] { throw std::runtime_error("boom"); });
    // The callback throws in each of the five frames. Each exception is logged, yet the tween
    // reaches its end.
    Step(5);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(transform.position().x, 1.0f);
    EXPECT_EQ(log.Count(engine::LogType::Exception), 5u);
}

TEST_F(TweenTest, AThrowingSetterEndsItsTween) {
    int calls = 0;
    Tween tween = To([] { return 0.0f; },
                     [&](float) {
                         ++calls;
                         throw std::runtime_error("no");
                     },
                     1.0f, 1.0f);
    // In contrast to a throwing callback, a throwing setter ends the tween at once: three frames
    // give one call and one logged exception.
    Step(3);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(log.Count(engine::LogType::Exception), 1u);
}

TEST_F(TweenTest, ACallbackMayEndOrReplaceItsOwnTween) {
    auto kept = std::make_shared<std::string>("captured");
    // Declared before it is assigned because the callback captures it by reference. The callback
    // runs only in a later step, when the handle is already set.
    Tween tween;
    tween = MoveX(transform, 1.0f, 0.1f).OnUpdate([this, &tween, kept] {
        // Replaces the function that is running at this moment. Reading kept afterwards works only
        // if the old function stays alive until its call returns.
        tween.OnUpdate([this] { Mark("replaced"); });
        Mark(*kept);  // its captures outlive the replacement
    });
    Step(2);
    EXPECT_EQ(trace, (std::vector<std::string>{"captured@1", "replaced@2"}));
    // After two of its five frames the first tween is still running. Left alive, it would add its
    // own marks to the trace checked below.
    tween.Kill();

    Tween ending;
    ending = MoveY(transform, 1.0f, 0.1f).OnUpdate([this, &ending, kept] {
        ending.Kill();
        Mark(*kept);
    });
    trace.clear();
    Step(2);
    // Killed during its first update, it still finishes that call and is not called again in the
    // next frame.
    EXPECT_EQ(trace, (std::vector<std::string>{"captured@3"}));
    EXPECT_FALSE(ending.IsActive());
}

// --- Routines ------------------------------------------------------------------------

TEST_F(TweenTest, ARoutineAwaitsCompletionOrKill) {
    Runner& runner = object.AddComponent<Runner>();
    Tween first = MoveX(transform, 1.0f, 0.1f);
    Tween second = MoveY(transform, 1.0f, 1.0f);
    // The handles and the test come in as parameters, which are copied into the coroutine.
    // Captures would live in the lambda object, a temporary that is destroyed at the end of this
    // statement while the routine still waits.
    runner.StartCoroutine([](TweenTest* test, Tween a, Tween b) -> engine::Routine {
        co_await a;
        test->Mark("first done");
        co_await WaitForCompletion(b);
        test->Mark("second done");
        co_await WaitForCompletion(b);  // already ended: goes on at once
        test->Mark("again");
    }(this, first, second));
    Step(5);
    EXPECT_EQ(trace, (std::vector<std::string>{"first done@5"}));
    Step(2);
    // The kill resumes the routine within the call: both marks carry frame 7 although no step
    // follows. The second wait finds the tween already ended and does not suspend.
    second.Kill();
    EXPECT_EQ(trace, (std::vector<std::string>{"first done@5", "second done@7", "again@7"}));
}

TEST_F(TweenTest, AWaitingRoutineResumesWhenItsTargetDies) {
    // The routine runs on another object than the tween's target, so destroying the target does
    // not take the waiting routine's owner with it.
    GameObject& holder = GameObject::Create("holder");
    Runner& runner = holder.AddComponent<Runner>();
    Tween tween = MoveX(transform, 1.0f, 5.0f);
    runner.StartCoroutine([](TweenTest* test, Tween t) -> engine::Routine {
        co_await t;
        test->Mark("resumed");
    }(this, tween));
    Step(2);
    engine::Destroy(object);
    Step(2);
    // The target goes at the end of frame 3. In frame 4 the tween is killed, and that resumes the
    // routine.
    EXPECT_EQ(trace, (std::vector<std::string>{"resumed@4"}));
}

// --- Lifetime ------------------------------------------------------------------------

TEST(TweenManagerTest, LivesAndEndsWithTheEngine) {
    // Declared outside the engine's scope, because the kill callback writes here while the engine
    // is being destroyed.
    std::vector<std::string> calls;
    Tween old;
    {
        engine::Engine engine;
        EXPECT_EQ(TweenManager::Current(), nullptr);
        GameObject& object = GameObject::Create("mover");
        old = MoveX(object.transform(), 1.0f, 1.0f).OnKill([&] { calls.push_back("killed"); });
        ASSERT_NE(TweenManager::Current(), nullptr);
        // The manager appears with the first tween, not with the engine, and its object is the
        // only root in the persistent scene.
        EXPECT_EQ(engine.PersistentScene().rootCount(), 1);
        engine.StepFrames(3, Frame);
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"killed"}));
    EXPECT_EQ(TweenManager::Current(), nullptr);

    // A second engine gets a new manager. The handle from the first must stay dead and must not
    // reach the new tween, even if that one takes the same place.
    engine::Engine engine;
    GameObject& object = GameObject::Create("mover");
    Tween fresh = MoveX(object.transform(), 1.0f, 0.1f);
    EXPECT_FALSE(old.IsActive());
    old.Kill();
    EXPECT_TRUE(fresh.IsActive());
    engine.StepFrames(5, Frame);
    EXPECT_EQ(object.transform().position().x, 1.0f);
    EXPECT_EQ(KillAll(), 0);
}

TEST(TweenManagerTest, NeedsARunningEngine) {
    // Without an engine, asking for the manager throws, while the functions that only count or
    // kill report 0.
    EXPECT_THROW(TweenManager::Get(), std::logic_error);
    EXPECT_EQ(KillAll(), 0);
    EXPECT_EQ(ActiveCount(), 0);
}

TEST_F(TweenTest, CapacityIsRoomNotALimit) {
    SetCapacity(10, 2);
    std::vector<Tween> tweens;
    for (int i = 0; i < 50; ++i)
        tweens.push_back(MoveX(transform, float(i), 0.1f));
    EXPECT_EQ(ActiveCount(), 50);
    Step(5);
    EXPECT_EQ(ActiveCount(), 0);
    // All 50 tweens write the same x and end in the same frame. They are updated in the order they
    // were made, so the last one, with target 49, has the final word.
    EXPECT_EQ(transform.position().x, 49.0f);
}

}  // namespace
}  // namespace tween
