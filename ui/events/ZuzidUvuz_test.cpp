// The prize bar on a player's services: the widget's fill and grants, its reward screens and
// the event's popup.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/events/EventManager.h"
#include "core/extensions/TimestampExtensions.h"
#include "core/scenes/testing/RecordingSceneService.h"
#include "core/state/CoroutineExecutionManager.h"
#include "core/state/WorkMonitor.h"
#include "liveops/events/PrizeBarConfiguration.h"
#include "liveops/events/ZuzidUvuzEventManager.h"
#include "platform/di/Container.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/text/Text.h"
#include "presentation/pool/SpriteLibrary.h"
#include "presentation/text/TextEffects.h"
#include "platform/engine/Resources.h"
#include "progress/testing/PlayerServices.h"
#include "ui/events/ZuzidUvuzEventUI.h"
#include "ui/events/ZuzidUvuzRewards.h"
#include "ui/events/ZuzidUvuzScene.h"

namespace glimvale {
namespace {

using Constants::ButtonClick;
using engine::GameObject;
using testing::PlayerServices;

// The engine's clock is stepped by hand in these tests, and this is the length of one step: at 60
// frames a second, 3 seconds of play are 180 steps and depend on no real time.
constexpr float Frame = 1.0f / 60.0f;

// Steps of 3 items, each paying its gold; the third is a package of gold and a bomb.
PrizeBarConfiguration Configuration(std::string identifier, int order) {
    // The JSON text is cut twice to splice in the order and the identifier. It holds nine steps of
    // 3 items, so 27 items complete an event. The steps at index 2 and 8 hold two prizes and count
    // as packages; the other seven are singles. Index 7 pays by duration, 30 minutes, where the
    // others give an amount. The expected numbers in the tests below come from this table, so a
    // changed row changes them too.
    return PrizeBarConfiguration::FromAsset(nlohmann::json::parse(R"({
        "eventStartDayOfWeek": "Monday", "eventDurationInDays": 7, "eventOrder": )" +
                                                                  std::to_string(order) + R"(,
        "eventIdentifier": ")" + identifier + R"(", "prizeBarData": {"TaskType": 3001, "TasksAndPrizePackages": [
            {"TaskAmount": 3, "Prizes": [{"Prize": 1, "Amount": 10}]},
            {"TaskAmount": 3, "Prizes": [{"Prize": 1, "Amount": 20}]},
            {"TaskAmount": 3, "Prizes": [{"Prize": 1, "Amount": 250}, {"Prize": 3, "Amount": 1}]},
            {"TaskAmount": 3, "Prizes": [{"Prize": 1, "Amount": 40}]},
            {"TaskAmount": 3, "Prizes": [{"Prize": 1, "Amount": 80}]},
            {"TaskAmount": 3, "Prizes": [{"Prize": 1, "Amount": 160}]},
            {"TaskAmount": 3, "Prizes": [{"Prize": 1, "Amount": 320}]},
            {"TaskAmount": 3, "Prizes": [{"Prize": 2, "PrizeDurationInMinutes": 30}]},
            {"TaskAmount": 3, "Prizes": [{"Prize": 1, "Amount": 500}, {"Prize": 5, "Amount": 2}]}]}})"),
                                            "Test");
}

// The defaults give a player for whom the widget is unlocked and its intro already seen. Level 23
// is the nearest locked case, and `introduced = false` leaves the first showing still to come.
ProgressData Player(int level = 24, bool introduced = true) {
    ProgressData record(testing::PlayerServicesStart);
    record.PlayerLevel = level;
    record.TutorialCompletionData.ZuzidUvuzTutorialCompleted = introduced;
    return record;
}

