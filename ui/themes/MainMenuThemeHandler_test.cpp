// The active theme on the main menu: the task buttons it offers, the stardust they take, the
// stages and rewards they record, the next theme and the replay.
#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "core/constants/Constants.h"
#include "core/events/EventManager.h"
#include "core/scenes/testing/RecordingSceneService.h"
#include "core/state/WorkMonitor.h"
#include "platform/di/Container.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/TemporaryDataDirectory.h"
#include "platform/engine/Transform.h"
#include "platform/skeleton/SkeletonComponent.h"
#include "platform/text/Text.h"
#include "platform/ui/Selectable.h"
#include "progress/testing/PlayerServices.h"
#include "ui/themes/MainMenuThemeHandler.h"
#include "ui/themes/ThemeScreen.h"
#include "ui/themes/testing/ThemeTestSupport.h"

namespace glimvale {
namespace {

using Constants::ButtonClick;
using testing::GoldReward;
using testing::MakeLibrary;
using testing::PlayerServices;
using testing::PlayerServicesStart;
using testing::ThemeSpec;

// Seconds() turns times into whole numbers of these frames.
constexpr float Frame = 1.0f / 60.0f;

// Builds the record a test starts from: a fresh one at PlayerServicesStart with stardust, theme
// and finished stages overwritten. The id and the index are set separately and nothing here checks
// that they agree, so a caller naming "theme_2" must also pass index 1, as
// ThemeHandlerLastThemeTest does.
ProgressData Player(int stardust, std::vector<int> completed = {}, std::string theme = "theme_1", int index = 0) {
    ProgressData record(PlayerServicesStart);
    record.StarDust = stardust;
    record.CurrentThemeData->ThemeId = theme;
    record.CurrentThemeData->ThemeIndex = index;
    record.CurrentThemeData->CompletedInteractions = std::move(completed);
    return record;
}

// The theme under test comes first and theme_2 second, so a player at index 0 has a next theme and
// one at index 1 is on the last. Tests shape the first through ThemeSpec; the second keeps its
// defaults.
ThemeLibrary TwoThemes(ThemeSpec first = {}) {
    const ThemeSpec second = ThemeSpec{}.WithId("theme_2");
    return MakeLibrary({first, second});
}

// The handler as the main menu builds it, on a bare page and area popup.
class ThemeHandlerTest : public ::testing::Test {
protected:
    // Both arguments are in place before SetUp runs, so a derived fixture picks its starting state
    // through this constructor alone.
    explicit ThemeHandlerTest(ProgressData record = Player(10), ThemeLibrary themes = TwoThemes())
        : player(std::move(record)), library(std::move(themes)) {}

    // The container is given the fixture's own objects, so a test can read player, library and
    // scenes afterwards and see what the handler did to them. The bindings come before
    // BuildMainMenuTheme, which works from the container. The frame stepped at the end means a
    // test body meets a handler that has already run once.
    void SetUp() override {
        container.Bind<Progress>().FromInstance(player.progress);
        container.Bind<LifeManager>().FromInstance(player.lifeManager);
        container.Bind<ProgressUtilities>().FromInstance(player.utilities);
        container.Bind<ThemeLibrary>().FromInstance(library);
        container.Bind<IGameSceneManager>().FromInstance(scenes);
        container.Bind<DummyWorkMonitor>().FromInstance(monitor);
        handler = BuildMainMenuTheme(container, {page, areaPanel, &areaButton});
        ASSERT_NE(handler, nullptr);
        engine.StepFrames(1, Frame);
    }

    // Reads the offer from the rows themselves, in the order they stand. A row whose destruction
    // was requested can still be listed as a child, so it is skipped; counting it would report a
    // task that is already gone.
    std::vector<int> Offered() const {
        std::vector<int> stages;
        const engine::Transform& content = *handler->contentParent;
        for (int i = 0; i < content.childCount(); ++i) {
            const engine::GameObject& row = content.GetChild(i).gameObject();
            if (!row.IsDestroyRequested())
                stages.push_back(row.GetComponent<ThemeInteraction>()->GetAnimationIndex());
        }
        return stages;
    }
    // Looks the button up by stage number, since its place in the list depends on what is on
    // offer. The throw fails the test with the stage's number instead of handing back an invalid
    // reference.
    engine::Button& TaskButton(int stage) const {
        const engine::Transform& content = *handler->contentParent;
        for (int i = 0; i < content.childCount(); ++i)
            if (content.GetChild(i).gameObject().GetComponent<ThemeInteraction>()->GetAnimationIndex() == stage)
                return *content.GetChild(i).gameObject().GetComponent<engine::Button>();
        throw std::logic_error("no button for stage " + std::to_string(stage));
    }
    // Returns a copy, so a list taken earlier does not change when the handler records another
    // stage.
    std::vector<int> Completed() { return *player.progress.CurrentThemeCompletedInteractions(); }
    // Adding 0.5 rounds to the nearest frame; without it a quotient just under a whole number
    // would lose a frame in the cast. Seconds(2.6f) steps 156 frames, Seconds(0.5f) steps 30.
    void Seconds(float seconds) { engine.StepFrames(static_cast<int>(seconds / Frame + 0.5f), Frame); }

