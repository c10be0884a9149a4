/*
 * Plays four small animations through an AnimationState and checks the notifications, clocks and
 * poses that result. The fixture's listeners turn each notification into a string stamped with a
 * frame number, and Frames steps the state and applies it to the skeleton. Tests compare those
 * strings through Take, which also empties the record, so a Take whose result is ignored discards
 * what the setup raised. The final test drives a Skeleton directly, with no state in between.
 */
#include "platform/skeleton/AnimationState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/Format.h"

namespace skeleton {
namespace {

// Durations and frame lengths are powers of two, so times add up exactly.
constexpr const char* Data = R"({
  "skins": ["default", "hard"],
  "animations": [
    {"name": "tap", "duration": 0.5,
     "events": [{"name": "first", "time": 0}, {"name": "hit", "time": 0.25}, {"name": "last", "time": 0.5}]},
    {"name": "idle", "duration": 1, "events": [{"name": "blink", "time": 0.5}]},
    {"name": "fly", "duration": 0.25},
    {"name": "pose", "duration": 0}
  ]
})";

// Write indexes this by the numeric value of TrackEventType, so the order has to match the order
// of the enumerators.
constexpr std::array<const char*, 6> TypeNames = {"start",   "interrupt", "end",
                                                  "dispose", "complete",  "event"};

// Parses the text anew on each call, so two calls give separate data objects with equal content.
// RefusesWhatItCannotPlay relies on that to get a foreign skeleton.
std::shared_ptr<const SkeletonData> LoadData() {
    return std::make_shared<const SkeletonData>(SkeletonData::FromJson(Data));
}

// Steps a state as the skeleton components do, and writes down every
// notification as "<what> <animation>@<frame>" ("event <name> <animation>@<frame>").
class AnimationStateTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order, so this has to stay above state and skeleton,
    // which are built from it.
    std::shared_ptr<const SkeletonData> data = LoadData();
    AnimationState state{data};
    Skeleton skeleton{data};
    std::vector<std::string> trace;
    // Runs on through the whole test. A notification raised outside Frames carries the number of
    // the last step, or 0 before the first.
    int frame = 0;

    void SetUp() override {
        // Event is missing from the list because it is subscribed through OnEvent below, whose
        // listener also receives the event's data. These listeners are registered before those a
        // test adds to the state.
        for (auto type : {TrackEventType::Start, TrackEventType::Interrupt, TrackEventType::End,
                          TrackEventType::Dispose, TrackEventType::Complete})
            state.On(type, [this, type](TrackEntry& entry) { Write(type, entry); });
        state.OnEvent([this](TrackEntry& entry, const EventData& event) {
            trace.push_back(
                engine::Format("event {0} {1}@{2}", event.name, entry.animation().name(), frame));
        });
    }
    void Write(TrackEventType type, const TrackEntry& entry) {
        trace.push_back(engine::Format("{0} {1}@{2}", TypeNames[static_cast<std::size_t>(type)],
                                       entry.animation().name(), frame));
    }
    // The counter goes up before Update, so whatever the first step raises is stamped 1. At the
    // default length, the 0.5 of "tap" takes four steps.
    void Frames(int count, float seconds = 0.125f) {
        for (int i = 0; i < count; ++i) {
            ++frame;
            state.Update(seconds);
            state.Apply(skeleton);
        }
    }
    // The exchange leaves an empty vector behind, so each expectation sees just what was raised
    // since the previous Take.
    std::vector<std::string> Take() { return std::exchange(trace, {}); }
    using Trace = std::vector<std::string>;
};

