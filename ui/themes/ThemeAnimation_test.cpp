// A theme's scene: its stages, their placeholders, the decorations that wake with a stage, the
// replay of every stage and the drifting clouds.
#include <gtest/gtest.h>

#include <vector>

#include "core/events/EventManager.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Image.h"
#include "platform/skeleton/SkeletonComponent.h"
#include "ui/themes/ThemeAnimation.h"
#include "ui/themes/testing/ThemeTestSupport.h"

namespace glimvale {
namespace {

using testing::MakeTheme;
using testing::ThemeSpec;

// Every simulated step but one in these tests has this length; the cloud test takes a half-second
// step on purpose.
constexpr float Frame = 1.0f / 60.0f;

// Holds a running engine, one theme and its scene. Members are built in declaration order, so the
// engine must stay first: the parent and the scene are created inside it, and they refer to
// objects declared above them.
class ThemeAnimationTest : public ::testing::Test {
protected:
    // The list gives the stage that each decoration waits for: decorations 0 and 1 wake after
    // stage 3, decoration 2 after stage 1.
    explicit ThemeAnimationTest(ThemeSpec spec = ThemeSpec{}.WithLoopingAfter({3, 3, 1}))
        : theme(MakeTheme(spec)), parent(engine::GameObject::Create("Parent")),
          animation(theme.InstantiateAnimation(parent.transform())) {}

    static bool Shown(const engine::Ref<skeleton::SkeletonGraphic>& graphic) {
        return graphic->gameObject().activeSelf();
    }
    bool Looping(std::size_t i) const { return Shown(animation.loopingStageObjects[i].skeletonGraphic); }
    // Adding 0.5 before the cast rounds to the nearest frame count, so 1.9 seconds gives 114
    // frames even if the division lands just below that.
    void Seconds(float seconds) { engine.StepFrames(static_cast<int>(seconds / Frame + 0.5f), Frame); }

