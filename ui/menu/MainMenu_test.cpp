// The main menu as its scene builds it: the router's popups and actions, the sections and the
// bottom bar, the drop-up settings, the coming-soon buttons, the profile and the small
// information pieces.
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/constants/Constants.h"
#include "core/events/EventManager.h"
#include "core/scenes/Scenes.h"
#include "core/scenes/testing/RecordingSceneService.h"
#include "core/state/CoroutineExecutionManager.h"
#include "core/state/WorkMonitor.h"
#include "platform/async/Task.h"
#include "platform/di/Container.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "platform/text/Text.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "progress/config/Configurations.h"
#include "progress/testing/PlayerServices.h"
#include "store/gold/BuyManager.h"
#include "ui/flights/RewardFlights.h"
#include "ui/menu/InfoWidgets.h"
#include "ui/menu/MainMenuPanelController.h"
#include "ui/menu/MainMenuScene.h"
#include "ui/menu/MainMenuShell.h"

namespace glimvale {
namespace {

using Constants::ButtonClick;
using Constants::PrizeType;
using testing::PlayerServices;
using testing::PlayerServicesStart;

// The frame length each test steps with; Seconds turns a time into a whole number of these.
constexpr float Frame = 1.0f / 60.0f;

// The coming-soon popups have had their first showing unless told otherwise.
ProgressData Player(int playerLevel, bool comingSoonShown = true) {
    // Only the lightning race flag follows the parameter. The other two stay set, so a test that
    // starts with it false has a single popup left to open by itself.
    ProgressData record(PlayerServicesStart);
    record.PlayerLevel = playerLevel;
    record.Life = 5;
    record.Gold = 5000;
    record.TutorialCompletionData.LightningRaceComingSoonPopUpActivated = comingSoonShown;
    record.TutorialCompletionData.DovrasPassComingSoonPopUpActivated = true;
    record.TutorialCompletionData.TeamBattlesComingSoonPopUpActivated = true;
    return record;
}

// The leaderboard's answer comes when the test says so; the rest answers at once.
class SlowClient final : public IClientManager {
public:
    // One source answers every call, so all waiting queries end together with the same list,
    // whatever count they asked for.
    async::TaskCompletionSource<std::vector<LeaderboardData>> topPlayers;
    int asked = 0;

    async::Task<std::vector<LeaderboardData>> RetrieveTopPlayersAsync(int) override {
        ++asked;
        return topPlayers.GetTask();
    }
    // The body is dropped without being run: a test that needs the effects of a transaction cannot
    // use this client.
    async::Task<void> RunInTransactionAsync(TransactionBody) override { return async::CompletedTask(); }
    async::Task<void> SendPlayDataToFirestoreAsync(LevelAttemptData, docdb::Transaction*) override {
        return async::CompletedTask();
    }
    async::Task<void> SendSessionDataToFirestoreAsync(SessionData, docdb::Transaction*) override {
        return async::CompletedTask();
    }
    async::Task<void> SavePurchaseDetailsToFirestoreAsync(PurchaseDetails, docdb::Transaction*) override {
        return async::CompletedTask();
    }
    async::Task<std::optional<PurchaseDetails>> RetrievePurchaseDetailsFromFirestoreAsync(std::string,
                                                                                         docdb::Transaction*) override {
        // An empty optional stands for no stored purchase, which is a different result from a
        // failed task.
        return async::FromResult(std::optional<PurchaseDetails>());
    }
    void SendLevelEndAnalyticsEvents(const AnalyticsParameters&) override {}
    void UploadLevelAsset(const LevelFormat&, std::string, std::string) override {}
};

// The menu over a player's services, as the main-menu scene builds it.
class MainMenuTest : public ::testing::Test {
protected:
    // The services are bound and the configurations initialised before BuildMainMenu, since the
    // menu takes its dependencies from the container as it is built. The default record is level
    // 5, below the coming-soon buttons' default minimum of 10. The body then steps two frames, so
    // what the menu does in its first frames is over before a test starts.
    explicit MainMenuTest(ProgressData record = Player(5)) : player(std::move(record), 60) {
        container.Bind<IGameSceneManager>().FromInstance(scenes);
        container.Bind<Progress>().FromInstance(player.progress);
        container.Bind<LifeManager>().FromInstance(player.lifeManager);
        container.Bind<ProgressUtilities>().FromInstance(player.utilities);
        container.Bind<Utils::BuyManager>().FromInstance(buy);
        container.Bind<Configurations>().FromInstance(configurations);
        container.Bind<CoroutineExecutionManager>().FromInstance(routines);
        container.Bind<IClientManager>().FromInstance(client);
        container.Bind<services::IAnalytics>().FromInstance(analytics);
        configurations.Initialize();
        router = &BuildMainMenu(container);
        menu = engine::GameObject::Find(MainMenuObjects::Canvas)->GetComponent<MainMenuUIManager>();
        engine.StepFrames(2, Frame);
    }
    // The answer is offered with TrySetResult because some tests have already completed the source
    // themselves. The roots are looked up again and checked for null, as a test may have destroyed
    // the canvas on its own.
    ~MainMenuTest() override {
        // The fetch a test left waiting ends, as the cloud's answer would.
        client.topPlayers.TrySetResult(std::vector<LeaderboardData>{});
        // The scene goes before its services, as it does in the game: the event popup records
        // on the way out that it was seen.
        for (std::string_view root : {MainMenuObjects::PopUps, MainMenuObjects::Canvas})
            if (engine::GameObject* object = engine::GameObject::Find(root))
                engine::DestroyImmediate(*object);
        // Disposed only after both roots are gone, so nothing in the menu is still alive when the
        // configurations end.
        configurations.Dispose();
    }

