// The DovrasGift chests over their bar and the mega-spinner meter, on a player's services.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/events/EventManager.h"
#include "core/state/CoroutineExecutionManager.h"
#include "core/state/WorkMonitor.h"
#include "platform/di/Container.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Image.h"
#include "platform/presentation/ParticleSystem.h"
#include "platform/skeleton/SkeletonComponent.h"
#include "platform/skeleton/SkeletonData.h"
#include "platform/text/Text.h"
#include "presentation/effects/ParticleSystemGroup.h"
#include "progress/testing/PlayerServices.h"
#include "ui/meters/ProgressBar.h"
#include "ui/rewards/DovrasGiftChestBar.h"
#include "ui/rewards/MegaSpinnerUI.h"
#include "ui/rewards/RewardAnimations.h"

namespace glimvale {
namespace {

using engine::GameObject;
using testing::PlayerServices;

constexpr float Frame = 1.0f / 60.0f;
// Length of the "open" animation in ChestSkeleton; the two must change together, since the
// expected times below are computed from this one.
constexpr float OpenSeconds = 1.2f;

GameObject& Child(GameObject& parent, std::string name) {
    GameObject& child = GameObject::Create(std::move(name));
    child.transform().SetParent(&parent.transform(), false);
    return child;
}

// Builds the stored record a fixture starts from. The defaults suit the chest tests: no
// mega-spinner wins, and its unlock already announced.
ProgressData Player(int level, int giftWins, bool giftIntroduced, int megaSpinnerWins = 0, bool megaSpinnerAnnounced = true) {
    ProgressData record(testing::PlayerServicesStart);
    record.PlayerLevel = level;
    record.ConsecutiveDovrasWinsCount = giftWins;
    record.TutorialCompletionData.DovrasGiftUnlockAnimationPlayed = giftIntroduced;
    record.MegaSpinnerWinsCount = megaSpinnerWins;
    record.TutorialCompletionData.MegaSpinnerTutorialCompleted = megaSpinnerAnnounced;
    return record;
}

// A screen with the piece under test, its services from a container, frames of 1/60 s.
class MenuPieceTest : public ::testing::Test {
protected:
    explicit MenuPieceTest(ProgressData record) : services(std::move(record), 60) {
        container.Bind<Progress>().FromInstance(services.progress);
        container.Bind<ProgressUtilities>().FromInstance(services.utilities);
        container.Bind<CoroutineExecutionManager>().FromInstance(routines);
        screen = &GameObject::Create("Screen");
        // Kept inactive so that the pieces a derived fixture adds do not wake before their
        // references are set. The derived constructor switches the screen on as its last part of
        // the setup.
        screen->SetActive(false);
        // Subscribed before the screen opens, because some events come with the opening itself:
        // the first meter visit expects its unlock announcement after a single frame.
        EventManager::OnDovrasOpenChest.Subscribe(this, &MenuPieceTest::Opened);
        EventManager::OnEventItemJump.Subscribe(this, &MenuPieceTest::Jumped);
        EventManager::OnMegaSpinnerUnlock.Subscribe(this, &MenuPieceTest::Announced);
        EventManager::OnMegaSpinnerCompleted.Subscribe(this, &MenuPieceTest::Completed);
    }
    ~MenuPieceTest() override {
        // The events outlive the fixture, so a subscription left here would call into a destroyed
        // object during a later test.
        EventManager::OnDovrasOpenChest.Unsubscribe(this, &MenuPieceTest::Opened);
        EventManager::OnEventItemJump.Unsubscribe(this, &MenuPieceTest::Jumped);
        EventManager::OnMegaSpinnerUnlock.Unsubscribe(this, &MenuPieceTest::Announced);
        EventManager::OnMegaSpinnerCompleted.Unsubscribe(this, &MenuPieceTest::Completed);
    }
    // Adding 0.5 rounds to the nearest whole frame: 0.4 s becomes 24 frames. Plain truncation
    // could lose a frame when the division lands just below a whole number.
    void Seconds(float seconds) { engine.StepFrames(static_cast<int>(seconds / Frame + 0.5f), Frame); }
    void Opened(const DovrasOpenChestEventArgs& args) { opened.push_back({args.ChestIndex, engine::Time::time()}); }
    void Jumped(const EventItemJumpEventArgs&) { ++jumps; }
    void Announced(const EventArgsBase&) { ++announced; }
    void Completed(const EventArgsBase&) { ++completed; }