// The main page's prize bar over one player's services; the widget wakes on Show().
struct PrizeBarMenu {
    // The bindings come before the build because the widget's components take their dependencies
    // from the container. The page is switched off before the widget is put in it, so the
    // components do not wake until Show(), and a test can still change the record or the widget's
    // fields in between.
    explicit PrizeBarMenu(ProgressData record) : services(std::move(record), 60) {
        events.Initialize();
        container.Bind<Progress>().FromInstance(services.progress);
        container.Bind<ProgressUtilities>().FromInstance(services.utilities);
        container.Bind<CoroutineExecutionManager>().FromInstance(routines);
        container.Bind<ZuzidUvuzEventManager>().FromInstance(events);
        container.Bind<TimeManager>().FromInstance(services.timeManager);
        container.Bind<IGameSceneManager>().FromInstance(scenes);
        page = &GameObject::Create("Page");
        page->SetActive(false);
        widget = &BuildZuzidUvuzWidget(container, *page);
    }
    // The destructor's body runs before the members are destroyed, so the widget goes while the
    // services, events and container it was given still exist.
    ~PrizeBarMenu() { engine::DestroyImmediate(*page); }
    void Show() { page->SetActive(true); }
    // Leaves `amount` won items waiting for the widget to play. Activating comes first because it
    // provides the record that is then copied, changed and stored back. The tests call this before
    // Show(), so the widget finds the items when it wakes.
    void Unprocessed(int amount) {
        events.ActivatePrizeBarEvent();
        PrizeBarData record = *services.progress.PrizeBarData();
        record.UnprocessedTaskCompletionAmount = amount;
        services.progress.SetPrizeBarData(record);
    }
    // Dereferences the stored record, so an event must have been activated before, by the test, by
    // Unprocessed() or by the shown widget.
    const PrizeBarData& Record() const { return *services.progress.PrizeBarData(); }

    PlayerServices services;
    std::shared_ptr<const SpriteLibrary> sprites = engine::Resources::Load<SpriteLibrary>(SpriteLibrary::ResourceName);
    PrizeBarConfiguration red = Configuration("Red", 0), blue = Configuration("Blue", 1),
                          yellow = Configuration("Yellow", 2), green = Configuration("Green", 3);
    // Members are built in the order they are declared. The event manager takes the four
    // configurations, the sprites and the services in its constructor, so they have to stay above
    // it, just as `workMonitor` stays above `routines`.
    ZuzidUvuzEventManager events{blue, green, red, yellow, *sprites,
                                 services.progress, services.utilities, services.timeManager};
    DummyWorkMonitor workMonitor;
    CoroutineExecutionManager routines{workMonitor};
    testing::RecordingSceneService scenes;
    di::Container container;
    GameObject* page = nullptr;
    ZuzidUvuzEventUI* widget = nullptr;
};

class PrizeBarTest : public ::testing::Test {
protected:
    // Half a frame is added before the cast because the division may come out slightly under a
    // whole number. A quotient of 59.9999 would be cut to 59 steps, but becomes 60 this way, and
    // Seconds(Frame) gives exactly one step.
    void Seconds(float seconds) { engine.StepFrames(static_cast<int>(seconds / Frame + 0.5f), Frame); }
    // Plays the fill to its end; the reward screen, if any, is then open.
    void PlayFill(PrizeBarMenu& menu) {
        // Runs until the fill has ended and a reward screen is there, for at most 1200 frames,
        // which is 20 seconds. The inner check covers a fill that earns no step and so opens no
        // screen: an idle widget with nothing left to process ends the loop. An idle widget with
        // items still waiting does not, so a fill that starts some frames after Show() is waited
        // for.
        for (int i = 0; i < 1200 && (menu.widget->IsProcessing() || !menu.widget->RewardScreen()); ++i) {
            Seconds(Frame);
            if (!menu.widget->IsProcessing() && menu.Record().UnprocessedTaskCompletionAmount == 0)
                break;
        }
    }

    // As a member of the base fixture, the engine is built before the menus in the tests and in
    // the derived fixtures, and is destroyed after them. Their game objects need it for their
    // whole life.
    engine::Engine engine;
};

TEST_F(PrizeBarTest, AFillOfThreeStepsGrantsThemAllOpensOneScreenAndStoresTheBar) {
    PrizeBarMenu menu(Player());
    // 11 items fill the steps at index 0, 1 and 2 with 3 each and leave 2 in the next. The record
    // must therefore end at step 3 with progress 2 and nothing unprocessed.
    menu.Unprocessed(3 + 3 + 3 + 2);
    // Gold and bombs are read before Show(), since the grants come with the fill and the checks
    // compare against the amounts held before it.
    const int gold = menu.services.progress.Gold();
    const int bombs = menu.services.utilities.GetBoosterCount(Constants::ItemType::Bomb);
    menu.Show();
    PlayFill(menu);

    EXPECT_EQ(menu.services.progress.Gold(), gold + 10 + 20 + 250);
    EXPECT_EQ(menu.services.utilities.GetBoosterCount(Constants::ItemType::Bomb), bombs + 1);
    ASSERT_TRUE(menu.widget->RewardScreen());
    EXPECT_EQ(menu.Record().CurrentStep, 3);
    EXPECT_EQ(menu.Record().CurrentStepProgress, 2);
    EXPECT_EQ(menu.Record().UnprocessedTaskCompletionAmount, 0);
    EXPECT_EQ(menu.widget->progressBar->CurrentValue(), 2);
    // What a restart would read is the same.
    const ProgressData saved = PlayerServices::Saved();
    ASSERT_TRUE(saved.PrizeBarData);
    EXPECT_EQ(saved.PrizeBarData->CurrentStep, 3);
    EXPECT_EQ(saved.PrizeBarData->CurrentStepProgress, 2);
    EXPECT_EQ(saved.PrizeBarData->UnprocessedTaskCompletionAmount, 0);
    EXPECT_EQ(saved.Gold, gold + 280);
    // The singles on the screen are the steps earned, by their own index.
    std::vector<int> shown;
    for (const EarnedPrizeStep& step : menu.widget->RewardScreen()->SingleSteps())
        shown.push_back(step.index);
    // Index 2 was earned as well, but it holds gold and a bomb. As a package it is kept out of the
    // singles.
    EXPECT_EQ(shown, (std::vector<int>{0, 1}));
}