    engine::Engine engine;
    ThemeFormat theme;
    engine::GameObject& parent;
    ThemeAnimation& animation;
};

TEST_F(ThemeAnimationTest, AStageFinishedAtOnceStandsInItsFinalPoseAndWakesItsLoopingObjects) {
    ASSERT_EQ(animation.StageCount(), 4);
    const ThemeAnimation::SpineThemeAnimation& stage = *animation.GetThemeAnimationByIndex(3);
    EXPECT_FALSE(Shown(stage.themeAnimation));
    EXPECT_TRUE(stage.imageToDisableAtTheStart->gameObject().activeSelf()) << "the placeholder shows until then";

    const skeleton::TrackEntryRef entry = animation.SetThemeAnimationActive(3, true);
    ASSERT_TRUE(entry);
    EXPECT_FLOAT_EQ(entry->trackTime(), entry->animationEnd());
    EXPECT_TRUE(Shown(stage.themeAnimation));
    EXPECT_FALSE(stage.imageToDisableAtTheStart->gameObject().activeSelf());
    // Waking hangs on the completion of the track entry, so one frame is stepped before the
    // decorations are checked.
    engine.StepFrames(1, Frame);
    EXPECT_TRUE(Looping(0));
    EXPECT_TRUE(Looping(1));
    EXPECT_FALSE(Looping(2)) << "stage 1's decoration waits for stage 1";
    // Despite its name the call returns the first hidden stage. Stage 3 shows but stage 1 does
    // not, so stage 1 is the answer.
    EXPECT_EQ(animation.GetLastActiveAnimation(), animation.GetThemeAnimationByIndex(1));

    // Played, not finished: the decoration wakes when the stage's two seconds are over.
    animation.SetThemeAnimationActive(1, false);
    Seconds(1.9f);
    EXPECT_FALSE(Looping(2));
    Seconds(0.2f);
    EXPECT_TRUE(Looping(2));
    EXPECT_FALSE(animation.SetThemeAnimationActive(9, true)) << "no stage 9";
}

TEST_F(ThemeAnimationTest, TheNextSetIsTheFirstWithAStageLeftAndNoneOnceAllAreDone) {
    // Completing stage 2 alone leaves the first set open, and adding stage 1 closes it. The list
    // {3, 1, 2} shows that the order of completion does not matter.
    const struct {
        std::vector<int> completed;
        int set;  // -1: none
    } cases[] = {{{}, 0}, {{2}, 0}, {{1, 2}, 1}, {{3, 1, 2}, 1}, {{4, 3, 2, 1}, -1}};
    for (const auto& c : cases) {
        const ThemeInteractionSet* set = animation.GetNextIncompleteInteractionSet(c.completed);
        // Comparing addresses proves that the result points into the scene's own list and is not a
        // copy.
        EXPECT_EQ(set, c.set < 0 ? nullptr : &animation.interactionProgressionOrder[static_cast<std::size_t>(c.set)])
            << ::testing::PrintToString(c.completed);
    }
}

// Starts of the replay's stages, in seconds from the replay's start, and its end.
struct ReplayWatch {
    // The event is shared by all tests, so the destructor must take this handler off again before
    // the watch is gone.
    ReplayWatch() { EventManager::OnThemeInteractionStarted.Subscribe(this, &ReplayWatch::Started); }
    ~ReplayWatch() { EventManager::OnThemeInteractionStarted.Unsubscribe(this, &ReplayWatch::Started); }
    void Started(const ThemeInteractionStartedEventArgs& args) {
        EXPECT_FALSE(args.InteractionMadeByButtonClick);
        starts.push_back(engine::Time::time());
    }
    std::vector<float> starts;
};

// Half of a two-second stage is a one-second gap, so the starts fall near 0, 1, 2 and 3 seconds
// and the last stage ends near 5.
TEST_F(ThemeAnimationTest, AReplayOfFourTwoSecondStagesStartsOneEverySecondAndEndsWithTheLast) {
    // All stages are shown first, otherwise the check that the replay hides them again would prove
    // nothing.
    animation.EnableAllAnimations();
    ReplayWatch watch;
    bool ended = false;
    const float start = engine::Time::time();
    // The lambda captures nothing and takes references as parameters, because the coroutine
    // outlives the temporary lambda object that would hold its captures.
    animation.StartCoroutine([](ThemeAnimation& scene, const ThemeFormat& theme, bool& done) -> engine::Routine {
        co_await scene.PlayOrderAnimations(theme);
        done = true;
    }(animation, theme, ended));
    // No frame has been stepped yet, so the reset must happen within the StartCoroutine call.
    EXPECT_FALSE(animation.GetThemeAnimationByIndex(4)->themeAnimation->gameObject().activeSelf())
        << "a replay starts from the reset scene";
    Seconds(4.9f);
    ASSERT_EQ(watch.starts.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(watch.starts[i] - start, Frame + static_cast<float>(i), 2 * Frame) << "stage " << i + 1;
    EXPECT_FALSE(ended) << "the fourth stage is still playing";
    Seconds(0.2f);
    EXPECT_TRUE(ended);
}

TEST(ThemeAnimationReplayTest, AReplayWithMoreStagesThanTasksStopsAtTheTasksAndSaysSo) {
    engine::Engine engine;
    ThemeFormat theme = MakeTheme({});
    // The list is cut after the theme is made, since reading an asset refuses a task count that
    // differs from the stage count.
    theme.themeTaskList.resize(2);
    engine::GameObject& parent = engine::GameObject::Create("Parent");
    ThemeAnimation& animation = theme.InstantiateAnimation(parent.transform());
    ReplayWatch watch;
    engine::LogCapture log;
    animation.StartCoroutine(animation.PlayOrderAnimations(theme));
    // 300 frames are five seconds, long enough for a third start to show up if the replay did not
    // stop.
    engine.StepFrames(300, Frame);
    EXPECT_EQ(watch.starts.size(), 2u);
    EXPECT_EQ(log.Count(engine::LogType::Warning), 1u);
}

TEST(ThemeCloudTest, ACloudDriftsAFixedStepAFrameAndComesBackFromTheLeft) {
    engine::Engine engine;
    // The limits follow from this width and the default offset: 1080 + 200 = 1280 on the right and
    // -200 on the left.
    engine::Screen::SetSize(1080, 1920);
    engine::GameObject& cloud = engine::GameObject::Create("Cloud");
    cloud.AddComponent<ThemeCloudSimpleMovement>();
    cloud.transform().SetLocalPosition({1279.0f, 40.0f, 2.0f});
    engine.StepFrames(1, 0.5f);  // however long the frame, one pixel
    EXPECT_FLOAT_EQ(cloud.transform().localPosition().x, 1280.0f) << "1280 itself is still on the right";
    engine.StepFrames(1, Frame);
    EXPECT_EQ(cloud.transform().localPosition(), (engine::Vector3{-200.0f, 40.0f, 2.0f}));
}

}  // namespace
}  // namespace glimvale