TEST_F(AnimationStateTest, AOneShotReportsItsEventsAndCompletionWhenPassed) {
    TrackEntryRef tap = state.SetAnimation(0, "tap", false);
    EXPECT_EQ(Take(), Trace{"start tap@0"}) << "a set animation starts inside the call";
    // The event at time 0 is not raised by SetAnimation; it comes with the first step, which moves
    // the clock from 0 to 0.125.
    Frames(1);
    EXPECT_EQ(Take(), Trace{"event first tap@1"});
    Frames(1);
    EXPECT_EQ(Take(), Trace{"event hit tap@2"});
    // Goes from 0.25 to 0.5. Frame 3 raises nothing, and in frame 4 the event at the very end
    // comes before the completion.
    Frames(2);
    EXPECT_EQ(Take(), (Trace{"event last tap@4", "complete tap@4"}));
    EXPECT_TRUE(tap->IsComplete());
    Frames(3);
    EXPECT_TRUE(trace.empty())
        << "a finished one-shot holds its last pose and reports nothing more";
    EXPECT_EQ(state.GetCurrent(0), tap);
    EXPECT_EQ(skeleton.pose(0).animation, data->FindAnimation("tap"));
    EXPECT_FLOAT_EQ(skeleton.pose(0).time, 0.5f);
}

TEST_F(AnimationStateTest, AStateThatClearsCompletedOneShotsEndsThemAfterTheirListenersKeepingTheirPose) {
    state.SetClearsCompletedOneShots(true);
    TrackEntryRef tap = state.SetAnimation(0, "tap", false);
    TrackEntryRef idle = state.SetAnimation(1, "idle", true);
    Take();
    Frames(4);
    // Both tracks reach 0.5 in frame 4. The end and dispose of "tap" follow the blink of track 1,
    // so the entry leaves its track only after both tracks have reported.
    EXPECT_EQ(Take(), (Trace{"event first tap@1", "event hit tap@2", "event last tap@4", "complete tap@4",
                             "event blink idle@4", "end tap@4", "dispose tap@4"}));
    EXPECT_EQ(state.GetCurrent(0), nullptr) << "the finished one-shot left its track";
    EXPECT_EQ(skeleton.pose(0).animation, data->FindAnimation("tap")) << "and its last pose stays shown";
    // Brings "idle" to 1.0, the end of its first cycle, where a one-shot would have been removed.
    Frames(4);
    EXPECT_EQ(state.GetCurrent(1), idle) << "a loop is never cleared";
}

TEST_F(AnimationStateTest, ALoopCompletesEveryCycleWithEventsInTimeOrder) {
    TrackEntryRef tap = state.SetAnimation(0, "tap", true);
    Take();
    // One step from 0 to 0.375 covers the events at 0 and 0.25, and both are reported, in time
    // order.
    Frames(1, 0.375f);
    EXPECT_EQ(Take(), (Trace{"event first tap@1", "event hit tap@1"}));
    EXPECT_FALSE(tap->IsComplete());
    Frames(1, 0.375f);  // from 0.375 to 0.75: the end of the first cycle, then the second's start
    EXPECT_EQ(Take(), (Trace{"event last tap@2", "complete tap@2", "event first tap@2",
                             "event hit tap@2"}));
    EXPECT_TRUE(tap->IsComplete());
    // The track clock stands at 0.75, which is 0.25 into the second cycle of 0.5. That is also why
    // "hit" was already raised again.
    EXPECT_FLOAT_EQ(tap->animationTime(), 0.25f);
    Frames(2, 0.125f);  // exactly to 1.0: the second cycle's end
    // The end of one cycle and the start of the next are the same moment, so "first" of the third
    // cycle is reported here too. The next step must not repeat it.
    EXPECT_EQ(Take(), (Trace{"event last tap@4", "complete tap@4", "event first tap@4"}));
    Frames(1, 0.125f);
    EXPECT_TRUE(trace.empty());
}

TEST_F(AnimationStateTest, AQueuedEntryTakesOverWhereTheOneBeforeEnds) {
    state.SetAnimation(0, "tap", false);
    TrackEntryRef idle = state.AddAnimation(0, "idle", true, 0.0f);
    EXPECT_EQ(Take(), Trace{"start tap@0"}) << "a queued entry does not start yet";
    Frames(1, 0.375f);
    Take();
    Frames(1, 0.375f);  // tap ends at 0.5; idle plays the remaining 0.25 of the frame
    // The outgoing entry finishes its own reports before it is interrupted, ended and disposed;
    // the start of the new one comes last.
    EXPECT_EQ(Take(), (Trace{"event last tap@2", "complete tap@2", "interrupt tap@2", "end tap@2",
                             "dispose tap@2", "start idle@2"}));
    EXPECT_EQ(state.GetCurrent(0), idle);
    // The clock was at 0.375 and would have reached 0.75. The switch was due at 0.5, so 0.25
    // carries over and no time is lost.
    EXPECT_FLOAT_EQ(idle->trackTime(), 0.25f);
    EXPECT_EQ(skeleton.pose(0).animation, data->FindAnimation("idle"));
}

