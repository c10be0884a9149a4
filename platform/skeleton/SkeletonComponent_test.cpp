/*
 * Checks both skeleton component variants by stepping an engine in fixed frames and comparing what
 * was heard with an exact list. The fixture adds a component with the test data; a test then
 * attaches recording listeners where it needs them, sets animations, steps and takes the trace.
 * Because each line carries the frame count, the tests pin down when a notification arrives as
 * well as its order.
 */
#include "platform/skeleton/SkeletonComponent.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Format.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace skeleton {
namespace {

// At 0.02 s a step, the hit at 0.03 s falls in the second step and the 0.05 s end of tap in the
// third.
constexpr float Frame = 0.02f;

constexpr const char* Data = R"({
  "skins": ["default", "hard"],
  "animations": [
    {"name": "tap", "duration": 0.05, "events": [{"name": "hit", "time": 0.03}]},
    {"name": "idle", "duration": 0.1}
  ]
})";

// Indexed by the numeric value of TrackEventType in Listen, so the order here must follow the
// enum's.
constexpr std::array<const char*, 6> TypeNames = {"start",   "interrupt", "end",
                                                  "dispose", "complete",  "event"};

// The scene skeleton and the interface skeleton share all of this.
template <class T>
class SkeletonComponentTest : public ::testing::Test {
protected:
    engine::Engine engine;
    engine::LogCapture log;
    // Declared before the component because members are initialised in declaration order and
    // AddSkeleton reads the data.
    std::shared_ptr<const SkeletonData> data =
        std::make_shared<const SkeletonData>(SkeletonData::FromJson(Data));
    engine::GameObject& object = engine::GameObject::Create("mascot");
    T& component = AddSkeleton(object);
    std::vector<std::string> trace;

    T& AddSkeleton(engine::GameObject& owner) {
        T& added = owner.template AddComponent<T>();
        added.SetSkeletonData(data);
        return added;
    }
    // Writes "<what> <animation>@<frame>" for every notification of the state.
    void Listen(AnimationState& state) {
        for (auto type : {TrackEventType::Start, TrackEventType::Interrupt, TrackEventType::End,
                          TrackEventType::Dispose, TrackEventType::Complete})
            state.On(type, [this, type](TrackEntry& entry) {
                trace.push_back(
                    engine::Format("{0} {1}@{2}", TypeNames[static_cast<std::size_t>(type)],
                                   entry.animation().name(), engine::Time::frameCount()));
            });
        state.OnEvent([this](TrackEntry& entry, const EventData& event) {
            trace.push_back(engine::Format("event {0} {1}@{2}", event.name,
                                           entry.animation().name(), engine::Time::frameCount()));
        });
    }
    // Hands over the trace and leaves it empty, so the next expectation sees only what came after
    // this call.
    std::vector<std::string> Take() { return std::exchange(trace, {}); }
};

using Variants = ::testing::Types<SkeletonAnimation, SkeletonGraphic>;
TYPED_TEST_SUITE(SkeletonComponentTest, Variants);

// Steps reach 0.02, 0.04 and 0.06 s: the hit is passed at frame 2 and the end at frame 3. There
// the queued idle takes over at once, and its 0.1 s are complete five frames later, at frame 8.
TYPED_TEST(SkeletonComponentTest, EventsAndCompletionArriveAtTheRightFrames) {
    AnimationState& state = this->component.animationState();
    this->Listen(state);
    state.SetAnimation(0, "tap", false);
    state.AddAnimation(0, "idle", true, 0.0f);
    this->engine.StepFrames(8, Frame);
    using Trace = std::vector<std::string>;
    EXPECT_EQ(this->Take(),
              (Trace{"start tap@0", "event hit tap@2", "complete tap@3", "interrupt tap@3",
                     "end tap@3", "dispose tap@3", "start idle@3", "complete idle@8"}));
    EXPECT_EQ(this->component.skeleton().pose(0).animation, this->data->FindAnimation("idle"));
}

TYPED_TEST(SkeletonComponentTest, ADisabledSkeletonKeepsItsPoseAndIsNotAnimated) {
    TrackEntryRef idle = this->component.animationState().SetAnimation(0, "idle", true);
    this->engine.StepFrames(2, Frame);
    float played = idle->trackTime();
    float shown = this->component.skeleton().pose(0).time;
    // Without this, the equalities below would also hold for an animation that had never moved.
    EXPECT_GT(played, 0.0f);
    this->component.SetEnabled(false);
    this->engine.StepFrames(5, Frame);
    EXPECT_EQ(idle->trackTime(), played);
    EXPECT_EQ(this->component.skeleton().pose(0).time, shown);
    this->component.SetEnabled(true);
    this->engine.StepFrames(1, Frame);
    EXPECT_GT(idle->trackTime(), played);
}