    // Raises the click event directly instead of pressing a button object, so a test can send a
    // click whose button is hidden at that moment.
    void Press(ButtonClick click) { EventManager::ButtonClicked(click, false); }
    // Reads the panel's own switch and not its parents', so a panel that is switched on below an
    // inactive parent still counts as shown.
    static bool Shown(const engine::Ref<Panel>& panel) { return panel->gameObject().activeSelf(); }
    // The half added before the cast rounds to the nearest frame. 0.1 seconds is 6 frames, and a
    // quotient that floats put just below 6 would otherwise be cut to 5.
    void Seconds(float seconds) { engine.StepFrames(static_cast<int>(seconds / Frame + 0.5f), Frame); }

    // Members are built in this order and destroyed in reverse. The engine comes first so that it
    // outlives the rest, player comes before buy, which is built from it, and workMonitor comes
    // before routines.
    engine::Engine engine;
    PlayerServices player;
    Utils::BuyManager buy{player.lifeManager, player.progress, player.utilities};
    testing::RecordingSceneService scenes;
    Configurations configurations;
    DummyWorkMonitor workMonitor;
    CoroutineExecutionManager routines{workMonitor};
    SlowClient client;
    services::RecordingAnalytics analytics;
    di::Container container;
    MainMenuPanelController* router = nullptr;
    // Points into the canvas object, so it dangles once a test destroys that canvas.
    MainMenuUIManager* menu = nullptr;
};

// --- The router ------------------------------------------------------------------------------

TEST_F(MainMenuTest, TheLevelButtonClearsTheStackWithALifeAndPutsMoreLivesOnTopWithout) {
    // Play is ignored until the defaults are in, so without them the last check of each pass would
    // fail for a reason that has nothing to do with lives.
    ASSERT_TRUE(configurations.DefaultsInitialized());
    const struct {
        int life;
        bool infinite;
        bool levelStart;  // else the more-lives panel, over the settings
    } cases[] = {{5, false, true}, {0, false, false}, {0, true, true}};
    // The cases share one player and nothing takes the infinite life away again, so the case that
    // grants it has to stay last. Placed earlier, it would give a life to the case that expects
    // none.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "life " << c.life << (c.infinite ? " with an infinite life" : ""));
        player.progress.SetLife(c.life);
        if (c.infinite)
            player.lifeManager.SetInfiniteLife(std::chrono::minutes(30));
        // Puts a panel on the stack first, so the two outcomes differ: the level start clears the
        // settings away, while the more-lives panel only covers them.
        Press(ButtonClick::SettingsButton);
        Press(ButtonClick::LevelButton);
        EXPECT_EQ(Shown(router->levelStartPanel), c.levelStart);
        EXPECT_EQ(Shown(router->moreLifeWithoutTeamPanel), !c.levelStart);
        EXPECT_FALSE(Shown(router->settingsPanel));
        router->ClosePanel();
        EXPECT_EQ(Shown(router->settingsPanel), !c.levelStart) << "the panel below comes back only under more lives";
        // Under more lives this closes the settings that came back. In the other two cases the
        // stack is already empty, and the press must leave it so.
        Press(ButtonClick::ClosePanelButton);
        EXPECT_FALSE(router->IsPanelOpen());
        // The recorded loads carry over between cases. Uncleared, the load of the first case would
        // be counted in the second, which expects 0.
        scenes.loads.clear();
        Press(ButtonClick::PlayButton);
        EXPECT_EQ(scenes.loads.size(), c.levelStart ? 1u : 0u) << "Play needs a life";
    }
}

// Written without the fixture because the fixture's constructor already initialises the
// configurations. The player has 5 lives, so a missing life cannot be why the first press loads
// nothing. Neither the cloud client nor the analytics is bound here, so the menu is also built
// without them.
TEST(MainMenuRouterTest, PlayBeforeTheRemoteDefaultsDoesNothing) {
    engine::Engine engine;
    PlayerServices player(Player(3), 60);
    Utils::BuyManager buy{player.lifeManager, player.progress, player.utilities};
    testing::RecordingSceneService scenes;
    Configurations configurations;  // not initialised yet
    DummyWorkMonitor monitor;
    CoroutineExecutionManager routines{monitor};
    di::Container container;
    container.Bind<IGameSceneManager>().FromInstance(scenes);
    container.Bind<Progress>().FromInstance(player.progress);
    container.Bind<LifeManager>().FromInstance(player.lifeManager);
    container.Bind<ProgressUtilities>().FromInstance(player.utilities);
    container.Bind<Utils::BuyManager>().FromInstance(buy);
    container.Bind<Configurations>().FromInstance(configurations);
    container.Bind<CoroutineExecutionManager>().FromInstance(routines);
    BuildMainMenu(container);
    EventManager::ButtonClicked(ButtonClick::PlayButton, false);
    EXPECT_TRUE(scenes.loads.empty());
    configurations.Initialize();
    EventManager::ButtonClicked(ButtonClick::PlayButton, false);
    // The comparison is with the whole list, so it also shows that the early press was dropped:
    // had it been kept and played back after Initialize, there would be two loads.
    EXPECT_EQ(scenes.loads, (std::vector<std::string>{std::string(Scenes::LevelScene)}));
    // Pairs with Initialize by hand, as there is no fixture destructor to do it.
    configurations.Dispose();
}

TEST_F(MainMenuTest, TheZuzidUvuzButtonWaitsForLevel24) {
    // Level 23 has to come first, because nothing closes the panel that level 24 opens. Both
    // levels lie in the coming-soon buttons' range, but the default record marks those popups as
    // shown, so none of them can open and upset the IsPanelOpen check.
    for (const auto& [level, opens] : {std::pair{23, false}, std::pair{24, true}}) {
        player.progress.SetPlayerLevel(level);
        Press(ButtonClick::ZuzidUvuzButton);
        EXPECT_EQ(Shown(router->zuzidUvuzEventPanel), opens) << "player level " << level;
        EXPECT_EQ(router->IsPanelOpen(), opens);
    }
}

TEST_F(MainMenuTest, EveryButtonOfTheTableOpensItsPanelAndTheLaterScreensArePlainPanels) {
    // Each row pairs a click with a pointer to the router's member that holds its panel, so a new
    // button needs only a new row here.
    const struct {
        ButtonClick click;
        engine::Ref<Panel> MainMenuPanelController::*panel;
    } cases[] = {
        {ButtonClick::AreaButton, &MainMenuPanelController::areaPanel},
        {ButtonClick::AddGoldButton, &MainMenuPanelController::storePanel},
        {ButtonClick::StarDustButton, &MainMenuPanelController::notEnoughStarDustPanel},
        {ButtonClick::OpenRocketBuyPanelButton, &MainMenuPanelController::rocketBuyPanel},
        {ButtonClick::OpenBombBuyPanelButton, &MainMenuPanelController::bombBuyPanel},
        {ButtonClick::OpenSpinnerBuyPanelButton, &MainMenuPanelController::spinnerBuyPanel},
        {ButtonClick::VerarudIvadodiButton, &MainMenuPanelController::verarudIvadodiPanel},
        {ButtonClick::DovrasTreasureButton, &MainMenuPanelController::dovrasTreasurePanel},
        {ButtonClick::LightingRaceOpenPanelButton, &MainMenuPanelController::lightingRacePanel},
        {ButtonClick::DovrasPassOpenPanelButton, &MainMenuPanelController::dovrasPassPanel},
        {ButtonClick::TeamBattlesOpenPanelButton, &MainMenuPanelController::teamBattlesPanel},
        {ButtonClick::TermsAndPrivacyButton, &MainMenuPanelController::termsAndPrivacyPanel},
    };
    for (const auto& c : cases) {
        Press(c.click);
        EXPECT_TRUE(Shown(router->*c.panel)) << Constants::ToString(c.click);
        // Closes the panel through the background click, so that the next row starts from an empty
        // stack and a panel left open cannot pass for the next one.
        Press(ButtonClick::BackgroundButton);
        EXPECT_FALSE(router->IsPanelOpen()) << Constants::ToString(c.click);
    }
}

TEST_F(MainMenuTest, ABoosterBoughtInTheMenuClosesItsPanelAndShortOfGoldTheStoreOpensOverIt) {
    Press(ButtonClick::OpenRocketBuyPanelButton);
    // Read after the panel has opened, so the drop that is checked belongs to the purchase alone.
    // The check asks only for less gold and stays true when the price changes.
    const int gold = player.progress.Gold();
    Press(ButtonClick::BuyRocketBoosterButton);
    EXPECT_LT(player.progress.Gold(), gold);
    EXPECT_FALSE(router->IsPanelOpen());

    // The second half relies on 10 gold being less than a bomb costs; at a price of 10 or below
    // the purchase would go through and no store would open.
    player.progress.SetGold(10);
    Press(ButtonClick::OpenBombBuyPanelButton);
    Press(ButtonClick::BuyBombBoosterButton);
    EXPECT_TRUE(Shown(router->storePanel));
    router->ClosePanel();
    EXPECT_TRUE(Shown(router->bombBuyPanel)) << "the buy panel stays under the store";
}

TEST_F(MainMenuTest, SwitchingToAnotherSectionClosesThePopupsAndHidesThePrizeBar) {
    // A popup has to be open before the switch, or the check that none is open afterwards would
    // prove nothing.
    Press(ButtonClick::SettingsButton);
    Press(ButtonClick::ThemePageButton);
    EXPECT_FALSE(router->IsPanelOpen());
    EXPECT_FALSE(router->prizeBar->activeSelf());
    Press(ButtonClick::MainPageButton);
    EXPECT_TRUE(router->prizeBar->activeSelf());
    EXPECT_EQ(menu->CurrentSection()->name(), MainMenuObjects::MainPageSection);
}

// --- Area rewards ----------------------------------------------------------------------------

ThemeReward Gold(int taskIndex, int prizes, int amount) {
    // Builds a reward of equal gold prizes. The number of prizes matters more than the amount,
    // because it decides the screen: six have the six-pack screen, five have none.
    ThemeReward reward;
    reward.awardedAfterTaskIndex = taskIndex;
    for (int i = 0; i < prizes; ++i) {
        PrizeData prize;
        prize.Prize = PrizeType::Gold;
        prize.Amount = amount;
        reward.rewards.push_back(prize);
    }
    return reward;
}

// Counts the completed reward flights for as long as it lives. The event manager outlasts a test,
// so the destructor must unsubscribe or the event would later call into a dead object. Create it
// before the rewards are handed out, since it misses earlier flights.
struct FlightWatch {
    FlightWatch() { EventManager::OnAreaFlyingRewardFlightCompleted.Subscribe(this, &FlightWatch::Completed); }
    ~FlightWatch() { EventManager::OnAreaFlyingRewardFlightCompleted.Unsubscribe(this, &FlightWatch::Completed); }
    void Completed(const EventArgsBase&) { ++completed; }
    int completed = 0;
};

TEST_F(MainMenuTest, TheLastTaskShowsTheRewardOfTheTaskCountWithItsScreenAndNoAreaPanel) {
    // Taken before the call to catch a double payment: handing out the reward for 3 tasks must not
    // add its 6 prizes of 10, which would raise the gold by 60.
    const int gold = player.progress.Gold();
    router->HandOutAreaRewards({Gold(2, 6, 100), Gold(3, 6, 10)}, 3);
    EXPECT_EQ(player.progress.Gold(), gold) << "the prizes came with the task's payment";
    EXPECT_TRUE(Shown(router->areaRewardScreenSixPack));
    EXPECT_FALSE(Shown(router->areaPanel));
}

// No frame is stepped between the call and the checks, so the event has to come from within
// HandOutAreaRewards itself, and exactly once.
TEST_F(MainMenuTest, APrizeCountWithoutAScreenHasItsFlightEndAtOnce) {
    FlightWatch flights;
    router->HandOutAreaRewards({Gold(1, 5, 20)}, 1);
    EXPECT_FALSE(router->IsPanelOpen());
    EXPECT_EQ(flights.completed, 1);
}

TEST_F(MainMenuTest, AFlyerThatNeverLandsIsDroppedAfterTenSecondsAndTheQueueGoesOn) {
    FlightWatch flights;
    // A six-pack screen and a flight whose one image never lands.
    engine::GameObject& flight = engine::GameObject::Create("Six Pack Flight");
    // The object is inactive while its panel, parent and image are put together, and it is handed
    // to the router only once rewardParent is set.
    flight.SetActive(false);
    auto& panel = flight.AddComponent<AreaRewardPanel>();
    engine::GameObject& parent = engine::GameObject::Create("Reward Parent");
    parent.transform().SetParent(&flight.transform());
    engine::GameObject::Create("Stuck Image").transform().SetParent(&parent.transform());
    panel.rewardParent = &parent.transform();
    // Takes the place of the six-pack flight the scene supplied, so it has to be set before the
    // reward is handed out and claimed.
    router->area6PackReward = &flight;
    router->HandOutAreaRewards({Gold(1, 6, 1)}, 1);
    router->ClaimAreaRewardButtonClickAction();
    ASSERT_NE(router->RewardFlight(), nullptr);
    bool laterRan = false;
    // Queued behind the running flight with low priority, so it shows when the flight lets the
    // queue go on. The captured reference is reached through the lambda object and is not copied
    // into the coroutine's frame, so that object has to outlive the routine.
    routines.Enqueue(
        [&laterRan]() -> engine::Routine {
            laterRan = true;
            co_return;
        },
        CoroutineExecutionPriority::Low);
    // 9.5 seconds is 570 frames, still short of the ten-second limit. The next second brings the
    // total to 10.5, so there is half a second on either side for frame rounding.
    Seconds(9.5f);
    EXPECT_EQ(flights.completed, 0);
    EXPECT_FALSE(laterRan);
    Seconds(1.0f);
    EXPECT_EQ(flights.completed, 1);
    EXPECT_EQ(router->RewardFlight(), nullptr);
    EXPECT_TRUE(laterRan);
}

TEST_F(MainMenuTest, AClaimedAreaRewardsImagesFlyToTheirCountersAndEndTheFlight) {
    FlightWatch flights;
    ThemeReward reward = Gold(1, 6, 1);
    // Changes the second of six prizes to a bomb, so child 0 and child 1 must be sent to different
    // targets. This also checks that the images keep the order of the prizes.
    reward.rewards[1].Prize = PrizeType::BombPrize;
    router->HandOutAreaRewards({reward}, 1);
    router->ClaimAreaRewardButtonClickAction();
    // This reference belongs to the flight, which is gone by the end of the test, so it may be
    // used only before time is stepped on.
    const engine::Transform& images = *router->RewardFlight()->GetComponent<AreaRewardPanel>()->GetRewardParent();
    // An assertion that stops the test, because the next lines read children 0 and 1 without a
    // check.
    ASSERT_EQ(images.childCount(), 6);
    EXPECT_EQ(images.GetChild(0).gameObject().GetComponent<ObjectFlyingToTaggedObjectComponent>()->targetTag,
              Constants::Tags::MainMenuGoldPanelGoldIcon);
    EXPECT_EQ(images.GetChild(1).gameObject().GetComponent<ObjectFlyingToTaggedObjectComponent>()->targetTag,
              FlightTags::PlayLevelButton);
    Seconds(2.0f);
    EXPECT_EQ(flights.completed, 1) << "every image landed, long before the time-out";
    EXPECT_EQ(router->RewardFlight(), nullptr);
}

TEST_F(MainMenuTest, ATaskDoneBeforeTheThemesLastOpensTheAreaPanelAgain) {
    // The same first task is reported in both passes; what changes is the list of completed
    // interactions. One of two done opens the area panel again, two of two does not.
    ThemeFormat theme;
    theme.themeTaskList.resize(2);
    for (const auto& [completed, reopened] : {std::pair{std::vector<int>{1}, true}, std::pair{std::vector<int>{1, 2}, false}}) {
        player.progress.SetCurrentThemeCompletedInteractions(completed);
        // Removes the area panel that the first pass opened, which would otherwise still be
        // showing when the second pass expects it hidden.
        router->ClosePanel();
        EventManager::ThemeInteractionCompleted(&theme, &theme.themeTaskList[0], nullptr, true);
        EXPECT_EQ(Shown(router->areaPanel), reopened) << completed.size() << " of 2 done";
    }
}

TEST_F(MainMenuTest, AWonLevelsCoinsCountTheMenusGoldUpFromTheGoldBeforeTheWin) {
    engine::Text& gold = *engine::GameObject::FindWithTag(FlightTags::GoldText)->GetComponent<engine::Text>();
    engine::Text& stardust = *engine::GameObject::FindWithTag(FlightTags::StardustText)->GetComponent<engine::Text>();
    player.progress.SetStarDust(3);
    EXPECT_EQ(stardust.text(), "3");
    // Plays a win of 120 gold without touching the record: the event carries the gold from before
    // the win, and the record already holds the total the counter has to reach.
    EventManager::GoldAndStardustEarned(player.progress.Gold() - 120);
    Seconds(0.1f);
    EXPECT_EQ(gold.text(), std::to_string(player.progress.Gold() - 120)) << "the coins start from the gold before";
    // The record holds 3, so the counter steps back by one and returns to 3 when the flight ends.
    EXPECT_EQ(stardust.text(), "2");
    player.progress.SetGold(player.progress.Gold());  // a change of the record meanwhile moves nothing
    EXPECT_EQ(gold.text(), std::to_string(player.progress.Gold() - 120));
    Seconds(6.0f);
    EXPECT_EQ(gold.text(), std::to_string(player.progress.Gold()));
    EXPECT_EQ(stardust.text(), "3");
    EXPECT_EQ(engine::GameObject::Find("Gold And Stardust Flight"), nullptr);
    // A plain change once the flight is over. If the counter were still held by the flight, it
    // would stay 5 short of the record.
    player.progress.SetGold(player.progress.Gold() + 5);
    EXPECT_EQ(gold.text(), std::to_string(player.progress.Gold())) << "the counter follows the record again";
}

// --- The shell -------------------------------------------------------------------------------

BottomMenuButton& BarButton(std::string_view name) {
    // Each step is dereferenced without a check, so a button name that is not on the bar crashes
    // here, whereas MenuObject throws with the missing name.
    return *engine::GameObject::Find(MainMenuObjects::BottomBar)->transform().Find(name)->gameObject().GetComponent<BottomMenuButton>();
}

TEST_F(MainMenuTest, OnlyTheCurrentSectionsButtonPulsesWhenPressedAgainAndSizesStay) {
    auto* bar = engine::GameObject::Find(MainMenuObjects::BottomBar)->GetComponent<BottomMenu>();
    BottomMenuButton& home = BarButton("Main Page Button");
    BottomMenuButton& shop = BarButton("Shop Page Button");
    ASSERT_EQ(bar->CurrentSelection(), &home);
    // Half a second outlasts the 0.28 second select animation, so the bar is at rest before the
    // button is pressed again.
    Seconds(0.5f);
    bar->SwitchSelection(&home);
    EXPECT_TRUE(home.IsPulsing());
    EXPECT_FALSE(shop.IsPulsing());
    EXPECT_EQ(bar->CurrentSelection(), &home);
    EXPECT_EQ(bar->hover->parent(), &home.transform()) << "the hover stays";
    // From here the press is on another button, so the marker changes its parent and the two
    // labels swap. The half second covers both the 0.1 second marker move and the button
    // animations.
    bar->SwitchSelection(&shop);
    Seconds(0.5f);
    EXPECT_EQ(bar->CurrentSelection(), &shop);
    EXPECT_EQ(bar->hover->parent(), &shop.transform());
    EXPECT_TRUE(shop.buttonText->activeSelf());
    EXPECT_FALSE(home.buttonText->activeSelf());
}

TEST(BottomMenuButtonTest, SixDefaultWidthsFillTheBarAndInvertedBoundsAreRefused) {
    // TotalButtonCount counts widths, not buttons. For 1080 the default width is 180: four buttons
    // at 180 and the selected one at 360 add up to 1080.
    for (const float safe : {1080.0f, 1440.0f, 720.0f}) {
        const float width = BottomMenuButton::DefaultWidth(safe);
        EXPECT_FLOAT_EQ(width * BottomMenuButton::TotalButtonCount, safe) << "five buttons, one doubled, fill " << safe;
    }
    // A sixth of 1080 is 180, which the lower bound raises to 200. In the next line that same
    // lower bound lies above the upper one, so the call throws instead of choosing between them.
    EXPECT_FLOAT_EQ(BottomMenuButton::DefaultWidth(1080.0f, 200.0f, 250.0f), 200.0f);
    EXPECT_THROW(BottomMenuButton::DefaultWidth(1080.0f, 200.0f, 186.333f), std::invalid_argument);
}

TEST(SafeAreaResizeTest, OnlyAFullWidthBarOnAnInsetOf50OrMoreGrows) {
    // An inset of 49 is below SafeAreaMinRange and leaves the 260 alone. From 50 on the height is
    // 260 plus the inset minus the SafeAreaOffset of 102, so 50 gives 208 and 120 gives 278.
    // Without full width even 120 changes nothing.
    const struct {
        float inset;
        bool fullWidth;
        float height;
    } cases[] = {{0.0f, true, 260.0f}, {49.0f, true, 260.0f}, {50.0f, true, 208.0f}, {120.0f, true, 278.0f},
                 {120.0f, false, 260.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(SafeAreaResize::ResizedHeight(260.0f, c.inset, c.fullWidth), c.height)
            << c.inset << (c.fullWidth ? " full" : " partial");
}

TEST_F(MainMenuTest, TheDropUpIgnoresRequestsDuringItsRoutineAndClosingItClosedOnlyHidesTheFront) {
    auto* dropUp = engine::GameObject::Find(MainMenuObjects::DropUpMenu)->GetComponent<DropUpMenu>();
    engine::GameObject& front = dropUp->canvasFront->gameObject();
    // Switched on by hand while the menu is closed, so that there is something for the close
    // request to hide.
    front.SetActive(true);
    dropUp->CloseSettingsPanel();
    EXPECT_FALSE(front.activeSelf()) << "closed: only the front goes";
    EXPECT_FALSE(dropUp->IsSwitching());

    dropUp->OpenSettingsPanel();
    EXPECT_TRUE(dropUp->IsSwitching());
    // Both requests come in the same frame, while the opening routine still runs. A close that was
    // kept for later would leave the menu closed after the half second.
    dropUp->OpenSettingsPanel();
    dropUp->CloseSettingsPanel();
    Seconds(0.5f);
    EXPECT_TRUE(dropUp->IsOpen()) << "the requests during the opening were ignored";
    for (const auto& sub : dropUp->subButtons)
        EXPECT_TRUE(sub->gameObject().activeSelf());
    dropUp->CloseSettingsPanel();
    Seconds(0.5f);
    EXPECT_FALSE(dropUp->IsOpen());
    EXPECT_FALSE(front.activeSelf());
    // The check goes two parents up because the menu sits on a page, and that page is the child of
    // the back canvas.
    EXPECT_EQ(dropUp->transform().parent()->parent(), dropUp->canvasBack.Get()) << "back on its page";
}

// A coming-soon button with the default levels, and how often its popup opens by itself.
class ComingSoonTest : public MainMenuTest {
protected:
    // Level 9 matters: the base constructor builds the menu before this class subscribes. At level
    // 10 the button would show during the build and its fake click would be missed, leaving the
    // count at 0.
    ComingSoonTest() : MainMenuTest(Player(9, false)) {
        EventManager::OnButtonClick.Subscribe(this, &ComingSoonTest::Clicked);
    }
    // Runs before the base destructor takes the scene down, so no event sent during that can reach
    // a half-destroyed fixture.
    ~ComingSoonTest() override { EventManager::OnButtonClick.Unsubscribe(this, &ComingSoonTest::Clicked); }
    // Counts only clicks marked as fake, which is how the button opens its own popup.
    void Clicked(const ButtonClickEventArgs& args) {
        if (args.FakeClick && args.ButtonClick == ButtonClick::LightingRaceOpenPanelButton)
            ++fakeClicks;
    }
    int fakeClicks = 0;
};

// The object at `names` below the menu's canvas, active or not.
engine::GameObject& MenuObject(std::initializer_list<std::string_view> names) {
    // Walks down one name at a time and throws at the first that is not found, so a changed scene
    // fails with that name instead of a null access.
    engine::Transform* at = &engine::GameObject::Find(MainMenuObjects::Canvas)->transform();
    for (std::string_view name : names) {
        at = at->Find(name);
        if (!at)
            throw std::logic_error("no menu object " + std::string(name));
    }
    return at->gameObject();
}

TEST_F(ComingSoonTest, ShownFrom10To99AndItsPopupOpensByItselfOnce) {
    engine::GameObject& race = MenuObject({MainMenuObjects::MainPageSection, "Coming Soon", "Lighting Race Button"});
    // The steps build on one another. The lower bound counts as inside and the upper one as
    // outside, so 10 shows and 100 hides. Level 50 shows the button again, but the flag stored at
    // level 10 keeps the count at 1.
    const struct {
        int level;
        bool shown;
        int fakeClicks;
    } steps[] = {{9, false, 0}, {10, true, 1}, {99, true, 1}, {100, false, 1}, {50, true, 1}};
    for (const auto& step : steps) {
        player.progress.SetPlayerLevel(step.level);
        EXPECT_EQ(race.activeSelf(), step.shown) << "level " << step.level;
        EXPECT_EQ(fakeClicks, step.fakeClicks) << "level " << step.level;
    }
    EXPECT_TRUE(player.progress.TutorialCompletionData().LightningRaceComingSoonPopUpActivated);
    EXPECT_TRUE(Shown(router->lightingRacePanel)) << "the fake click opened its popup";
}

TEST_F(MainMenuTest, SavingTakesATrimmedCappedNameAndABlankOneDoesNothing) {
    auto& profile = *MenuObject({MainMenuObjects::TeamSection}).GetComponent<ProfileUI>();
    engine::InputField& field = *profile.nameInputField;
    // No value means the name must stay as it was. Outer blanks go, an inner run of blanks becomes
    // one, and 20 characters are kept. The last case uses two-byte characters to show that the cap
    // counts characters: the stored name is 40 bytes long, and a cap in bytes would keep only half
    // of it.
    const struct {
        std::string typed;
        std::optional<std::string> stored;
    } cases[] = {
        {"", std::nullopt},
        {"   \t ", std::nullopt},
        {"  Ann   Lee ", "Ann Lee"},
        {"<b>Tarn</b>", "<b>Tarn</b>"},  // kept as typed, shown as plain text
        {"Abcdefghijklmnopqrstuvwxyz", "Abcdefghijklmnopqrst"},
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},
    };
    for (const auto& c : cases) {
        // Restored in each pass, so a blank input is compared with a known name and not with what
        // the case before it saved.
        player.progress.SetUsername("Before");
        field.SetText(c.typed);
        profile.ChangeUsername();
        // Saving is a task, so a few frames pass before the name and the button are checked; the
        // button becomes pressable only when the synchronisation has ended.
        Seconds(0.1f);
        EXPECT_EQ(player.progress.Username(), c.stored.value_or("Before")) << "typed \"" << c.typed << '"';
        EXPECT_TRUE(profile.saveButton->interactable()) << "pressable again";
    }
    // The record itself refuses a blank name with an exception, so the page has to filter blanks
    // out before it calls SetUsername.
    EXPECT_THROW(player.progress.SetUsername("   "), std::invalid_argument);
    EXPECT_FALSE(field.textComponent->richText()) << "names show as plain text";
}

TEST_F(MainMenuTest, TheTopPlayersArrivingAfterTheMenuIsGoneTouchNothing) {
    // Makes sure that both queries are really waiting; with none pending, the late answer below
    // would reach nobody and the test would pass without testing anything.
    ASSERT_EQ(client.asked, 2) << "the menu's query and the leaderboard screen's own";
    engine::Destroy(engine::GameObject::Find(MainMenuObjects::Canvas));
    // This frame lets the destruction take place before the answer arrives, which is the order the
    // test is about.
    engine.StepFrames(1, Frame);
    LeaderboardData entry;
    entry.Username = "Tarn";
    client.topPlayers.TrySetResult(std::vector<LeaderboardData>{entry});
    engine.StepFrames(2, Frame);  // a use after free would stop the sanitizer build here
}

TEST_F(MainMenuTest, TheTopPlayersAreKeptByALiveMenu) {
    LeaderboardData entry;
    entry.Username = "Tarn";
    client.topPlayers.TrySetResult(std::vector<LeaderboardData>{entry});
    // The answer is taken up on the main thread, so frames have to pass before the menu holds the
    // list.
    engine.StepFrames(2, Frame);
    ASSERT_TRUE(menu->LeaderboardEntries());
    EXPECT_EQ(menu->LeaderboardEntries()->front().Username, "Tarn");
}

TEST_F(MainMenuTest, TheLifePlusShowsOnlyWhileLivesCanBeBought) {
    engine::GameObject& plus = MenuObject({MainMenuObjects::MainPageSection, "Top Bar", "Lives", "MoreLifeButton"});
    EXPECT_FALSE(plus.activeSelf()) << "full lives";
    // Three of five lives are left, so some can be bought and the plus appears with the change of
    // the record alone.
    player.progress.SetLife(3);
    EXPECT_TRUE(plus.activeSelf());
    player.lifeManager.SetInfiniteLife(std::chrono::minutes(30));
    // The lives are still at 3 here, so it is the infinite life that hides the plus. The event is
    // raised by hand to make the widget look again.
    EventManager::ProgressDataChanged();
    EXPECT_FALSE(plus.activeSelf());
}

TEST(InfoWidgetsTest, ABadgeReadingZeroHidesAndTwoLockedNotesNeverShowTogether) {
    engine::Engine engine;
    engine::GameObject& badgeObject = engine::GameObject::Create("Badge Owner");
    // Kept inactive until infoPanel and infoText are set, so the badge is first worked out when
    // the loop switches its owner on.
    badgeObject.SetActive(false);
    engine::GameObject& badge = engine::GameObject::Create("Badge");
    auto& text = engine::GameObject::Create("Count").AddComponent<engine::Text>();
    auto& info = badgeObject.AddComponent<InfoController>();
    info.infoPanel = &badge;
    info.infoText = &text;
    for (const auto& [shown, visible] : {std::pair{"0", false}, std::pair{"1", true}}) {
        text.SetText(shown);
        badgeObject.SetActive(true);
        EXPECT_EQ(badge.activeSelf(), visible) << shown;
        // Switched off again so that the next pass is a real change to active; the new text is set
        // in between and read on that change.
        badgeObject.SetActive(false);
    }

    // Fills in the canvas group and the popup while the object is inactive and switches it on
    // last. The written return type matters: without it the lambda would return a copy, and the
    // links set below would go to that copy and not to the component in the scene.
    const auto note = [](const char* name) -> LockInfoPanel& {
        engine::GameObject& object = engine::GameObject::Create(name);
        object.SetActive(false);
        auto& panel = object.AddComponent<LockInfoPanel>();
        panel.canvasGroup = &object.AddComponent<engine::CanvasGroup>();
        engine::GameObject& popUp = engine::GameObject::Create(std::string(name) + " Pop Up");
        popUp.SetActive(false);
        panel.infoPopUp = &popUp;
        object.SetActive(true);
        return panel;
    };
    LockInfoPanel& first = note("First");
    LockInfoPanel& second = note("Second");
    // Each note hides the ones it lists, so the link is needed in both directions, and it can be
    // made only once both exist.
    first.otherInfoPanels = {&second};
    second.otherInfoPanels = {&first};
    first.ShowInfoPopUp();
    engine.StepFrames(10, Frame);
    EXPECT_TRUE(first.infoPopUp->activeSelf());
    // No frame is stepped before the next checks, so the first note has to vanish within this call
    // and may not fade out.
    second.ShowInfoPopUp();
    EXPECT_FALSE(first.infoPopUp->activeSelf()) << "hidden at once";
    EXPECT_FALSE(first.IsShowing());
    EXPECT_TRUE(second.infoPopUp->activeSelf());
    // 120 frames are two seconds, enough for the one-second hold with both fades around it.
    engine.StepFrames(120, Frame);
    EXPECT_FALSE(second.infoPopUp->activeSelf()) << "faded in, held a second, faded out";
}

}  // namespace
}  // namespace glimvale