TEST_F(AnimationStateTest, AQueuedEntryWaitsItsDelayAfterTheEndOfTheCycleInProgress) {
    TrackEntryRef idle = state.SetAnimation(0, "idle", true);
    Frames(2, 0.75f);  // idle at 1.5: its second cycle ends at 2.0
    TrackEntryRef fly = state.AddAnimation(0, "fly", false, 0.25f);
    Take();
    Frames(1, 0.5f);
    EXPECT_EQ(state.GetCurrent(0), idle) << "2.0 reached, the delay still runs";
    // The step runs from 2.0 to 2.5, so "fly" receives 0.25. That is its whole duration, which
    // makes it start and complete in the same frame.
    Frames(1, 0.5f);  // the switch comes at 2.25
    EXPECT_EQ(state.GetCurrent(0), fly);
    EXPECT_FLOAT_EQ(fly->trackTime(), 0.25f);
    EXPECT_EQ(Take(), (Trace{"complete idle@3", "interrupt idle@4", "end idle@4", "dispose idle@4",
                             "start fly@4", "complete fly@4"}));
}

TEST_F(AnimationStateTest, QueueingOnAnEmptyTrackStartsAtOnceAndWaitsTheDelay) {
    TrackEntryRef tap = state.AddAnimation(0, "tap", false, 0.25f);
    EXPECT_EQ(Take(), Trace{"start tap@0"});
    Frames(1);
    EXPECT_TRUE(trace.empty());
    // Half of the 0.25 delay has passed. The entry is already current and started, but its clock
    // has not moved.
    EXPECT_EQ(tap->trackTime(), 0.0f);
    Frames(1);  // the delay is over at the end of this frame: the clock is at 0
    EXPECT_EQ(Take(), Trace{"event first tap@2"});
    // The clock goes from 0 to 0.5 over frames 3 to 6, reaching 0.25 in frame 4.
    Frames(4);
    EXPECT_EQ(Take(), (Trace{"event hit tap@4", "event last tap@6", "complete tap@6"}));
}

TEST_F(AnimationStateTest, SettingReplacesTheCurrentEntryAndDropsTheQueue) {
    TrackEntryRef tap = state.SetAnimation(0, "tap", false);
    TrackEntryRef idle = state.AddAnimation(0, "idle", true, 0.0f);
    Frames(1);
    Take();
    TrackEntryRef fly = state.SetAnimation(0, "fly", true);
    // The queued "idle" never started, so it gets a dispose but no interrupt and no end.
    EXPECT_EQ(Take(), (Trace{"interrupt tap@1", "end tap@1", "dispose tap@1", "dispose idle@1",
                             "start fly@1"}));
    EXPECT_EQ(tap, nullptr);
    EXPECT_EQ(idle, nullptr);
    EXPECT_EQ(state.GetCurrent(0), fly);
}

TEST_F(AnimationStateTest, ClearingEndsTracksInOrderAndLeavesThemEmpty) {
    state.SetAnimation(2, "tap", false);
    state.SetAnimation(0, "idle", true);
    state.AddAnimation(0, "fly", false, 0.0f);
    // The count is the highest track used plus one: tracks 0 and 2 are in use, and the untouched
    // track 1 is counted as well.
    EXPECT_EQ(state.trackCount(), 3);
    Take();
    state.ClearTrack(2);
    // Clearing raises no interrupt, unlike replacing an entry with another.
    EXPECT_EQ(Take(), (Trace{"end tap@0", "dispose tap@0"}));
    EXPECT_EQ(state.GetCurrent(2), nullptr);
    state.SetAnimation(1, "tap", false);
    Take();
    state.ClearTracks();
    // Tracks go in ascending order, and within a track the current entry goes before its queue.
    // The queued "fly" is only disposed.
    EXPECT_EQ(Take(), (Trace{"end idle@0", "dispose idle@0", "dispose fly@0", "end tap@0",
                             "dispose tap@0"}));
    for (int track = 0; track < state.trackCount(); ++track)
        EXPECT_EQ(state.GetCurrent(track), nullptr);
    state.ClearTrack(40);  // a track never used is empty
    EXPECT_TRUE(trace.empty());
}