// One step is worth 0.02 * 100 = 2 s, far past the 0.05 s of tap, yet the hit still comes before
// the completion. No end follows, since a finished animation with nothing queued stays on its
// track.
TYPED_TEST(SkeletonComponentTest, ItsTimeScaleRunsAnimationsToTheirEndAtOnce) {
    AnimationState& state = this->component.animationState();
    this->Listen(state);
    this->component.SetTimeScale(100.0f);
    state.SetAnimation(0, "tap", false);
    this->engine.StepFrames(1, Frame);
    EXPECT_EQ(this->Take(),
              (std::vector<std::string>{"start tap@0", "event hit tap@1", "complete tap@1"}));
    this->component.SetTimeScale(-1.0f);
    EXPECT_EQ(this->component.timeScale(), 0.0f);
}

TYPED_TEST(SkeletonComponentTest, ReinitialisingClearsTracksAndPoseButKeepsListenersAndSkin) {
    this->component.SetInitialSkinName("hard");
    this->component.Initialize(true);
    EXPECT_EQ(this->component.skeleton().skinName(), "hard");
    AnimationState& state = this->component.animationState();
    this->Listen(state);
    TrackEntryRef tap = state.SetAnimation(0, "tap", false);
    this->engine.StepFrames(1, Frame);
    // Takes the skin off so that finding hard again below proves that Initialize put it back.
    this->component.skeleton().SetSkin("");
    this->Take();

    this->component.Initialize(false);  // already initialised: nothing
    EXPECT_TRUE(this->trace.empty());
    this->component.Initialize(true);
    EXPECT_EQ(this->Take(), (std::vector<std::string>{"end tap@1", "dispose tap@1"}));
    EXPECT_EQ(tap, nullptr);
    EXPECT_TRUE(this->component.skeleton().IsInSetupPose());
    EXPECT_EQ(this->component.skeleton().skinName(), "hard");
    state.SetAnimation(0, "idle", true);
    EXPECT_EQ(this->Take(), std::vector<std::string>{"start idle@1"});
}

TYPED_TEST(SkeletonComponentTest, AMissingInitialSkinIsReportedAndNoneIsWorn) {
    this->component.SetInitialSkinName("soft");
    this->component.Initialize(true);
    EXPECT_TRUE(this->log.Contains("Skeleton mascot has no skin soft"));
    EXPECT_EQ(this->component.skeleton().skinName(), "");
}

TYPED_TEST(SkeletonComponentTest, ACopyHasTheSameSetUpAndAFreshState) {
    this->component.SetInitialSkinName("hard");
    this->component.SetTimeScale(2.0f);
    this->component.animationState().SetAnimation(0, "idle", true);
    engine::GameObject& copy = engine::Instantiate(this->object);
    auto* copied = copy.GetComponent<TypeParam>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->skeletonData(), this->data);
    EXPECT_EQ(copied->skeleton().skinName(), "hard");
    EXPECT_EQ(copied->timeScale(), 2.0f);
    // The original was playing when copied; its track stays on it and does not reach the copy.
    EXPECT_EQ(copied->animationState().GetCurrent(0), nullptr);
    EXPECT_NE(this->component.animationState().GetCurrent(0), nullptr);
}

TYPED_TEST(SkeletonComponentTest, HandlesOutliveTheDestroyedSkeletonSafely) {
    TrackEntryRef idle = this->component.animationState().SetAnimation(0, "idle", true);
    engine::Destroy(this->object);
    // The step lets the requested destruction happen; afterwards the handle compares equal to
    // null, and using it throws instead of reaching a dead entry.
    this->engine.StepFrames(1, Frame);
    EXPECT_EQ(idle, nullptr);
    EXPECT_THROW(idle->SetLoop(false), std::logic_error);
}

// Both tracks complete at frame 3 and two listeners wait for it, so up to four calls could be
// made. The first destroys the object at once, and neither the second listener nor the other track
// may be heard after that.
TYPED_TEST(SkeletonComponentTest, AListenerMayDestroyItsSkeletonWhileHearing) {
    AnimationState& state = this->component.animationState();
    int heard = 0;
    state.On(TrackEventType::Complete, [this, &heard](TrackEntry&) {
        ++heard;
        engine::DestroyImmediate(this->object);
    });
    state.On(TrackEventType::Complete, [&heard](TrackEntry&) { ++heard; });
    TrackEntryRef tap = state.SetAnimation(0, "tap", false);
    state.SetAnimation(1, "tap", false);
    this->engine.StepFrames(3, Frame);
    EXPECT_EQ(heard, 1) << "nothing more is delivered once the state is gone";
    EXPECT_EQ(tap, nullptr);
}

}  // namespace
}  // namespace skeleton