TEST_F(PrizeBarTest, AGameKilledDuringTheRewardScreenGrantsNothingTwiceAfterARestart) {
    // Holds what was saved while the reward screen stood open, which is all that a killed game
    // leaves behind. The start value is replaced inside the block.
    ProgressData afterKill(testing::PlayerServicesStart);
    int goldAfterFill = 0;
    {
        PrizeBarMenu menu(Player());
        // 7 items earn the steps at index 0 and 1 and leave 1 over, so the restarted game must
        // stand at step 2 with progress 1.
        menu.Unprocessed(7);
        menu.Show();
        PlayFill(menu);
        ASSERT_TRUE(menu.widget->RewardScreen());
        goldAfterFill = menu.services.progress.Gold();
        // Taken before the block ends, so nothing that happens while the first menu is torn down
        // can slip into the save.
        afterKill = PlayerServices::Saved();
    }
    Seconds(Frame);
    PrizeBarMenu restarted(afterKill);
    restarted.Show();
    // Long enough for a leftover fill to start and show itself. The gold must stay as it was and
    // no screen may open, because the save already holds the grants and no unprocessed items.
    Seconds(3.0f);
    EXPECT_EQ(restarted.services.progress.Gold(), goldAfterFill);
    EXPECT_FALSE(restarted.widget->RewardScreen());
    EXPECT_EQ(restarted.Record().CurrentStep, 2);
    EXPECT_EQ(restarted.Record().CurrentStepProgress, 1);
}

// Filling the last step completes the event: once its reward screen is gone the next event
// takes the bar; after the last event the widget goes.
TEST_F(PrizeBarTest, ACompletedEventGivesWayToTheNextOnceItsScreenIsGoneAndTheLastHidesTheWidget) {
    for (const auto& [event, next] : {std::pair{"Red", "Blue"}, std::pair{"Green", ""}}) {
        PrizeBarMenu menu(Player());
        if (std::string(event) == "Green") {
            menu.events.ActivatePrizeBarEvent();
            // Reaches the last event by completing those before it. Each round advances the steps
            // until the running event is completed, and activating then moves on to the next in
            // order: Red, Blue, Yellow, Green. The call ahead of the loop is needed because
            // Record() has nothing to read until an event is active.
            while (menu.Record().PrizeBarEventId != "Green") {
                while (!menu.events.EventIsCompleted())
                    menu.events.AdvanceToNextStep();
                menu.events.ActivatePrizeBarEvent();
            }
        }
        // 31 items against the 27 the event can take. The 4 left over are not carried into the
        // next event: the unprocessed amount must be 0 once the screen is open.
        menu.Unprocessed(9 * 3 + 4);
        menu.Show();
        PlayFill(menu);
        ASSERT_TRUE(menu.widget->RewardScreen()) << event;
        EXPECT_TRUE(menu.events.EventIsCompleted()) << event;
        EXPECT_EQ(menu.Record().UnprocessedTaskCompletionAmount, 0) << event;
        // Removing the screen stands in for the player closing it. Until then the event remains
        // the completed one, as checked just above; the change to the next happens in the second
        // that follows.
        engine::Destroy(menu.widget->RewardScreen()->gameObject());
        Seconds(1.0f);
        if (*next) {
            EXPECT_EQ(menu.Record().PrizeBarEventId, next);
            EXPECT_EQ(menu.Record().CurrentStep, 0);
            EXPECT_TRUE(menu.widget->gameObject().activeSelf());
        } else {
            EXPECT_FALSE(menu.widget->gameObject().activeSelf()) << "every event is completed";
        }
    }
}