    // A chest index with the engine time of its opening, in seconds; the tests compare differences
    // between these times, not the times themselves.
    struct Opening {
        int chest;
        float at;
    };
    // Declaration order matters here. The engine is constructed first and destroyed last, around
    // everything that uses it, and workMonitor has to exist before routines, which is initialised
    // with it.
    engine::Engine engine;
    PlayerServices services;
    DummyWorkMonitor workMonitor;
    CoroutineExecutionManager routines{workMonitor};
    di::Container container;
    GameObject* screen = nullptr;
    std::vector<Opening> opened;
    int jumps = 0;
    int announced = 0;
    int completed = 0;
};

constexpr const char* ChestSkeleton = R"({"animations": [
    {"name": "default", "duration": 0.4}, {"name": "idle", "duration": 1.0}, {"name": "open", "duration": 1.2}]})";

// Wires a complete bar with three chests and opens the screen at the end of the constructor. A
// test body therefore starts after the controller has reacted to the record, and the derived
// structs differ only in the player they pass.
class ChestBarTest : public MenuPieceTest {
protected:
    explicit ChestBarTest(ProgressData record) : MenuPieceTest(std::move(record)) {
        // This extra level makes the blackout's move testable: it begins under the chests' own
        // object, and the first-visit test then expects the screen itself as its parent.
        GameObject& holder = Child(*screen, "Holder");
        GameObject& object = Child(holder, "Chests");
        chests = &container.AddComponent<DovraGiftProgressBarController>(object);
        chests->lockedGift = &Child(object, "Locked");
        chests->unlockedGift = &Child(object, "Unlocked");
        chests->blackout = &Child(object, "Blackout");
        chests->blackout->SetActive(false);
        GameObject& barObject = Child(*chests->unlockedGift, "Bar");
        GameObject& middle = Child(barObject, "Middle");
        middle.AddComponent<engine::Image>().SetSize({700.0f, 40.0f});
        bar = &barObject.AddComponent<DovrasGiftProgressBar>();
        bar->middleFollower = &middle;
        bar->rightFollower = &Child(barObject, "Right");
        bar->leftFollower = &Child(barObject, "Left");
        chests->progressBar = bar;
        // One immutable skeleton serves all three graphics; each still has its own animation
        // state, which is what Poses reads.
        const auto data = std::make_shared<const skeleton::SkeletonData>(skeleton::SkeletonData::FromJson(ChestSkeleton));
        // The lists filled here run in parallel: entry i of each belongs to chest i, so every pass
        // must add exactly one entry to each of them.
        for (int i = 0; i < 3; ++i) {
            GameObject& chest = Child(*chests->unlockedGift, "Chest");
            auto& graphic = chest.AddComponent<skeleton::SkeletonGraphic>();
            graphic.SetSkeletonData(data);
            chests->skeletonGraphics.emplace_back(&graphic);
            chests->dovrasGiftChestDefaultAnimations.emplace_back("default");
            chests->dovrasGiftChestIdleAnimations.emplace_back("idle");
            chests->dovrasGiftOpenChestAnimations.emplace_back("open");
            GameObject& particles = Child(*chests->unlockedGift, "Particles");
            particles.AddComponent<engine::ParticleSystem>();
            chests->particleSystemGroups.emplace_back(&particles.AddComponent<ParticleSystemGroup>());
        }
        screen->SetActive(true);
    }
    // Names the animation on track 0 of each chest, in chest order, with "none" for an empty
    // track, so a whole bar can be compared in one expectation.
    std::vector<std::string> Poses() const {
        std::vector<std::string> poses;
        for (const auto& graphic : chests->skeletonGraphics) {
            const skeleton::TrackEntryRef entry = graphic->animationState().GetCurrent(0);
            poses.push_back(entry ? entry->animation().name() : "none");
        }
        return poses;
    }
    // Tells per chest, in the same order as Poses, whether its particle system plays.
    std::vector<bool> Particles() const {
        std::vector<bool> playing;
        for (const auto& group : chests->particleSystemGroups)
            playing.push_back(group->gameObject().GetComponent<engine::ParticleSystem>()->isPlaying());
        return playing;
    }
    bool Introduced() { return services.progress.TutorialCompletionData().DovrasGiftUnlockAnimationPlayed; }

