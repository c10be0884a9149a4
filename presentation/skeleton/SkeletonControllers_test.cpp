/*
 * Drives a skeleton controller and a skeleton group through simulated time and checks which
 * animation each track shows. Both fixtures derive from Clocked, which owns the engine, fixes the
 * random seed and steps frames of one length, so timing checks repeat from run to run. The JSON
 * skeletons have known durations: a test asks for an animation, steps some seconds, then reads the
 * track entry, the applied pose or the enabled flag. Objects are built inactive and switched on
 * once their components and data are in place.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/skeleton/SkeletonComponent.h"
#include "platform/skeleton/SkeletonData.h"
#include "presentation/skeleton/AnimationRandom.h"
#include "presentation/skeleton/SkeletonAnimationController.h"
#include "presentation/skeleton/SkeletonAnimationGroup.h"

namespace glimvale {
namespace {

using Type = ISkeletonAnimationController::AnimationType;
constexpr float Frame = 0.02f;

std::shared_ptr<const skeleton::SkeletonData> Data(const char* json) {
    return std::make_shared<const skeleton::SkeletonData>(skeleton::SkeletonData::FromJson(json));
}

// Hosts routines and says when one has ended.
class RoutineHost final : public engine::MonoBehaviour {
public:
    void Run(engine::Routine routine, bool& ended) { StartCoroutine(Flagged(std::move(routine), ended)); }

private:
    // The routine is taken by value, which moves it into this coroutine's own frame and keeps it
    // alive across the await. `ended` stays a reference, so the caller's flag must outlive the
    // run.
    static engine::Routine Flagged(engine::Routine routine, bool& ended) {
        co_await std::move(routine);
        ended = true;
    }
};

class Clocked : public ::testing::Test {
protected:
    Clocked() { AnimationRandom::Seed(7); }
    // Rounds to the nearest whole frame: 0.3 s is 15 frames, 0.16 s is 8. Without the added half,
    // a quotient a hair under 15 would be cut to 14.
    void Seconds(float seconds) { engine.StepFrames(static_cast<int>(seconds / Frame + 0.5f), Frame); }
    // Held by the base class, so it exists before a derived fixture creates its objects.
    engine::Engine engine;
};

// --- The controller -------------------------------------------------------------------------

constexpr const char* ItemSkeleton = R"({"animations": [
  {"name": "create", "duration": 0.3}, {"name": "idle", "duration": 1.0},
  {"name": "tap1", "duration": 0.2}, {"name": "tap2", "duration": 0.2},
  {"name": "fallStart", "duration": 0.1}, {"name": "fall", "duration": 0.3},
  {"name": "damage", "duration": 0.3}, {"name": "place", "duration": 0.3},
  {"name": "enter", "duration": 0.3}, {"name": "hopOff", "duration": 0.3},
  {"name": "fly", "duration": 0.4}, {"name": "detonate", "duration": 0.5}]})";

class SkeletonAnimationControllerTest : public Clocked {
protected:
    SkeletonAnimationControllerTest() {
        // The rows are read when the component wakes, as on a template's copy.
        look.SetActive(false);
        look.AddComponent<skeleton::SkeletonAnimation>().SetSkeletonData(Data(ItemSkeleton));
        auto& added = look.AddComponent<SkeletonAnimationController>();
        // Tap lists two names, so its indexes are 0 and 1. Destroy names "vanish", which
        // ItemSkeleton does not have, so a type with a row can still fail to find its animation.
        added.animationReferences = {
            {{"create"}, Type::Creation}, {{"idle"}, Type::Idle},         {{"tap1", "tap2"}, Type::Tap},
            {{"fallStart"}, Type::FallStart}, {{"fall"}, Type::Fall},     {{"damage"}, Type::Damage},
            {{"place"}, Type::Place},     {{"enter"}, Type::EnterBoard}, {{"hopOff"}, Type::HopOff},
            {{"fly"}, Type::Fly},         {{"detonate"}, Type::Detonate}, {{"vanish"}, Type::Destroy}};
        look.SetActive(true);
        controller = &added;
    }
    skeleton::AnimationState& State() { return controller->GetComponent<skeleton::SkeletonAnimation>()->animationState(); }
    std::string Current(int track) {
        skeleton::TrackEntryRef entry = State().GetCurrent(track);
        return entry ? entry->animation().name() : "";
    }

    engine::GameObject& look = engine::GameObject::Create("Look");
    SkeletonAnimationController* controller = nullptr;
};

TEST(SkeletonTrackTable, EachTypeHasItsTrack) {
    const std::vector<std::pair<Type, int>> table = {
        {Type::Creation, 0}, {Type::Idle, 1},  {Type::Destroy, 1},   {Type::Detonate, 1},
        {Type::Tap, 2},      {Type::FallStart, 3}, {Type::Fall, 3},  {Type::Damage, 5},
        {Type::Place, 6},    {Type::EnterBoard, 6}, {Type::HopOff, 7}, {Type::Fly, 7}};
    for (auto [type, track] : table)
        EXPECT_EQ(SkeletonTrackController::TrackOf(type), track) << static_cast<int>(type);
    EXPECT_EQ(SkeletonTrackController::TrackOf(static_cast<Type>(40)), SkeletonTrackController::NoTrack);
}

// A request is refused while an entry on a higher track is in its first pass. Hop off sits on
// track 7 for 0.3 s: a tap on track 2 is refused at 0.1 s and accepted at 0.4 s. A looping fly of
// 0.4 s blocks at 0.1 s but not at 0.5 s, although it still plays. Idle is accepted even under a
// fresh hop off.
TEST_F(SkeletonAnimationControllerTest, AHigherTracksFirstCycleBlocksTheLowerOnes) {
    struct Case {
        Type playing;
        bool loop;
        float after;  // seconds played before the request
        Type request;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {Type::HopOff, false, 0.1f, Type::Tap, false},     {Type::HopOff, false, 0.1f, Type::FallStart, false},
        {Type::HopOff, false, 0.1f, Type::Damage, false},  {Type::HopOff, false, 0.1f, Type::Place, false},
        {Type::HopOff, false, 0.1f, Type::Idle, true},     {Type::Fly, true, 0.1f, Type::Tap, false},
        {Type::Fly, true, 0.5f, Type::Tap, true},          {Type::Tap, false, 0.1f, Type::Damage, true},
        {Type::Fall, true, 0.1f, Type::Damage, true},      {Type::Place, false, 0.1f, Type::Damage, false},
        {Type::EnterBoard, false, 0.1f, Type::Damage, false}, {Type::Fall, true, 0.1f, Type::Tap, false},
        {Type::Fall, true, 0.4f, Type::Tap, true},         {Type::HopOff, false, 0.4f, Type::Tap, true},
    };
    for (const Case& c : cases) {
        // The cases share one controller, so an entry left by an earlier case could block this
        // one.
        State().ClearTracks();
        ASSERT_TRUE(controller->SetAnimation(c.playing, c.loop, 0));
        Seconds(c.after);
        EXPECT_EQ(static_cast<bool>(controller->SetAnimation(c.request, false, 0)), c.accepted)
            << "type " << static_cast<int>(c.request) << " after " << c.after << " s of type "
            << static_cast<int>(c.playing);
    }
}

// The second tap arrives during the first one's first pass and still wins, so an entry does not
// block its own track. "tap2" lasts 0.2 s and is gone at 0.3 s.
TEST_F(SkeletonAnimationControllerTest, AFinishedOneShotLeavesItsTrackAndASecondRequestReplacesTheFirst) {
    controller->PlayTapAnimation(0);
    controller->PlayTapAnimation(1);
    EXPECT_EQ(Current(2), "tap2");
    Seconds(0.3f);
    EXPECT_EQ(Current(2), "") << "cleared once complete";
    controller->PlayFlyAnimation();
    Seconds(0.5f);
    EXPECT_EQ(Current(7), "fly") << "a loop keeps its entry";
}

TEST_F(SkeletonAnimationControllerTest, RequestsItCannotServeAreRefusedNotThrown) {
    EXPECT_FALSE(controller->SetAnimation(Type::Tap, false, 2)) << "past the list";
    EXPECT_FALSE(controller->SetAnimation(Type::Tap, false, -1));
    EXPECT_FALSE(controller->SetAnimation(Type::Destroy, false, 0)) << "a name the skeleton lacks";
    EXPECT_NO_THROW(controller->SetInitialAnimationState(0));
    EXPECT_EQ(Current(2), "");
    bool ended = false;
    controller->StopAnimation(Type::Destroy);
    // This controller has no animation rows, so creation is refused. A full second is stepped to
    // show that the callback does not come late either.
    auto& bare = engine::GameObject::Create("Bare").AddComponent<SkeletonAnimationController>();
    bare.PlayCreationAnimation(false, [&] { ended = true; });
    Seconds(1.0f);
    EXPECT_FALSE(ended) << "a refused creation never calls its end";
}

// Stage 2 maps to "tap2", held at 0.2 s, its full length. The check reads the pose applied to the
// skeleton, not the track entry, so a frame has to pass first.
TEST_F(SkeletonAnimationControllerTest, TheInitialStateShowsTheEndPoseOfItsDamageStage) {
    controller->SetInitialAnimationState(2);
    Seconds(Frame);
    const skeleton::AppliedPose& pose = controller->GetComponent<skeleton::SkeletonAnimation>()->skeleton().pose(2);
    ASSERT_NE(pose.animation, nullptr);
    EXPECT_EQ(pose.animation->name(), "tap2");
    EXPECT_FLOAT_EQ(pose.time, 0.2f);
}

TEST_F(SkeletonAnimationControllerTest, CreationSkippedToItsEndStillCallsItsEndAction) {
    int ended = 0;
    controller->PlayCreationAnimation(true, [&] { ++ended; });
    Seconds(2 * Frame);
    EXPECT_EQ(ended, 1);
    controller->PlayCreationAnimation(false, [&] { ++ended; });
    Seconds(0.2f);
    EXPECT_EQ(ended, 1);
    Seconds(0.2f);
    EXPECT_EQ(ended, 2);
}

TEST_F(SkeletonAnimationControllerTest, TheWaitingRoutinesLastTheirAnimationOrEndAtOnceWhenRefused) {
    auto& host = engine::GameObject::Create("Host").AddComponent<RoutineHost>();
    bool hopped = false;
    // The length is 0.3 / 1.5 = 0.2 s, so the checks after 8 and 12 frames, at 0.16 s and 0.24 s,
    // sit on either side of the end.
    host.Run(controller->PlayHopOffAnimationRoutine(1.5f), hopped);
    Seconds(0.16f);
    EXPECT_FALSE(hopped);
    Seconds(0.08f);
    EXPECT_TRUE(hopped) << "0.3 s at one and a half times the speed";
    // Place on track 6 holds back the fall start on track 3. The fall routine then has nothing to
    // wait for and must end rather than hold up its caller.
    controller->SetAnimation(Type::Place, false, 0);
    bool fell = false;
    host.Run(controller->PlayFallAnimationsRoutine(0), fell);
    Seconds(Frame);
    EXPECT_TRUE(fell) << "the fall start was refused under the place";
    EXPECT_EQ(Current(3), "");
}

// --- The group ------------------------------------------------------------------------------

// What an item tells its skeletons: its health.
class HealthDouble final : public engine::MonoBehaviour, public IItemHealth {
public:
    int health = 1;
    int CurrentHealth() const override { return health; }
};

class SkeletonAnimationGroupTest : public Clocked {
protected:
    // Three sub-skeletons under the group's object; the first two share "hit".
    SkeletonAnimationGroupTest() {
        visual.SetActive(false);
        // The differences matter: "hit" has two lengths, the first part lacks "idle2" and
        // "damage1", and the third shares no name with the others.
        const char* skeletons[] = {
            R"({"animations": [{"name": "hit", "duration": 0.4}, {"name": "step1", "duration": 0.2},
                {"name": "step2", "duration": 0.3}, {"name": "step3", "duration": 0.1},
                {"name": "idle1", "duration": 0.5}, {"name": "idle3", "duration": 0.5},
                {"name": "damage2", "duration": 0.3}]})",
            R"({"animations": [{"name": "hit", "duration": 0.7}, {"name": "touch1", "duration": 0.2}]})",
            R"({"animations": [{"name": "other", "duration": 1.0}]})"};
        for (const char* json : skeletons) {
            auto& part = engine::GameObject::Create("Part");
            // Parenting comes first, so the part is already below an inactive object when its
            // SkeletonAnimation is added without data.
            part.transform().SetParent(&visual.transform(), false);
            part.AddComponent<skeleton::SkeletonAnimation>().SetSkeletonData(Data(json));
            parts.push_back(part.GetComponent<skeleton::SkeletonAnimation>());
        }
        group = &visual.AddComponent<SkeletonAnimationGroup>();
        visual.SetActive(true);
    }
    std::string Current(std::size_t part, int track = 1) {
        skeleton::TrackEntryRef entry = parts[part]->animationState().GetCurrent(track);
        return entry ? entry->animation().name() : "";
    }

    engine::GameObject& visual = engine::GameObject::Create("Visual");
    std::vector<skeleton::SkeletonAnimation*> parts;
    SkeletonAnimationGroup* group = nullptr;
};

TEST_F(SkeletonAnimationGroupTest, PlaysANameWhereItIsAndReportsTheLongestLength) {
    for (auto* part : parts)
        EXPECT_FALSE(part->enabled()) << "nothing to play when it wakes";
    // The result is the longest length among the parts that have the name. Speed 2 does not
    // shorten it to 0.35 s, so a caller waiting in real time must allow for the speed.
    EXPECT_FLOAT_EQ(group->PlayAnimations("hit", 1, false, 2.0f, 0.0f), 0.7f) << "in its own seconds";
    EXPECT_EQ(Current(0), "hit");
    EXPECT_EQ(Current(1), "hit");
    EXPECT_EQ(Current(2), "");
    EXPECT_FALSE(parts[2]->enabled());
    EXPECT_EQ(group->PlayAnimations("missing", 1, false, 1.0f, 0.0f), SkeletonAnimationGroup::NoAnimation);

    // At 0.5 s the first part's 0.4 s "hit" is over, while the second's 0.7 s one would still have
    // 0.2 s to run. The first end stops both.
    group->PlayAnimations("hit", 1, false, 1.0f, 0.0f);
    Seconds(0.5f);
    EXPECT_EQ(Current(1), "") << "the shorter one-shot ended the longer one on the same track";
    for (auto* part : parts)
        EXPECT_FALSE(part->enabled());
}

TEST_F(SkeletonAnimationGroupTest, SequencesPlayEachVariantToItsEnd) {
    group->consequentAnimationCount = 3;
    // Lengths of 0.2, 0.3 and 0.1 s put the changes at 0.2 s and 0.5 s and the end at 0.6 s. The
    // waits below add up, so the checks fall at 0.1, 0.35, 0.55 and 0.7 s.
    group->PlayConsequentAnimations("step", 1, 1, 1, 0, 0);
    const std::vector<std::pair<float, std::string>> timeline = {
        {0.1f, "step1"}, {0.25f, "step2"}, {0.2f, "step3"}};
    for (const auto& [after, shown] : timeline) {
        Seconds(after);
        EXPECT_EQ(Current(0), shown);
    }
    Seconds(0.15f);
    EXPECT_FALSE(parts[0]->enabled()) << "switched off after the last";

    group->LoopInTheMiddle("step", 1, 1, 1, 0, 0);
    Seconds(0.6f);
    EXPECT_EQ(Current(0), "step3");
    EXPECT_TRUE(parts[0]->animationState().GetCurrent(1)->loop());
    group->consequentAnimationCount = 1;
    // No frame is stepped before the check: the new loop must replace the running "step3" inside
    // the call.
    group->LoopInTheMiddle("step", 1, 1, 1, 0, 0);
    EXPECT_EQ(Current(0), "step1") << "one variant loops at once";
}

TEST_F(SkeletonAnimationGroupTest, RandomIdlesRepeatAndEndWhereAVariantIsMissingOrNoneIsCounted) {
    group->loopingAnimationCount = 0;
    EXPECT_NO_THROW(group->PlayLoopingAnimations("idle", 1, 1, 1, 2, 5));
    Seconds(10.0f);
    EXPECT_EQ(Current(0), "") << "no variants, no loop";

    group->loopingAnimationCount = 3;
    // With a count of 3 a draw can fall on "idle2", which no part has, so the names seen may be
    // just "idle1" and "idle3".
    group->PlayLoopingAnimations("idle", 1, 1, 1, 2, 5);
    std::vector<std::string> seen;
    // Steps 40 s one frame at a time. A name is noted when it differs from the last one noted, so
    // repeats and empty frames add nothing.
    for (int step = 0; step < 2000; ++step) {
        Seconds(Frame);
        if (const std::string shown = Current(0); !shown.empty() && (seen.empty() || seen.back() != shown))
            seen.push_back(shown);
    }
    ASSERT_FALSE(seen.empty());
    for (const std::string& name : seen)
        EXPECT_TRUE(name == "idle1" || name == "idle3") << name;
    EXPECT_EQ(Current(1, 1), "") << "the second part has no idles: its loop ended";
}

TEST_F(SkeletonAnimationGroupTest, TheDamageStagePoseFollowsTheItemsHealth) {
    // Added after the group has woken, so the group cannot have picked up its health source at its
    // own wake.
    auto& item = visual.AddComponent<HealthDouble>();
    item.health = 1;
    group->CheckStart();
    EXPECT_EQ(parts[0]->skeleton().pose(0).animation->name(), "damage2");
    EXPECT_FLOAT_EQ(parts[0]->skeleton().pose(0).time, 0.3f) << "its end pose";
    EXPECT_FALSE(parts[0]->enabled());
    item.health = 0;
    // Clears the earlier pose, so that the null below shows CheckStart applied none for health 0.
    parts[0]->skeleton().SetToSetupPose();
    group->CheckStart();
    EXPECT_EQ(parts[0]->skeleton().pose(0).animation, nullptr) << "no damage1, no touch0";
    item.health = 1;
    // The first part now has no damage name, so the check rests on "touch1". The damage number is
    // the health plus one; the touch number is the health itself.
    parts[0]->SetSkeletonData(Data(R"({"animations": [{"name": "x", "duration": 1}]})"));
    group->CheckStart();
    EXPECT_EQ(parts[1]->skeleton().pose(0).animation->name(), "touch1");
}

}  // namespace
}  // namespace glimvale