TEST_F(PrizeBarTest, OnlyThePrimaryWidgetPlaysWonItems) {
    PrizeBarMenu menu(Player());
    // Set before Show(), so the widget already wakes as a secondary one. 4 items would be enough
    // to earn the first step, yet after 4 seconds the record must be untouched.
    menu.widget->isPrimary = false;
    menu.Unprocessed(4);
    menu.Show();
    Seconds(4.0f);
    EXPECT_EQ(menu.Record().UnprocessedTaskCompletionAmount, 4);
    EXPECT_EQ(menu.Record().CurrentStep, 0);
}

TEST_F(PrizeBarTest, BelowLevel24TheWidgetIsLockedAndTheIntroWillShowAgain) {
    // The player starts with the intro marked as seen. Showing the locked widget has to clear that
    // mark and set the restart flag.
    PrizeBarMenu menu(Player(23, true));
    menu.Show();
    Seconds(1.0f);

    EXPECT_TRUE(menu.widget->lockedState->activeSelf());
    EXPECT_FALSE(menu.widget->unlockedState->activeSelf());
    EXPECT_FALSE(menu.services.progress.TutorialCompletionData().ZuzidUvuzTutorialCompleted);
    EXPECT_TRUE(menu.services.progress.TutorialCompletionData().RestartZuzidUvuzEvent);
}

TEST_F(PrizeBarTest, TheFirstUnlockedShowingOpensThePopupByItself) {
    PrizeBarMenu menu(Player(24, false));
    std::vector<bool> fakeClicks;
    struct Listener {
        std::vector<bool>* clicks;
        void Heard(const ButtonClickEventArgs& args) {
            if (args.ButtonClick == ButtonClick::ZuzidUvuzButton)
                clicks->push_back(args.FakeClick);
        }
    } listener{&fakeClicks};
    // The event manager keeps a pointer to the local listener, so the listener is taken off again
    // before the test returns.
    EventManager::OnButtonClick.Subscribe(&listener, &Listener::Heard);
    menu.Show();
    Seconds(1.0f);
    EventManager::OnButtonClick.Unsubscribe(&listener, &Listener::Heard);
    // Comparing the whole list checks two things at once: the button was clicked exactly once, and
    // that click was marked as fake, meaning the widget sent it and not the player.
    EXPECT_EQ(fakeClicks, std::vector<bool>{true});
}

// An expired event waiting for its popup's intro is replaced when the widget activates it, so
// the hourly check finds a running event and reloads nothing; one that runs out while the menu
// is open reloads the scene once.
TEST_F(PrizeBarTest, TheHourlyCheckReloadsOnlyForAnEventThatRanOut) {
    PrizeBarMenu menu(Player());
    menu.events.ActivatePrizeBarEvent();
    PrizeBarData expired = menu.Record();
    // The event ended one minute before the services' clock starts. Its start is moved back along
    // with the end, so the record still spans the usual 7 days.
    expired.EndTimestamp = Orvek::Extensions::AddSeconds(testing::PlayerServicesStart, -60.0);
    expired.StartTimestamp = Orvek::Extensions::AddSeconds(expired.EndTimestamp, -7 * 24 * 3600.0);
    menu.services.progress.SetPrizeBarData(expired);
    // Together with the expired record this makes the case of an event waiting for its intro. Both
    // are set before Show(), because the widget activates the event when it wakes.
    menu.services.progress.TutorialCompletionData().RestartZuzidUvuzEvent = true;
    menu.Show();
    Seconds(Frame);
    for (int hour = 0; hour < 3; ++hour)
        EventManager::HourlyEventDurationFinish();
    EXPECT_EQ(menu.scenes.reloads, 0);

    // Eight days outlast the 7 of the event that replaced the expired one, so this time the check
    // finds an event that ran out while the menu was open.
    menu.services.Advance(8 * 24 * 3600.0);
    EventManager::HourlyEventDurationFinish();
    EXPECT_EQ(menu.scenes.reloads, 1);
}

TEST_F(PrizeBarTest, TheBarWithoutAMaximumShowsEmpty) {
    GameObject& object = GameObject::Create("Bar");
    auto& bar = object.AddComponent<ZuzidUvuzProgressBar>();
    // With a maximum of 0, the fraction of 3 items would be a division by zero. The bar must
    // report 0, while Fill() still has to return a tween that can be played, so callers need no
    // special case.
    bar.SetMaxValue(0);
    EXPECT_EQ(bar.Fill(3).Play().IsActive(), true);
    EXPECT_FLOAT_EQ(bar.Fraction(), 0.0f);
    engine::Destroy(object);
}