    DovraGiftProgressBarController* chests = nullptr;
    DovrasGiftProgressBar* bar = nullptr;
};

// Level 30 is the last locked level tested. The introduction flag starts as true, which is what
// lets the test see it being cleared.
struct LockedChestBarTest : ChestBarTest {
    LockedChestBarTest() : ChestBarTest(Player(30, 0, true)) {}
};

TEST_F(LockedChestBarTest, AtLevelThirtyTheGiftIsLockedWithTheChestsClosed) {
    EXPECT_TRUE(chests->lockedGift->activeSelf());
    EXPECT_FALSE(chests->unlockedGift->activeSelf());
    EXPECT_EQ(Poses(), (std::vector<std::string>{"default", "default", "default"}));
    EXPECT_EQ(Particles(), (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(Introduced()) << "the flag of an earlier unlock is cleared";
    EXPECT_FALSE(chests->blackout->activeSelf());
}

// One level above the locked case and not yet introduced, so opening the screen starts the unlock
// sequence.
struct FirstChestBarVisitTest : ChestBarTest {
    FirstChestBarVisitTest() : ChestBarTest(Player(31, 0, false)) {}
};

TEST_F(FirstChestBarVisitTest, TheChestsOpenOneAfterAnotherAndTheFirstWinIsCounted) {
    EXPECT_TRUE(chests->blackout->activeSelf());
    EXPECT_EQ(chests->blackout->transform().parent(), &screen->transform()) << "over the screen, under the chests";
    // The openings are expected at 0, 0.6 and 1.2 s after the first. At 1.4 s all three have
    // begun, but the last one still runs until about 2.4 s, so this is a point in the middle of
    // the sequence.
    Seconds(OpenSeconds + 0.2f);
    ASSERT_EQ(opened.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(opened[static_cast<std::size_t>(i)].chest, i);
        // Measured from the first opening, so a start delay does not matter. The tolerance of two
        // frames is about 0.033 s, far below the 0.6 s between chests.
        EXPECT_NEAR(opened[static_cast<std::size_t>(i)].at - opened[0].at, i * OpenSeconds / 2.0f, 2 * Frame);
    }
    // Closing the game now loses nothing: neither the win nor the flag is recorded yet.
    EXPECT_EQ(services.progress.ConsecutiveDovrasWinsCount(), 0);
    EXPECT_FALSE(Introduced());

    // Brings the total to 2.6 s, past the end of the third opening at about 2.4 s. Only then are
    // the win and the flag expected in the progress.
    Seconds(OpenSeconds);
    EXPECT_EQ(services.progress.ConsecutiveDovrasWinsCount(), 1);
    EXPECT_TRUE(Introduced());
    EXPECT_FALSE(chests->blackout->activeSelf());
    // The bar's value is read after its fill time and a small margin, since the recorded win still
    // has to be played out on the bar.
    Seconds(DovrasGiftProgressBar::FillTimeInSeconds + 0.1f);
    EXPECT_EQ(bar->CurrentValue(), 1);
}

TEST_F(FirstChestBarVisitTest, AfterTheUnlockThePosesFollowTheBar) {
    // Two opening lengths cover the whole sequence, 1.2 s until the third chest starts and 1.2 s
    // for its animation; the fill and a margin follow, so nothing of the unlock is left to disturb
    // the poses.
    Seconds(2 * OpenSeconds + DovrasGiftProgressBar::FillTimeInSeconds + 0.3f);
    // Raised by hand while the progress still holds one win, so the poses checked next must come
    // from the event and not from the stored count.
    EventManager::DovrasGiftProgressBarChanged(2, 3);
    EXPECT_EQ(Poses(), (std::vector<std::string>{"default", "idle", "idle"}));
    EXPECT_EQ(Particles(), (std::vector<bool>{false, true, false}));
}

// Already introduced and with one win, so no unlock sequence is expected and a further win is an
// ordinary step.
struct ReturningChestBarTest : ChestBarTest {
    ReturningChestBarTest() : ChestBarTest(Player(40, 1, true)) {}
};

TEST_F(ReturningChestBarTest, TwoWinsInARowFillTheSecondStepHalfASecondAfterTheScreenOpens) {
    // The win was stored before the screen opened, so the bar shows it at once, without a wait.
    EXPECT_EQ(bar->CurrentValue(), 1);
    // The second win is added while the screen is off. On reopening, the stored count is 2 while
    // the bar still stands at 1, and that difference is the step to be played.
    screen->SetActive(false);
    services.utilities.IncreaseConsecutiveDovrasWinsCount();
    screen->SetActive(true);
    // 24 frames, short of the 30 that make half a second. The 0.2 s added in the next wait take
    // the total to 0.6 s, past the delay, before the fill time is counted.
    Seconds(0.4f);
    EXPECT_EQ(bar->CurrentValue(), 1) << "not before half a second";
    Seconds(0.2f + DovrasGiftProgressBar::FillTimeInSeconds + 0.1f);
    EXPECT_EQ(bar->CurrentValue(), 2);
    EXPECT_EQ(Poses(), (std::vector<std::string>{"default", "idle", "idle"}));
    EXPECT_EQ(Particles(), (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(opened.empty()) << "no chest opens on a win";
}

// --- The mega-spinner meter ---

class MegaSpinnerMeterTest : public MenuPieceTest {
protected:
    // Wires the meter and opens the screen. With afterAWin the player has just won, so the display
    // is to start one below the stored count.
    explicit MegaSpinnerMeterTest(ProgressData record, bool afterAWin = false) : MenuPieceTest(std::move(record)) {
        // This flag is static and shared by all tests, so it is set to a known value first. The
        // call below has to come before the meter wakes, because its first display depends on it.
        MegaSpinnerUI::showExactMegaSpinnerWinCount = true;
        if (afterAWin)
            MegaSpinnerUI::DoNotShowExactMegaSpinnerWinCount();
        GameObject& object = Child(*screen, "Meter");
        GameObject& middle = Child(object, "Fill");
        middle.AddComponent<engine::Image>();
        bar = &object.AddComponent<MegaSpinnerProgressBar>();
        bar->middleFollower = &middle;
        bar->rightFollower = &Child(object, "Cap");
        bar->currentAmountTexts.emplace_back(&Child(object, "Count").AddComponent<engine::Text>());
        GameObject& item = Child(object, "Item");
        item.AddComponent<engine::Image>();
        item.SetActive(false);
        jump = &object.AddComponent<EventItemJumpAnimation>();
        jump->itemRect = &item.transform();
        jump->itemImage = item.GetComponent<engine::Image>();
        meter = &container.AddComponent<MegaSpinnerUI>(object);
        meter->progressBar = bar;
        screen->SetActive(true);
        // One frame lets the pieces finish their start-up before the test body looks at them.
        Seconds(Frame);
    }
    // Puts the static flag back, so that a test which leaves it lowered cannot change the first
    // display of the next one.
    ~MegaSpinnerMeterTest() override { MegaSpinnerUI::showExactMegaSpinnerWinCount = true; }
    // The menu opens after the win: the level's message arrives and the step plays out.
    void StepAnnounced() {
        // The item's jump comes before the bar's fill, so the wait is the sum of both plus a
        // margin. When no step is due, the same wait gives a wrong one time to show.
        EventManager::MegaSpinnerChange();
        Seconds(jump->wholeAnimationDuration + MegaSpinnerProgressBar::FillTimeInSeconds + 0.2f);
    }
    const std::string& Count() const { return bar->currentAmountTexts.front()->text(); }

    MegaSpinnerProgressBar* bar = nullptr;
    EventItemJumpAnimation* jump = nullptr;
    MegaSpinnerUI* meter = nullptr;
};

// Six wins are stored and one of them is fresh, so the display starts at 5 and the announced step
// brings it to 6.
struct MeterAfterAWinTest : MegaSpinnerMeterTest {
    MeterAfterAWinTest() : MegaSpinnerMeterTest(Player(50, 0, true, 6), true) {}
};

TEST_F(MeterAfterAWinTest, ShowsOneStepLessThenTheNewStepJumpsIn) {
    EXPECT_EQ(bar->CurrentValue(), 5);
    EXPECT_EQ(Count(), "5/10");
    EXPECT_TRUE(MegaSpinnerUI::showExactMegaSpinnerWinCount) << "only the next display is one lower";
    StepAnnounced();
    EXPECT_EQ(jumps, 1);
    EXPECT_EQ(bar->CurrentValue(), 6);
    EXPECT_EQ(Count(), "6/10");
    EXPECT_EQ(completed, 0);
}

// Level 44 with the unlock not yet announced and no wins: the announcement is due, but there is no
// step to play.
struct FirstMeterVisitTest : MegaSpinnerMeterTest {
    FirstMeterVisitTest() : MegaSpinnerMeterTest(Player(44, 0, true, 0, false)) {}
};

TEST_F(FirstMeterVisitTest, TheUnlockIsAnnouncedAndNoStepPlays) {
    EXPECT_EQ(announced, 1);
    EXPECT_TRUE(services.progress.TutorialCompletionData().MegaSpinnerTutorialCompleted);
    EXPECT_TRUE(meter->gameObject().activeSelf());
    // The message arrives all the same; with a stored count of 0 it must leave the bar where it
    // is.
    StepAnnounced();
    EXPECT_EQ(jumps, 0);
    EXPECT_EQ(bar->CurrentValue(), 0);
}

// One level below the first meter visit. The 7 wins and the set flag are leftovers given on
// purpose, so that the reset of each can be seen.
struct LockedMeterTest : MegaSpinnerMeterTest {
    LockedMeterTest() : MegaSpinnerMeterTest(Player(43, 0, true, 7, true)) {}
};

TEST_F(LockedMeterTest, BelowTheUnlockLevelTheCountIsResetAndTheMeterHidden) {
    EXPECT_EQ(services.progress.MegaSpinnerWinsCount(), 0);
    EXPECT_FALSE(meter->gameObject().activeSelf());
    EXPECT_FALSE(services.progress.TutorialCompletionData().MegaSpinnerTutorialCompleted);
    EXPECT_EQ(announced, 0);
}

// Ten wins without a fresh one: the meter opens full, with nothing left to play.
struct FullMeterTest : MegaSpinnerMeterTest {
    FullMeterTest() : MegaSpinnerMeterTest(Player(60, 0, true, 10)) {}
};

TEST_F(FullMeterTest, AFullMeterTakesNoFurtherStep) {
    EXPECT_EQ(bar->CurrentValue(), 10);
    StepAnnounced();
    EXPECT_EQ(jumps, 0);
    EXPECT_EQ(bar->CurrentValue(), 10);
    // Completion belongs to the step that reaches ten, so a meter that opens at ten does not
    // report it again.
    EXPECT_EQ(completed, 0);
}

// The same record as FullMeterTest, but with the tenth win fresh. The bar opens at 9, and the step
// to 10 is the one that reports completion.
struct LastMeterStepTest : MegaSpinnerMeterTest {
    LastMeterStepTest() : MegaSpinnerMeterTest(Player(60, 0, true, 10), true) {}
};

TEST_F(LastMeterStepTest, TheTenthStepCompletesTheMeterAndItStaysFull) {
    EXPECT_EQ(bar->CurrentValue(), 9);
    StepAnnounced();
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(bar->CurrentValue(), 10);
}

}  // namespace
}  // namespace glimvale