// The board items' controller: a one-shot is jumped to its end to show its
// last pose, and its completion clears the track.
TEST_F(AnimationStateTest, AJumpToTheEndSkipsEventsButCompletesAndKeepsTheEndPose) {
    // Clears the track from inside the notification, so the state has to cope with losing the
    // entry it is reporting on.
    state.On(TrackEventType::Complete, [this](TrackEntry& entry) {
        if (!entry.loop())
            state.ClearTrack(entry.trackIndex());
    });
    TrackEntryRef tap = state.SetAnimation(0, "tap", false);
    // Moves the clock straight from 0 to 0.5. The events at 0, 0.25 and 0.5 are skipped, while the
    // completion still comes with the next frame.
    tap->SetTrackTime(tap->animationEnd());
    Take();
    Frames(1);
    EXPECT_EQ(Take(), (Trace{"complete tap@1", "end tap@1", "dispose tap@1"}));
    EXPECT_EQ(state.GetCurrent(0), nullptr);
    EXPECT_EQ(skeleton.pose(0).animation, data->FindAnimation("tap"));
    EXPECT_FLOAT_EQ(skeleton.pose(0).time, 0.5f);

    TrackEntryRef idle = state.SetAnimation(0, "idle", true);
    idle->SetTrackTime(2.25f);  // over two cycle ends: one completion
    Take();
    // Moves from 2.25 to 2.375, short of the next blink at 2.5, so the completion is the only
    // report.
    Frames(1);
    EXPECT_EQ(Take(), Trace{"complete idle@2"});
    idle->SetTrackTime(0.0f);  // back: the events come again
    // Four steps from 0 reach the blink at 0.5 in frame 6, as two frames had already run.
    Frames(4);
    EXPECT_EQ(Take(), Trace{"event blink idle@6"});
}

TEST_F(AnimationStateTest, TimeScalesSpeedUpPauseAndAreKeptSane) {
    TrackEntryRef tap = state.SetAnimation(0, "tap", false);
    // Each step of 0.125 now moves the clock by 0.25, so "hit" is reached in the first frame and
    // the end in the second.
    tap->SetTimeScale(2.0f);
    Take();
    Frames(2);
    EXPECT_EQ(Take(), (Trace{"event first tap@1", "event hit tap@1", "event last tap@2",
                             "complete tap@2"}));

    TrackEntryRef idle = state.SetAnimation(1, "idle", false);
    // A negative scale becomes 0, which pauses the entry: ten frames leave its clock at 0. The
    // scale also reads 0 after the infinite value below.
    idle->SetTimeScale(-3.0f);
    EXPECT_EQ(idle->timeScale(), 0.0f);
    Frames(10);
    EXPECT_EQ(idle->trackTime(), 0.0f);
    idle->SetTimeScale(std::numeric_limits<float>::infinity());
    EXPECT_EQ(idle->timeScale(), 0.0f);

    // A huge scale on a short loop jumps over cycles instead of stalling.
    TrackEntryRef fly = state.SetAnimation(2, "fly", true);
    fly->SetTimeScale(1.0e9f);
    EXPECT_EQ(fly->timeScale(), TrackEntry::MaxTimeScale);
    Take();
    Frames(1);
    // The frame is 13 because 2 and 10 steps came before. Unclamped, this one step would cover
    // 0.125 * 1e9 / 0.25, or 500 million cycles; 100 or 101 completions are expected instead.
    long completions = std::count(trace.begin(), trace.end(), "complete fly@13");
    EXPECT_GE(completions, 100);
    EXPECT_LE(completions, 101);
}