// The reward screen over earned steps given by hand.
class RewardScreenTest : public PrizeBarTest {
protected:
    // The event is activated first because Earned() reads the steps from its record. The page is
    // shown and given a frame so that the widget is awake and the screens opened under it belong
    // to an active page.
    RewardScreenTest() {
        menu.events.ActivatePrizeBarEvent();
        menu.Show();
        Seconds(Frame);
    }
    // Pairs each index with that step's package from the running event. The index travels with the
    // step, so a screen can tell which step it shows even when the steps before it are missing. An
    // index must lie between 0 and 8.
    std::vector<EarnedPrizeStep> Earned(std::initializer_list<int> indices) const {
        std::vector<EarnedPrizeStep> steps;
        for (int index : indices)
            steps.push_back({index, menu.Record().TasksAndPrizePackages[index]});
        return steps;
    }
    // Makes a fresh screen from the widget's template through the container, which fills its
    // dependencies. The template is hidden, so the copy is switched on before Initialize() gives
    // it the steps.
    ZuzidUvuzRewardUI& Open(const std::vector<EarnedPrizeStep>& steps) {
        auto& screen = menu.container.InstantiatePrefab(*menu.widget->rewardUIPrefab, &menu.page->transform());
        screen.gameObject().SetActive(true);
        screen.Initialize(steps);
        return screen;
    }
    // Looks through the page's direct children and returns the first active package screen, or
    // null when there is none, so a screen that is switched off counts as closed.
    PrizeBarPackageRewardController* PackageScreen() const {
        const engine::Transform& page = menu.page->transform();
        for (int i = 0; i < page.childCount(); ++i)
            if (auto* screen = page.GetChild(i).gameObject().GetComponent<PrizeBarPackageRewardController>())
                if (screen->gameObject().activeSelf())
                    return screen;
        return nullptr;
    }

    PrizeBarMenu menu{Player()};
};

TEST_F(RewardScreenTest, EachPlaceShowsTheStepEarnedAndOnlyTheFirstSixSinglesShow) {
    struct Case {
        std::initializer_list<int> earned;
        std::vector<int> shown;
    };
    // Place and step number drift apart as soon as a step is left out. With {1, 2, 3} the package
    // at index 2 goes elsewhere, so the second place must show step 3, not step 2.
    const Case cases[] = {
        {{0, 1, 3, 4, 5, 6, 7}, {0, 1, 3, 4, 5, 6}},  // seven singles: the first six
        {{1, 2, 3}, {1, 3}},                          // a package between singles
        {{7}, {7}},                                   // the last step
    };
    for (const Case& c : cases) {
        ZuzidUvuzRewardUI& screen = Open(Earned(c.earned));
        std::vector<int> shown;
        for (const engine::Ref<ZuzidUvuzPrize>& place : screen.prizeLocations)
            if (place->gameObject().activeSelf())
                shown.push_back(place->ShownStep());
        EXPECT_EQ(shown, c.shown);
        engine::Destroy(screen.gameObject());
        Seconds(Frame);
    }
}

TEST_F(RewardScreenTest, PackagesOnlyOpenThePackageScreenAtOnceWithTheEarnedStepsAmounts) {
    // Index 2 and 8 are both packages. With no single to show there is nothing to send, so the
    // package screen has to open without SendRewards().
    Open(Earned({2, 8}));
    Seconds(Frame);
    PrizeBarPackageRewardController* packages = PackageScreen();
    ASSERT_TRUE(packages);
    EXPECT_EQ(packages->ShownAmount(), 250);
    EXPECT_EQ(packages->prizeTexts.front()->text(), "<sprite=7>250");
    // A second package is still waiting, so this call moves the same screen on from 250 to 500
    // gold, which the pointer comparison below confirms. The next call finds none left, and the
    // screen closes.
    packages->WaitAnimationsAndDestroy();
    Seconds(4.0f);
    ASSERT_EQ(PackageScreen(), packages);
    EXPECT_EQ(packages->ShownAmount(), 500);
    packages->WaitAnimationsAndDestroy();
    Seconds(1.0f);
    EXPECT_FALSE(PackageScreen());
}

