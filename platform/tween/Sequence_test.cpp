/*
 * Checks how a sequence places its children and callbacks on one timeline and plays them through
 * loops, nesting, kills and refused additions. Tests build a sequence, step the engine by fixed
 * frames, then compare property values and the trace, in which Marker callbacks leave their name
 * and the frame they ran in. An event shows up in the first frame whose time reaches it, so with
 * frames of 0.02 one placed at 0.1 appears as @5.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/testing/TweenTestSupport.h"
#include "platform/tween/Tween.h"

namespace tween {
namespace {

using engine::ExactlyEqual;
using engine::GameObject;
using engine::Time;
using engine::Vector3;

using testing::Frame;
using testing::Runner;

class SequenceTest : public testing::TweenFixture {
public:
    // With a linear ease the share of time passed is also the share of the way, so the values
    // expected midway can be worked out by hand.
    Tween Linear(Tween tween) { return tween.SetEase(Ease::Linear); }
};

// Prepending e moves what is already placed on by 0.1, which is why d, inserted at 0.05, starts at
// 0.15. That is 7.5 frames, so it shows up in frame 8.
TEST_F(SequenceTest, PlacesChildrenOnItsTimeline) {
    GameObject& other = GameObject::Create("other");
    engine::Transform& b = other.transform();
    Sequence sequence = Sequence::Create();
    sequence.Append(MoveX(transform, 1, 0.1f).OnStart(Marker("a")))
        .Append(MoveY(transform, 1, 0.1f).OnStart(Marker("b")))
        .Join(MoveX(b, 1, 0.2f).OnStart(Marker("c")))
        .Insert(0.05f, MoveY(b, 1, 0.1f).OnStart(Marker("d")))
        .Prepend(Scale(transform, 2, 0.1f).OnStart(Marker("e")))
        .OnComplete(Marker("done"));
    // e 0-0.1, a 0.1-0.2, d 0.15-0.25, b 0.2-0.3, c 0.2-0.4.
    EXPECT_FLOAT_EQ(sequence.Duration(), 0.4f);
    Step(20);
    EXPECT_EQ(trace, (std::vector<std::string>{"e@1", "a@5", "d@8", "b@10", "c@10", "done@20"}));
    EXPECT_TRUE(ExactlyEqual(transform.position(), {1, 1, 0}));
    EXPECT_TRUE(ExactlyEqual(b.position(), {1, 1, 0}));
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(SequenceTest, CallbacksAndIntervalsRunInTimeOrder) {
    Sequence::Create()
        .AppendCallback(Marker("a"))
        .AppendInterval(0.1f)
        .AppendCallback(Marker("b"))
        .InsertCallback(0.05f, Marker("c"))
        .Append(MoveX(transform, 1, 0.1f))
        .AppendCallback(Marker("d"))
        .OnComplete(Marker("complete"));
    Step(12);
    // The callback at 0.05 falls between frames 2 and 3 and runs in frame 3. The one at the very
    // end, d, still runs before OnComplete in the same frame.
    EXPECT_EQ(trace, (std::vector<std::string>{"a@1", "c@3", "b@5", "d@10", "complete@10"}));
}

TEST_F(SequenceTest, PrependedIntervalDelaysEverything) {
    Sequence sequence = Sequence::Create();
    // The interval is added after the move, yet pushes it from 0 to 0.1, or frame 5.
    sequence.Append(MoveX(transform, 1, 0.1f).OnStart(Marker("move"))).PrependInterval(0.1f);
    EXPECT_FLOAT_EQ(sequence.Duration(), 0.2f);
    Step(10);
    EXPECT_EQ(trace, (std::vector<std::string>{"move@5"}));
    EXPECT_EQ(transform.position().x, 1.0f);
}

// Each child takes its start value when the timeline reaches it, so moves of
// one property follow on from each other: the hop of an item leaving its tile.
TEST_F(SequenceTest, ChildrenStartFromWhereTheTimelineLeftThem) {
    transform.SetPosition({0, 2, 0});
    Sequence::Create()
        .Append(MoveY(transform, 1.5f, 0.1f).SetEase(Ease::InOutCubic))
        .AppendCallback(Marker("left the tile"))
        .Append(MoveY(transform, 3.0f, 0.1f).SetEase(Ease::InOutCubic))
        .Append(MoveY(transform, 2.75f, 0.1f).SetEase(Ease::InOutCubic));
    Step(5);
    EXPECT_EQ(transform.position().y, 1.5f);
    EXPECT_EQ(trace, (std::vector<std::string>{"left the tile@5"}));
    Step(1);
    // One frame into the second move is 0.02 of 0.1, a fifth of its time. It climbs from 1.5,
    // where the first move ended, and not from the 2 at which the sequence began.
    EXPECT_NEAR(transform.position().y, 1.5f + 1.5f * Evaluate(Ease::InOutCubic, 0.2f), 1e-5f);
    Step(9);
    EXPECT_EQ(transform.position().y, 2.75f);
}

TEST_F(SequenceTest, OneFrameMayCrossSeveralChildren) {
    Sequence::Create()
        .Append(MoveX(transform, 1, 0.02f).OnComplete(Marker("first")))
        .Append(MoveX(transform, 5, 0.02f).OnComplete(Marker("second")))
        .Append(Linear(MoveX(transform, 6, 0.1f)));
    // This one frame passes the ends at 0.02 and 0.04 and leaves 0.01 for the third move, a tenth
    // of the way from 5 to 6. The 5.1 comes out only if the second move's end was written before
    // the third took its start.
    engine.Step(0.05f);
    EXPECT_EQ(trace, (std::vector<std::string>{"first@1", "second@1"}));
    EXPECT_NEAR(transform.position().x, 5.1f, 1e-5f);
}

TEST_F(SequenceTest, RestartLoopsReplayFromTheStart) {
    Sequence::Create()
        .Append(Linear(MoveX(transform, 1, 0.1f)))
        .Append(Linear(MoveX(transform, 2, 0.1f)).OnComplete(Marker("second")))
        .SetLoops(2);
    Step(12);  // 0.04 into the second play
    // The first move runs from 0 again, so 0.04 of 0.1 gives 0.4. Had it taken a new start at the
    // loop, it would be going from 2 to 1 and stand at 1.6.
    EXPECT_NEAR(transform.position().x, 0.4f, 1e-5f);
    Step(8);
    EXPECT_EQ(transform.position().x, 2.0f);
    EXPECT_EQ(trace, (std::vector<std::string>{"second@10", "second@20"}));
}

TEST_F(SequenceTest, YoyoLoopsPlayBackAndRunCallbacksBothWays) {
    Sequence::Create()
        .Append(Linear(MoveX(transform, 1, 0.1f)))
        .AppendCallback(Marker("middle"))
        .Append(Linear(MoveY(transform, 1, 0.1f)))
        .SetLoops(2, LoopType::Yoyo)
        .OnComplete(Marker("complete"));
    // One play lasts 0.2, so 15 frames are a full play and 0.1 of the way back. The callback in
    // the middle runs a second time there, while OnComplete waits for both loops.
    Step(15);  // back at the callback between the moves
    EXPECT_NEAR(transform.position().x, 1.0f, 1e-5f);
    EXPECT_NEAR(transform.position().y, 0.0f, 1e-5f);
    Step(5);
    EXPECT_TRUE(ExactlyEqual(transform.position(), {0, 0, 0}));
    EXPECT_EQ(trace, (std::vector<std::string>{"middle@5", "middle@15", "complete@20"}));
}

// A tool's combo hint: nudges there and back, killed with completion, leave the
// tool exactly where it stood.
TEST_F(SequenceTest, KilledWithCompletionItEndsOnItsEndValues) {
    const Vector3 home{2, 3, 0};
    // A tenth of the way towards (5, 3, 0), which is (2.3, 3, 0).
    const Vector3 nudge = home + (Vector3(5, 3, 0) - home) * 0.1f;
    transform.SetPosition(home);
    // Called twice, because the first sequence is dead once killed and the second run needs new
    // tweens.
    auto hint = [&] {
        Sequence sequence = Sequence::Create();
        for (int pass = 0; pass < 3; ++pass) {
            sequence.Append(Move(transform, nudge, 0.2f).SetLoops(2, LoopType::Yoyo))
                .Append(Move(transform, nudge, 0.2f).SetLoops(2, LoopType::Yoyo));
            if (pass < 2)
                sequence.AppendInterval(0.25f);
        }
        return sequence;
    };
    Sequence killed = hint();
    // A nudge there and back takes 0.4, so three passes of two take 2.4, and the two intervals
    // between them add 0.5.
    EXPECT_FLOAT_EQ(killed.Duration(), 2.9f);
    // 0.14 into the first nudge of 0.2, on the way out, so the tool is away from home when the
    // kill comes.
    Step(7);
    EXPECT_FALSE(ExactlyEqual(transform.position(), home));
    killed.Kill(true);
    EXPECT_FALSE(killed.IsActive());
    EXPECT_TRUE(ExactlyEqual(transform.position(), home));

    Sequence played = hint();
    // 2.9 seconds are 145 frames: still active after 144, finished with the next.
    Step(144);
    EXPECT_TRUE(played.IsActive());
    Step(1);
    EXPECT_FALSE(played.IsActive());
    EXPECT_TRUE(ExactlyEqual(transform.position(), home));
}

// A clock hand: each endless incremental pass turns it a further quarter.
TEST_F(SequenceTest, IncrementalLoopsCarryOnFromTheLastPass) {
    int ticks = 0;
    Sequence::Create()
        .Append(RotateLocal(transform, Vector3(0, 0, -90), 0.2f).SetEase(Ease::InExpo))
        .AppendCallback([&] { ++ticks; })
        .SetLoops(Endless, LoopType::Incremental);
    Step(10);
    EXPECT_EQ(ticks, 1);
    // A turn of -90 degrees reads back as 270.
    EXPECT_NEAR(transform.localEulerAngles().z, 270.0f, 1e-3f);
    Step(5);  // halfway through the second quarter
    EXPECT_NEAR(transform.localEulerAngles().z, 270.0f - 90.0f * Evaluate(Ease::InExpo, 0.5f),
                1e-3f);
    Step(25);
    EXPECT_EQ(ticks, 4);
    // Forty frames are four quarters, a full turn. The angle may then read just above 0 or just
    // below 360, and DeltaAngle treats both as close to 0.
    EXPECT_NEAR(engine::Mathf::DeltaAngle(transform.localEulerAngles().z, 0.0f), 0.0f, 1e-3f);
}

TEST_F(SequenceTest, AnEmptyPausedSequenceCompletesOncePlayed) {
    // With no length there is nothing left to play, yet the pause must hold completion back
    // through three frames. It comes in the fourth, the first one after Play.
    Sequence sequence = Sequence::Create().Pause().OnComplete(Marker("complete"));
    Step(3);
    EXPECT_TRUE(sequence.IsActive());
    EXPECT_FALSE(sequence.IsPlaying());
    sequence.Play();
    Step();
    EXPECT_EQ(trace, (std::vector<std::string>{"complete@4"}));
}

TEST_F(SequenceTest, NestedSequencesPlayAsOneChild) {
    Sequence inner = Sequence::Create();
    inner.Append(Linear(MoveX(transform, 1, 0.1f))).Append(Linear(MoveY(transform, 1, 0.1f)));
    Sequence outer = Sequence::Create();
    outer.Append(inner).AppendCallback(Marker("after inner")).Append(Scale(transform, 3, 0.1f));
    EXPECT_FLOAT_EQ(outer.Duration(), 0.3f);
    Step(7);
    // Seven frames are 0.14: the inner sequence has finished its first move and is 0.04 into the
    // second, which lasts 0.1.
    EXPECT_NEAR(transform.position().y, 0.4f, 1e-5f);
    EXPECT_TRUE(inner.IsPlaying());
    Step(8);
    // The inner sequence takes up 0.2 of the outer timeline, so the callback after it runs in
    // frame 10.
    EXPECT_EQ(trace, (std::vector<std::string>{"after inner@10"}));
    EXPECT_TRUE(ExactlyEqual(transform.localScale(), {3, 3, 3}));
    EXPECT_FALSE(inner.IsActive());
}

TEST_F(SequenceTest, TheSequenceEaseShapesItsTimeline) {
    Sequence::Create().Append(Linear(MoveX(transform, 1, 0.2f))).SetEase(Ease::InQuad);
    Step(5);
    // At half the time InQuad has covered a quarter of the timeline, and the linear child stands
    // at a quarter of its way.
    EXPECT_NEAR(transform.position().x, 0.25f, 1e-5f);
    Step(5);
    EXPECT_EQ(transform.position().x, 1.0f);
}

TEST_F(SequenceTest, KillingASequenceKillsItsChildren) {
    Tween child = MoveX(transform, 1, 0.2f).OnKill(Marker("child killed"));
    Sequence sequence = Sequence::Create().Append(child).OnKill(Marker("sequence killed"));
    Step(3);
    // A plain kill leaves the property where it is. The children's OnKill runs before that of the
    // sequence.
    sequence.Kill();
    EXPECT_FALSE(child.IsActive());
    const float x = transform.position().x;
    Step(5);
    EXPECT_EQ(transform.position().x, x);
    EXPECT_EQ(trace, (std::vector<std::string>{"child killed@3", "sequence killed@3"}));
}

TEST_F(SequenceTest, AChildWhoseTargetDiesDropsOutAndTheRestPlays) {
    GameObject& doomed = GameObject::Create("doomed");
    Sequence sequence =
        Sequence::Create()
            .Join(MoveX(doomed.transform(), 1, 0.2f).OnKill(Marker("doomed killed")))
            .Join(MoveX(transform, 1, 0.2f))
            .OnComplete(Marker("complete"));
    Step(3);
    engine::Destroy(doomed);
    Step(7);
    // The lost child doesn't shorten the timeline: the sequence still completes at 0.2, in frame
    // 10.
    EXPECT_EQ(trace, (std::vector<std::string>{"doomed killed@5", "complete@10"}));
    EXPECT_EQ(transform.position().x, 1.0f);
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(SequenceTest, KillByTargetReachesIntoSequences) {
    Sequence sequence = Sequence::Create()
                            .Join(MoveX(transform, 1, 0.2f).SetEase(Ease::Linear))
                            .Join(Scale(transform, 2, 0.2f).SetEase(Ease::Linear));
    GameObject& other = GameObject::Create("other");
    sequence.Join(MoveY(other.transform(), 1, 0.2f));
    Step(5);
    // Counts the move and the scale of this transform, not the move of the other one, which plays
    // on to its end inside the same sequence.
    EXPECT_EQ(Kill(transform), 2);
    Step(10);
    EXPECT_NEAR(transform.position().x, 0.5f, 1e-5f);  // left where it was
    EXPECT_EQ(other.transform().position().y, 1.0f);
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(SequenceTest, RefusesAdditionsItCannotHonour) {
    Tween playing = MoveX(transform, 1, 1.0f);
    Sequence started = Sequence::Create().AppendInterval(1.0f);
    Step();
    Sequence fresh = Sequence::Create();
    // Created after the step, so it hasn't played yet and may still be added once.
    Tween child = MoveY(transform, 1, 0.1f);
    fresh.Append(child).Append(child);          // only once
    fresh.Append(playing);                      // already playing
    fresh.Append(Tween{});                      // none
    started.Append(Scale(transform, 2, 0.1f));  // the sequence already plays
    Sequence outer = Sequence::Create().Append(fresh);
    fresh.AppendInterval(1.0f);  // now inside another sequence
    // One warning for each refusal: the repeated child, the playing tween, the empty handle, the
    // started sequence and the nested one. The durations below show that no refused addition
    // lengthened a timeline.
    EXPECT_EQ(log.Count(engine::LogType::Warning), 5u);
    EXPECT_FLOAT_EQ(fresh.Duration(), 0.1f);
    EXPECT_FLOAT_EQ(outer.Duration(), 0.1f);
}

TEST_F(SequenceTest, ARoutineAwaitsASequenceOrAChildOfIt) {
    Runner& runner = object.AddComponent<Runner>();
    Tween first = MoveX(transform, 1, 0.1f);
    Sequence sequence = Sequence::Create().Append(first).Append(MoveY(transform, 1, 0.1f));
    // What the coroutine needs is passed as parameters, which are copied into its frame. Captures
    // would stay in the lambda object, which is gone after this statement while the routine is
    // still waiting.
    runner.StartCoroutine([](SequenceTest* test, Tween child, Sequence whole) -> engine::Routine {
        co_await child;
        test->Mark("child done");
        co_await whole;
        test->Mark("sequence done");
    }(this, first, sequence));
    Step(10);
    // The child ends at 0.1 and the sequence at 0.2, and the routine goes on in the very frame in
    // which each ends.
    EXPECT_EQ(trace, (std::vector<std::string>{"child done@5", "sequence done@10"}));
}

}  // namespace
}  // namespace tween