    // Members are built in this order and destroyed in reverse: the engine exists before the
    // objects created below and outlives them, and the container goes before the services bound in
    // it.
    engine::Engine engine;
    PlayerServices player;
    ThemeLibrary library;
    DummyWorkMonitor monitor;
    testing::RecordingSceneService scenes;
    di::Container container;
    engine::GameObject& page = engine::GameObject::Create("Main Page");
    engine::GameObject& areaPanel = engine::GameObject::Create("Area Panel");
    engine::GameObject& areaButton = engine::GameObject::Create("Area Button");
    MainMenuThemeHandler* handler = nullptr;
};

class ThemeHandlerMidThemeTest : public ThemeHandlerTest {
protected:
    // All four stages share one set, so with 1 to 3 recorded stage 4 is the only one left to
    // offer.
    ThemeHandlerMidThemeTest()
        : ThemeHandlerTest(Player(10, {1, 2, 3}), TwoThemes(ThemeSpec{}.WithSets({{2, {1, 2, 3, 4}}}))) {}
};

TEST_F(ThemeHandlerMidThemeTest, WithStagesOneToThreeDoneOnlyStageFourIsOfferedAndTheDoneOnesStandFinished) {
    EXPECT_EQ(Offered(), std::vector<int>{4});
    // Stages count from 1. An active stage object is what shows a part as restored, so 1 to 3 must
    // be active and 4 must not.
    for (int stage = 1; stage <= 4; ++stage)
        EXPECT_EQ(handler->ActiveThemeAnimation()->GetThemeAnimationByIndex(stage)->themeAnimation->gameObject().activeSelf(),
                  stage < 4)
            << "stage " << stage;
    EXPECT_TRUE(areaButton.activeSelf());
    EXPECT_FALSE(handler->advanceButton->activeSelf());
}

class ThemeHandlerExactCostTest : public ThemeHandlerTest {
protected:
    // Stage 4 costs 3 and the player holds exactly 3, which tests the boundary where the balance
    // equals the price.
    ThemeHandlerExactCostTest()
        : ThemeHandlerTest(Player(3, {1, 2, 3}), TwoThemes(ThemeSpec{}.WithCosts({1, 1, 1, 3}).WithRewards({GoldReward(4, 6, 10)}))) {}
};

TEST_F(ThemeHandlerExactCostTest, TheExactCostLeavesNothingAndTheLastTaskGivesTheRewardAndTheNextThemeButton) {
    const int gold = player.progress.Gold();
    std::vector<std::string> events;
    struct Watch {
        std::vector<std::string>* events;
        void Started(const ThemeInteractionStartedEventArgs&) { events->push_back("started"); }
        void Completed(const ThemeInteractionCompletedEventArgs&) { events->push_back("completed"); }
    } watch{&events};
    // The hub keeps a pointer to this local object, so the matching Unsubscribe calls at the end
    // have to run before watch goes out of scope.
    EventManager::OnThemeInteractionStarted.Subscribe(&watch, &Watch::Started);
    EventManager::OnThemeInteractionCompleted.Subscribe(&watch, &Watch::Completed);

    // No frame is stepped between this press and the checks on the saved record, so payment,
    // stage, reward and save must all happen within the press: 3 stardust less 3 leaves 0, and
    // gold rises by 60.
    TaskButton(4).Press();
    EXPECT_EQ(player.progress.StarDust(), 0);
    EXPECT_EQ(Completed(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(player.progress.Gold(), gold + 60) << "the reward comes with the payment";
    EXPECT_EQ(PlayerServices::Saved().StarDust, 0) << "and all of it is on the device at once";
    EXPECT_EQ(PlayerServices::Saved().Gold, gold + 60);
    Seconds(2.6f);  // the stage and its burst
    EXPECT_EQ(events, (std::vector<std::string>{"started", "completed"}));
    EXPECT_TRUE(Offered().empty());
    EXPECT_FALSE(areaButton.activeSelf());
    EXPECT_FALSE(areaPanel.activeSelf());
    EXPECT_TRUE(handler->advanceButton->activeSelf());
    EXPECT_FALSE(handler->comingSoonButton->activeSelf());
    // This reads the fixture's own library, so it holds only if the handler marks the very object
    // that was bound.
    EXPECT_TRUE(library.themeFormats[0].IsThemeCompleted());
    EventManager::OnThemeInteractionStarted.Unsubscribe(&watch, &Watch::Started);
    EventManager::OnThemeInteractionCompleted.Unsubscribe(&watch, &Watch::Completed);
}

TEST_F(ThemeHandlerTest, ASecondTapWhileTheStagePlaysPaysNothingAndAStoredStageIsNotPaidAgain) {
    EXPECT_EQ(Offered(), (std::vector<int>{1, 2}));
    engine::Button& first = TaskButton(1);
    // Three attempts follow on one stage: this press, a second one half a second into the
    // animation, and a direct ClickAction that goes round the Button. Only the first may cost
    // anything, so 10 stardust becomes 9.
    first.Press();
    Seconds(0.5f);
    first.Press();
    first.gameObject().GetComponent<ThemeInteraction>()->ClickAction();
    EXPECT_EQ(player.progress.StarDust(), 9);
    EXPECT_EQ(Completed(), std::vector<int>{1});

    // A click that reaches the payment for a stage already stored changes nothing.
    engine::LogCapture log;
    // Raising the event by hand bypasses the button's own guards and reaches the payment directly.
    // Task 0 in the list is stage 1, as the list counts from 0 and stages from 1.
    EventManager::ThemeInteractionStarted(&library.themeFormats[0], &library.themeFormats[0].themeTaskList[0],
                                          first.gameObject().GetComponent<ThemeInteraction>(), true);
    EXPECT_EQ(player.progress.StarDust(), 9);
    EXPECT_EQ(Completed(), std::vector<int>{1});
    EXPECT_TRUE(log.Contains("Stage 1 is already restored"));

    // With the half second above, 3 seconds have now passed since the first press, enough for
    // stage 1 to end and the offer to be rebuilt.
    Seconds(2.5f);
    EXPECT_EQ(Offered(), (std::vector<int>{2})) << "the set's next stage waits for stage 2";
    TaskButton(2).Press();
    Seconds(2.5f);
    EXPECT_EQ(Offered(), (std::vector<int>{3, 4})) << "the next set once the first is done";
}

TEST_F(ThemeHandlerTest, ShortOfStardustATapSaysSoAndChangesNothing) {
    // The stardust is taken away after SetUp, so the buttons were built while the player had 10.
    // The tap must therefore look at the balance of the moment.
    player.progress.SetStarDust(0);
    struct Watch {
        // The expectations in Heard run only if the event arrives; checking that seen is 1
        // afterwards catches an event that was missed or sent twice.
        int seen = 0;
        void Heard(const NotEnoughStarDustEventArgs& args) {
            ++seen;
            EXPECT_EQ(args.themeID, "theme_1");
            EXPECT_EQ(args.animationIndex, 1);
            EXPECT_EQ(args.cost, 1);
        }
    } watch;
    EventManager::OnNotEnoughStarDust.Subscribe(&watch, &Watch::Heard);
    TaskButton(1).Press();
    EventManager::OnNotEnoughStarDust.Unsubscribe(&watch, &Watch::Heard);
    EXPECT_EQ(watch.seen, 1);
    EXPECT_TRUE(Completed().empty());
    // The refused tap must leave the button usable, so the player can try again once there is
    // enough stardust.
    EXPECT_TRUE(TaskButton(1).interactable());
}

TEST_F(ThemeHandlerTest, TheNextThemeIsStoredWithItsNameAndTheSceneReloads) {
    // Theme 1 has no finished stage here, so the button's event alone is enough to move the record
    // from index 0 to 1.
    EventManager::ButtonClicked(ButtonClick::NextThemeButton, false);
    EXPECT_EQ(player.progress.CurrentThemeId(), "theme_2");
    EXPECT_EQ(player.progress.CurrentThemeName(), "Theme 2");
    EXPECT_EQ(player.progress.CurrentThemeIndex(), 1);
    EXPECT_TRUE(Completed().empty());
    // RecordingSceneService counts the request, and the fixture's objects stay in place for the
    // checks.
    EXPECT_EQ(scenes.reloads, 1);
}

class ThemeHandlerLastThemeTest : public ThemeHandlerTest {
protected:
    // Index 1 is the last of the two themes and its four stages are done, so nothing follows it.
    ThemeHandlerLastThemeTest() : ThemeHandlerTest(Player(10, {1, 2, 3, 4}, "theme_2", 1)) {}
};

TEST_F(ThemeHandlerLastThemeTest, TheLastThemeDoneShowsComingSoonAndTheNextThemeButtonChangesNothing) {
    EXPECT_TRUE(handler->comingSoonButton->activeSelf());
    EXPECT_FALSE(handler->advanceButton->activeSelf());
    int completedThemes = 0;
    struct Watch {
        int* count;
        void Heard(const ActiveThemeCompletedEventArgs&) { ++*count; }
    } watch{&completedThemes};
    EventManager::OnActiveThemeCompleted.Subscribe(&watch, &Watch::Heard);
    // With no next theme the same event announces the finished theme instead: id, index and stages
    // stay as they were and no reload is asked for.
    EventManager::ButtonClicked(ButtonClick::NextThemeButton, false);
    EventManager::OnActiveThemeCompleted.Unsubscribe(&watch, &Watch::Heard);
    EXPECT_EQ(completedThemes, 1);
    EXPECT_EQ(player.progress.CurrentThemeId(), "theme_2");
    EXPECT_EQ(player.progress.CurrentThemeIndex(), 1);
    EXPECT_EQ(Completed().size(), 4u);
    EXPECT_EQ(scenes.reloads, 0);
}

TEST_F(ThemeHandlerLastThemeTest, SkippingAReplayShowsEveryStageFinishedThenTheBurstThenTheSceneAgain) {
    // The replay gets a scene of its own as child 1, while the regular one stays at child 0 and is
    // merely hidden. That keeps this reference valid to the end of the test.
    engine::GameObject& shown = handler->themeAnimationParent->GetChild(0).gameObject();
    EventManager::AreaFlyingRewardFlightCompleted();
    EXPECT_TRUE(handler->IsReplaying());
    EXPECT_FALSE(shown.activeSelf());
    ASSERT_TRUE(handler->skipButton->gameObject().activeSelf());
    ThemeAnimation* replay = handler->themeAnimationParent->GetChild(1).gameObject().GetComponent<ThemeAnimation>();
    Seconds(0.5f);
    handler->skipButton->Press();
    // The skip takes effect by the next frame, so one step comes before the stages are checked.
    engine.StepFrames(1, Frame);
    for (int stage = 1; stage <= 4; ++stage)
        EXPECT_TRUE(replay->GetThemeAnimationByIndex(stage)->themeAnimation->gameObject().activeSelf()) << stage;
    EXPECT_FALSE(handler->skipButton->gameObject().activeSelf());
    // One frame has passed since the skip, so this makes 115 frames, about 1.92 seconds, and the
    // burst is still running. The 12 frames after it bring the total to 127, about 2.12 seconds,
    // just past its end.
    Seconds(1.9f);
    EXPECT_TRUE(handler->IsReplaying()) << "the two-second burst";
    Seconds(0.2f);
    EXPECT_FALSE(handler->IsReplaying());
    EXPECT_TRUE(shown.activeSelf());
    // The old scene is still allowed to be a child in the frame the replay ends; one more frame
    // lets its removal take effect.
    engine.StepFrames(1, Frame);
    EXPECT_EQ(handler->themeAnimationParent->childCount(), 1) << "the replay's scene is gone";
}

TEST(ThemeHandlerBrokenSetTest, ASetNamingAStageBeyondTheTasksIsSkippedAndSaid) {
    engine::Engine engine;
    PlayerServices player(Player(10));
    // Stage 7 has no task among the four, so of the three stages in the set only 1 and 2 can get a
    // button.
    ThemeLibrary library = TwoThemes(ThemeSpec{}.WithSets({{3, {7, 1, 2}}}));
    DummyWorkMonitor monitor;
    testing::RecordingSceneService scenes;
    di::Container container;
    container.Bind<Progress>().FromInstance(player.progress);
    container.Bind<LifeManager>().FromInstance(player.lifeManager);
    container.Bind<ProgressUtilities>().FromInstance(player.utilities);
    container.Bind<ThemeLibrary>().FromInstance(library);
    container.Bind<IGameSceneManager>().FromInstance(scenes);
    container.Bind<DummyWorkMonitor>().FromInstance(monitor);
    engine::GameObject& page = engine::GameObject::Create("Main Page");
    engine::GameObject& panel = engine::GameObject::Create("Area Panel");
    // The capture is opened before the handler is built, so that a warning from the build or the
    // first frame is caught. The fixture would build the handler in SetUp, before a test body
    // could open one.
    engine::LogCapture log;
    MainMenuThemeHandler* handler = BuildMainMenuTheme(container, {page, panel, nullptr});
    engine.StepFrames(1, Frame);
    EXPECT_EQ(handler->ActiveButtonCount(), 2);
    EXPECT_TRUE(log.Contains("Theme theme_1 offers stage 7 but has 4 tasks"));
}

// A child process taps a task and is killed while the stage plays; the restarted game has the
// payment, the stage and the reward.
TEST(ThemeHandlerCrashTest, AKillDuringTheStageKeepsThePaymentTheStageAndTheReward) {
    engine::TemporaryDataDirectory profile{"glimvale-theme-crash"};
    // The parent writes the starting save: 5 stardust and stages 1 to 3. The child loads this
    // record from the store, as a restarted game would.
    Progress(Player(5, {1, 2, 3})).SaveProgressDataLocally();
    const int goldBefore = Progress::ReadLocalSave(PlayerServicesStart).Gold;
    // The child sends one byte through the pipe once the stage is playing, so the kill waits for
    // that moment and not for a guessed delay.
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child ends in an endless loop and does not return to the test runner; the checks below
    // belong to the parent. The death signal set here kills the child if the parent dies first, so
    // the loop cannot be left running.
    if (child == 0) {
        ::close(pipeEnds[0]);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The services over the saved record, saving into the parent's profile.
        engine::Engine engine;
        TimeManager time{[] { return PlayerServicesStart; }};
        Progress progress(Progress::ReadLocalSave(PlayerServicesStart));
        LevelLibrary levels;
        LifeManager lives{time, progress};
        ProgressUtilities utilities{progress, lives, time, levels};
        ThemeLibrary library = TwoThemes(ThemeSpec{}.WithRewards({GoldReward(4, 6, 10)}));
        DummyWorkMonitor monitor;
        testing::RecordingSceneService scenes;
        di::Container container;
        container.Bind<Progress>().FromInstance(progress);
        container.Bind<LifeManager>().FromInstance(lives);
        container.Bind<ProgressUtilities>().FromInstance(utilities);
        container.Bind<ThemeLibrary>().FromInstance(library);
        container.Bind<IGameSceneManager>().FromInstance(scenes);
        container.Bind<DummyWorkMonitor>().FromInstance(monitor);
        engine::GameObject& page = engine::GameObject::Create("Main Page");
        engine::GameObject& panel = engine::GameObject::Create("Area Panel");
        MainMenuThemeHandler* handler = BuildMainMenuTheme(container, {page, panel, nullptr});
        engine.StepFrames(1, Frame);
        // With 1 to 3 done the offer holds stage 4 alone, so the first row is its button.
        handler->contentParent->GetChild(0).gameObject().GetComponent<engine::Button>()->Press();
        engine.StepFrames(30, Frame);  // half a second into the stage
        const char mid = 'm';
        (void)!::write(pipeEnds[1], &mid, 1);
        for (;;)
            engine.StepFrames(1, 0.0f);  // the stage never ends: the kill comes first
    }
    ::close(pipeEnds[1]);
    char report = 0;
    // If the child dies before writing, the pipe has no writer left, as the parent closed its own
    // end; read then returns 0 and the test fails instead of hanging.
    ASSERT_EQ(::read(pipeEnds[0], &report, 1), 1);
    ::kill(child, SIGKILL);
    int status = 0;
    // Waiting for the child makes sure it is gone, and can write nothing more, before the save is
    // read.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(pipeEnds[0]);

    // The next start reads the store as it is on the disk.
    engine::PlayerPrefs::SetDataDirectory(engine::PlayerPrefs::DataDirectory());
    const ProgressData restored = Progress::ReadLocalSave(PlayerServicesStart);
    // 5 stardust less stage 4's cost of 1 leaves 4.
    EXPECT_EQ(restored.StarDust, 4);
    EXPECT_EQ(restored.CurrentThemeData->CompletedInteractions, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(restored.Gold, goldBefore + 60);
}

}  // namespace
}  // namespace glimvale