TEST_F(RewardScreenTest, SendingFliesTheSinglesAwayAndThenOpensThePackages) {
    ZuzidUvuzRewardUI& screen = Open(Earned({1, 2}));
    // The screen is gone by the end of the flight, and the plain reference would then point at
    // nothing. The Ref turns null instead and can be asked.
    const engine::Ref<ZuzidUvuzRewardUI> shown(&screen);
    screen.SendRewards();
    Seconds(4.0f);
    EXPECT_FALSE(shown.Get());
    ASSERT_TRUE(PackageScreen());
    EXPECT_EQ(PackageScreen()->ShownAmount(), 250);
}

TEST_F(RewardScreenTest, APrizeIsCurvedForATimedPrizeOr1000GoldAndMore) {
    // Index 0 pays 10 gold, far below 1000, and stays straight. Index 7 is the timed prize, whose
    // text is its 30 minutes and which is curved whatever its number.
    ZuzidUvuzRewardUI& screen = Open(Earned({0, 7}));
    ZuzidUvuzPrize& gold = *screen.prizeLocations[0];
    ZuzidUvuzPrize& lives = *screen.prizeLocations[1];
    EXPECT_FALSE(gold.prizeTextCurve->enabled());
    EXPECT_EQ(gold.prizeText->text(), "10");
    EXPECT_TRUE(lives.prizeTextCurve->enabled());
    EXPECT_EQ(lives.prizeText->text(), "30");
}

class EventPanelTest : public PrizeBarTest {
protected:
    // The popup is built hidden, so the container can inject its objects and an event can be made
    // active before a test opens it for the first time.
    EventPanelTest() {
        GameObject& popUps = GameObject::Create("Pop Ups");
        root = &popUps;
        panel = static_cast<ZuzidUvuzEventPanel*>(&BuildZuzidUvuzEventPanel(menu.container, popUps));
        menu.container.InjectGameObject(popUps);
        menu.events.ActivatePrizeBarEvent();
    }
    ~EventPanelTest() override { engine::DestroyImmediate(*root); }
    const TutorialCompletionData& Flags() { return menu.services.progress.TutorialCompletionData(); }

    PrizeBarMenu menu{Player(24, false)};
    GameObject* root = nullptr;
    ZuzidUvuzEventPanel* panel = nullptr;
};

TEST_F(EventPanelTest, ClosingOnTheIntroCountsAsSeenAndTheNextOpeningShowsTheMainPage) {
    panel->gameObject().SetActive(true);
    EXPECT_EQ(panel->ShownPage(), panel->introPage.Get());
    // Switching the object off is what closes the popup here. Closing it on the intro marks the
    // intro as seen, and the next opening picks its page by that mark.
    panel->gameObject().SetActive(false);
    EXPECT_TRUE(Flags().ZuzidUvuzTutorialCompleted);
    panel->gameObject().SetActive(true);
    EXPECT_EQ(panel->ShownPage(), panel->mainPage.Get());
    // The pages are changed by the click events alone, without a frame in between, so the page can
    // be checked straight after the call.
    EventManager::ButtonClicked(ButtonClick::OpenZuzidUvuzInfoButton, false);
    EXPECT_EQ(panel->ShownPage(), panel->infoPage.Get());
    EventManager::ButtonClicked(ButtonClick::SkipToContentButton, false);
    EXPECT_EQ(panel->ShownPage(), panel->mainPage.Get());
}

TEST_F(EventPanelTest, TheMainPageMarksTheStepsAlreadyEarned) {
    menu.services.progress.TutorialCompletionData().ZuzidUvuzTutorialCompleted = true;
    PrizeBarData record = menu.Record();
    // A current step of 2 means that index 0 and 1 are earned. It is stored before the popup is
    // opened, as the slots are checked right after the opening.
    record.CurrentStep = 2;
    menu.services.progress.SetPrizeBarData(record);
    panel->gameObject().SetActive(true);
    std::vector<bool> claimed;
    const engine::Transform* slots = panel->mainPage->transform().Find(ZuzidUvuzObjects::Slots);
    ASSERT_TRUE(slots);
    for (int i = 0; i < slots->childCount(); ++i) {
        const auto* slot = slots->GetChild(i).gameObject().GetComponent<ZuzidUvuzEventMainPageGiftUI>();
        // An entry says whether the slot's mark agrees with what is expected, not whether the slot
        // is claimed. Five times true therefore also means that the page has exactly five slots.
        claimed.push_back(slot->claimedOnChildren.front()->activeSelf() == (slot->StepIndex() < 2));
    }
    EXPECT_EQ(claimed, std::vector<bool>(5, true));
}

}  // namespace
}  // namespace glimvale