TEST_F(AnimationStateTest, HandlesTurnNullOnceDisposedAndNeverReachAReusedEntry) {
    TrackEntryRef first = state.SetAnimation(0, "tap", false);
    TrackEntryRef copy = first;
    state.ClearTrack(0);
    EXPECT_EQ(first, nullptr);
    // Copies of a handle turn null together, since being null depends on the entry and not on the
    // single handle.
    EXPECT_FALSE(copy);
    EXPECT_THROW(first->SetTimeScale(2.0f), std::logic_error);
    TrackEntryRef second = state.SetAnimation(0, "idle", true);  // takes the pooled entry back
    // The old handle stays null although its entry's storage is in use again, so a handle has to
    // tell one use of an entry from the next.
    EXPECT_EQ(first, nullptr);
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(second->animation().name(), "idle");

    TrackEntryRef orphan;
    {
        AnimationState local(data);
        orphan = local.SetAnimation(0, "fly", true);
        EXPECT_TRUE(orphan);
    }
    EXPECT_EQ(orphan, nullptr) << "a handle outlives its state safely";
}

TEST_F(AnimationStateTest, EntryListenersComeFirstAndMayRemoveThemselves) {
    TrackEntryRef tap = state.SetAnimation(0, "tap", false);
    Take();
    // Waits for the end in four ways with one handler, as the item controller does.
    int calls = 0;
    std::vector<ListenerId> ids;
    // Captures ids by reference because the handler is made before the list is filled. When it
    // runs it finds all four ids and removes them, including the one being called, so the later
    // end and dispose do not reach it.
    auto done = [&](TrackEntry& entry) {
        ++calls;
        trace.push_back("waiter");
        for (ListenerId id : ids)
            entry.RemoveListener(id);
    };
    for (auto type : {TrackEventType::Complete, TrackEventType::End, TrackEventType::Dispose,
                      TrackEventType::Interrupt})
        ids.push_back(tap->On(type, done));
    Frames(4);
    EXPECT_EQ(calls, 1);
    // The entry's own listener writes "waiter" before the state's listener writes the completion.
    EXPECT_EQ(Take(), (Trace{"event first tap@1", "event hit tap@2", "event last tap@4", "waiter",
                             "complete tap@4"}));
    state.ClearTrack(0);
    EXPECT_EQ(calls, 1);
}

TEST_F(AnimationStateTest, AThrowingListenerIsLoggedAndTheOthersStillHear) {
    engine::LogCapture log;
    TrackEntryRef tap = state.SetAnimation(0, "tap", false);
    tap->On(TrackEventType::Complete,
            [](TrackEntry&) { throw std::runtime_error("listener broke"); });
    Take();
    Frames(4);
    EXPECT_TRUE(log.Contains("listener broke"));
    // The fixture's listener comes after the throwing one, so this line in the trace shows that
    // the exception did not stop the round.
    EXPECT_EQ(trace.back(), "complete tap@4");
}

TEST_F(AnimationStateTest, ListenersThatSetAnimationsAreHeardInOrder) {
    state.On(TrackEventType::Complete, [this](TrackEntry& entry) {
        // Without this test the completion of "fly" would set "fly" again, and the chain would
        // never stop.
        if (entry.animation().name() == "tap")
            state.SetAnimation(0, "fly", false);
    });
    state.SetAnimation(0, "tap", false);
    Take();
    Frames(4);
    EXPECT_EQ(Take(),
              (Trace{"event first tap@1", "event hit tap@2", "event last tap@4", "complete tap@4",
                     "interrupt tap@4", "end tap@4", "dispose tap@4", "start fly@4"}));
    // "fly" started at 0 in frame 4, so its 0.25 takes exactly these two steps.
    Frames(2);
    EXPECT_EQ(Take(), Trace{"complete fly@6"});
}

TEST_F(AnimationStateTest, MixesAreRecordedAndFadeTheNewPoseIn) {
    // A mix belongs to one direction. From "tap" to "idle" it is 0.25, while the reverse pair
    // falls back to the default of 0.125.
    state.SetMix("tap", "idle", 0.25f);
    state.SetDefaultMix(0.125f);
    EXPECT_FLOAT_EQ(state.GetMix(*data->FindAnimation("tap"), *data->FindAnimation("idle")), 0.25f);
    EXPECT_FLOAT_EQ(state.GetMix(*data->FindAnimation("idle"), *data->FindAnimation("tap")),
                    0.125f);
    EXPECT_THROW(state.SetMix("tap", "nope", 1.0f), std::invalid_argument);

    TrackEntryRef tap = state.SetAnimation(0, "tap", false);
    EXPECT_EQ(tap->mixDuration(), 0.0f) << "nothing to mix from on an empty track";
    Frames(1);
    TrackEntryRef idle = state.SetAnimation(0, "idle", true);
    EXPECT_FLOAT_EQ(idle->mixDuration(), 0.25f);
    // Applied without an Update, so the mix is seen at its very start: weight 0, with "tap" held
    // at the 0.125 it had reached.
    state.Apply(skeleton);
    EXPECT_EQ(skeleton.pose(0).mixingFrom, data->FindAnimation("tap"));
    EXPECT_FLOAT_EQ(skeleton.pose(0).mixingFromTime, 0.125f);
    EXPECT_FLOAT_EQ(skeleton.pose(0).mix, 0.0f);
    Frames(1);
    // One step of 0.125 into a mix of 0.25 gives a weight of 0.5. The next step gives 1, and the
    // earlier animation is dropped from the pose.
    EXPECT_FLOAT_EQ(skeleton.pose(0).mix, 0.5f);
    Frames(1);
    EXPECT_FLOAT_EQ(skeleton.pose(0).mix, 1.0f);
    EXPECT_EQ(skeleton.pose(0).mixingFrom, nullptr);
}

TEST_F(AnimationStateTest, RefusesWhatItCannotPlay) {
    EXPECT_THROW(state.SetAnimation(0, "nope", false), std::invalid_argument);
    EXPECT_THROW(state.SetAnimation(-1, "tap", false), std::out_of_range);
    EXPECT_THROW(state.AddAnimation(MaxTrackCount, "tap", false, 0.0f), std::out_of_range);
    // Parsed from the same text, yet its "tap" is a different object. An equal name is not enough;
    // the animation must belong to the state's own data.
    SkeletonData other = SkeletonData::FromJson(Data);
    EXPECT_THROW(state.SetAnimation(0, *other.FindAnimation("tap"), false), std::invalid_argument);
    EXPECT_EQ(state.trackCount(), 0) << "a refused call changes nothing";

    // A state without data fails with logic_error, not with the invalid_argument that an unknown
    // name gives.
    AnimationState empty;
    EXPECT_THROW(empty.SetAnimation(0, "tap", false), std::logic_error);
    Skeleton foreign(LoadData());
    EXPECT_THROW(state.Apply(foreign), std::logic_error);
}

TEST(SkeletonTest, ShowsPosesAndSkinsOfItsData) {
    auto data = LoadData();
    Skeleton skeleton(data);
    EXPECT_TRUE(skeleton.IsInSetupPose());
    skeleton.ApplyAnimation(*data->FindAnimation("tap"), 99.0f, false);
    EXPECT_FLOAT_EQ(skeleton.pose().time, 0.5f) << "a late time shows the end pose";
    // Looping wraps 2.25 over a duration of 1 to 0.25. Using track 3 leaves tracks 1 and 2 with
    // empty records, which show nothing.
    skeleton.ApplyAnimation(*data->FindAnimation("idle"), 2.25f, true, 3);
    EXPECT_FLOAT_EQ(skeleton.pose(3).time, 0.25f);
    EXPECT_FALSE(skeleton.IsInSetupPose());
    skeleton.SetToSetupPose();
    EXPECT_TRUE(skeleton.IsInSetupPose());
    EXPECT_EQ(skeleton.pose(3).animation, nullptr);
    // Tracks count from 0, so MaxTrackCount itself is the first number refused.
    EXPECT_THROW(skeleton.ApplyAnimation(*data->FindAnimation("tap"), 0.0f, false, MaxTrackCount),
                 std::out_of_range);

    skeleton.SetSkin("hard");
    EXPECT_EQ(skeleton.skinName(), "hard");
    // A refused skin leaves the earlier one on.
    EXPECT_THROW(skeleton.SetSkin("soft"), std::invalid_argument);
    EXPECT_EQ(skeleton.skinName(), "hard");
    skeleton.SetSkin("");
    EXPECT_EQ(skeleton.skinName(), "");
}

}  // namespace
}  // namespace skeleton
