// The boosters of the level-start panel as the level scene builds it, pressed by a finger.
#include "ui/popups/Boosters.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/events/EventManager.h"
#include "core/extensions/TimestampExtensions.h"
#include "core/scenes/Scenes.h"
#include "core/scenes/testing/RecordingSceneService.h"
#include "platform/di/Container.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/text/Text.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "presentation/pool/SpriteLibrary.h"
#include "presentation/widgets/ShrinkButton.h"
#include "progress/testing/PlayerServices.h"
#include "store/gold/BuyManager.h"
#include "ui/popups/LevelPanelController.h"
#include "ui/popups/LevelPanels.h"
#include "ui/popups/LevelPopUps.h"

namespace glimvale {
namespace {

using Constants::ButtonClick;
using Constants::ItemType;

// The messages left for the scenes, run when the test says the scene has loaded.
struct RecordingQueue final : ISceneMessageQueue {
    std::vector<std::pair<std::string, Message>> messages;
    void AddMessageToSceneQueue(std::string_view sceneName, Message message) override {
        // The name is stored as a string because the view may not outlive the call.
        messages.emplace_back(std::string(sceneName), std::move(message));
    }
};

ProgressData Player(int playerLevel) {
    ProgressData record(testing::PlayerServicesStart);
    record.PlayerLevel = playerLevel;
    // Enough gold for the spinner purchase that one of the tests makes.
    record.Gold = 5000;
    return record;
}

class BoostersTest : public ::testing::Test {
protected:
    // Level 7 has the boosters unlocked; LockedBoostersTest passes 6 to stay just below. The
    // services bound here are members, all constructed before this body runs.
    explicit BoostersTest(int playerLevel = 7) : player(Player(playerLevel), 60) {
        container.Bind<IGameSceneManager>().FromInstance(scenes);
        container.Bind<Progress>().FromInstance(player.progress);
        container.Bind<LifeManager>().FromInstance(player.lifeManager);
        container.Bind<TimeManager>().FromInstance(player.timeManager);
        container.Bind<ProgressUtilities>().FromInstance(player.utilities);
        container.Bind<Utils::BuyManager>().FromInstance(buy);
        container.Bind<SpriteLibrary>().FromInstance(sprites);
        container.Bind<ISceneMessageQueue>().FromInstance(queue);
        EventManager::OnBoostersUsed.Subscribe(this, &BoostersTest::Used);
    }
    // The event belongs to EventManager and outlives the fixture, so the subscription must end
    // with it.
    ~BoostersTest() override { EventManager::OnBoostersUsed.Unsubscribe(this, &BoostersTest::Used); }

    // The panel shown as the level's loss shows it, once the extra moves are turned down.
    void ShowPanel() {
        // Boosters read stock, bonus and level when they are enabled, so a test has to set these
        // before calling this.
        controller = &BuildLevelPopUps(container);
        EventManager::ButtonClicked(ButtonClick::ExitFromExtraMovesButton, false);
        engine.Step(Frame);
        ASSERT_TRUE(controller->levelStartPanel->gameObject().activeInHierarchy());
    }
    Booster& Of(ItemType kind) const {
        // The search includes inactive objects, so a booster is found even while the panel is
        // hidden behind a purchase.
        for (Booster* booster : controller->levelStartPanel->gameObject().GetComponentsInChildren<Booster>(true))
            if (booster->boosterType == kind)
                return *booster;
        // The function returns a reference and has no null to give, so a missing booster ends the
        // test with an exception.
        throw std::logic_error("no such booster");
    }
    BoosterManager& Manager() const { return *controller->levelStartPanel->gameObject().GetComponent<BoosterManager>(); }
    // A finger's tap on the element.
    void Tap(const engine::GameObject& element) {
        // The touch goes to the element's own origin turned into screen coordinates, so the press
        // passes through the event system instead of calling the booster directly.
        const engine::Vector2 at = engine::RectTransform::LocalPointToScreenPoint(element.transform(), {});
        // Press and release fall in separate frames, as with a real finger, and one more frame
        // follows before the test looks at the result.
        for (engine::TouchPhase phase : {engine::TouchPhase::Began, engine::TouchPhase::Ended}) {
            engine::Input::FeedTouch({0, at, {}, phase});
            engine.Step(Frame);
        }
        engine.Step(Frame);
    }
    // The level scene loads: what was left for it runs.
    void LoadLevelScene() {
        // The list is taken out before it is run, so a message that queues another cannot disturb
        // the loop, and a second call does not repeat the old ones. Messages for other scenes are
        // dropped.
        for (auto& [scene, message] : std::exchange(queue.messages, {}))
            if (scene == Scenes::LevelScene)
                message();
    }
    // Seconds of frames with the device clock moving along.
    void Seconds(float seconds) {
        for (float passed = 0.0f; passed < seconds; passed += Frame) {
            // The clock moves before the frame, so a countdown updated in that frame already sees
            // the new time.
            player.Advance(Frame);
            engine.Step(Frame);
        }
    }
    // Copies the dictionary, so the checks do not depend on how long the event's arguments live.
    void Used(const BoostersUsedEventArgs& args) { used.push_back(*args.boosterDict); }

    static constexpr float Frame = 1.0f / 60.0f;
    // Declared first and so destroyed last, after the services and the container that are used
    // with it.
    engine::Engine engine;
    engine::EventSystem events;
    testing::PlayerServices player;
    // Built from the player's members, so it has to be declared after `player`.
    Utils::BuyManager buy{player.lifeManager, player.progress, player.utilities};
    SpriteLibrary sprites;
    testing::RecordingSceneService scenes;
    RecordingQueue queue;
    // Declared after the services bound into it, so it is destroyed before them.
    di::Container container;
    LevelPanelController* controller = nullptr;
    std::vector<BoosterManager::BoosterDictionary> used;
};

class LockedBoostersTest : public BoostersTest {
protected:
    LockedBoostersTest() : BoostersTest(6) {}
};

TEST_F(LockedBoostersTest, BeforeTheUnlockLevelEveryBoosterIsShownDisabled) {
    // Stock alone must not unlock a booster: the bomb has two and still shows disabled.
    player.progress.SetBombBoosterCount(2);
    ShowPanel();
    for (ItemType kind : {ItemType::Rocket, ItemType::Bomb, ItemType::Spinner}) {
        const ShrinkToggle& toggle = *Of(kind).shrinkToggle;
        EXPECT_FALSE(toggle.enabled()) << Constants::ToString(kind);
        EXPECT_TRUE(toggle.disabledGraphic->activeSelf());
    }
}

TEST_F(BoostersTest, ATogglePressedTwiceIsOffAndTheLevelGetsWhatIsOn) {
    player.progress.SetBombBoosterCount(2);
    player.progress.SetRocketBoosterCount(1);
    ShowPanel();
    Tap(Of(ItemType::Bomb).gameObject());
    EXPECT_TRUE(Of(ItemType::Bomb).IsOn());
    // ClickToggle announces the state before the toggle flips, so the manager's record is checked
    // as well as the toggle: the two must agree once the tap is over.
    EXPECT_TRUE(Manager().Selection().at(ItemType::Bomb));
    // Two taps announce on and then off, and the manager keeps the later one.
    Tap(Of(ItemType::Rocket).gameObject());
    Tap(Of(ItemType::Rocket).gameObject());
    EXPECT_FALSE(Of(ItemType::Rocket).IsOn());
    EXPECT_FALSE(Manager().Selection().at(ItemType::Rocket));

    EventManager::ButtonClicked(ButtonClick::TryAgainButton, false);
    // The panel's scene goes before the level scene runs what was left for it.
    engine::Destroy(controller->gameObject().transform().root().gameObject());
    // Carries out the destruction, so the message then runs without the manager that queued it.
    engine.Step(Frame);
    LoadLevelScene();
    // Exactly one announcement is expected, and front() needs at least one.
    ASSERT_EQ(used.size(), 1u);
    // The whole dictionary is compared: the spinner, never tapped, must arrive as false and not be
    // missing.
    EXPECT_EQ(used.front(), (BoosterManager::BoosterDictionary{
                                {ItemType::Bomb, true}, {ItemType::Rocket, false}, {ItemType::Spinner, false}}));
}

TEST_F(BoostersTest, AnEmptyStockOpensThePurchaseAndABoughtBoosterComesBackSelected) {
    player.progress.SetSpinnerBoosterCount(0);
    ShowPanel();
    Booster& spinner = Of(ItemType::Spinner);
    // No stock sets the flag that sends the next press to the purchase instead of the toggle.
    ASSERT_TRUE(spinner.IsAddButtonActive());
    int opened = 0;
    // Subscribe takes an object and a member function, so the counter is wrapped in a small local
    // type.
    struct Watch {
        int* opened;
        void Clicked(const ButtonClickEventArgs& args) {
            if (args.ButtonClick == ButtonClick::OpenSpinnerBuyPanelButton)
                ++*opened;
        }
    } watch{&opened};
    EventManager::OnButtonClick.Subscribe(&watch, &Watch::Clicked);
    Tap(spinner.gameObject());
    // Ends before the checks: the watch is a local, and a failed assertion further down would
    // leave the function early.
    EventManager::OnButtonClick.Unsubscribe(&watch, &Watch::Clicked);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(controller->spinnerBoosterBuyPanel->gameObject().activeInHierarchy());
    // Opening the purchase selects nothing yet; the booster is announced as on after it has been
    // bought.
    EXPECT_FALSE(Manager().Selection().at(ItemType::Spinner));

    // Buying raises the stock from 0 to 3 and brings the panel back. OnEnable then finds the
    // remembered press together with stock, and selects the booster.
    EventManager::ButtonClicked(ButtonClick::BuySpinnerBoosterButton, false);
    engine.Step(Frame);
    ASSERT_TRUE(spinner.gameObject().activeInHierarchy());
    EXPECT_EQ(player.progress.SpinnerBoosterCount(), 3);
    EXPECT_TRUE(spinner.IsOn());
    EXPECT_TRUE(Manager().Selection().at(ItemType::Spinner)) << "shown selected, sent selected";
}

TEST_F(BoostersTest, AnUnlimitedBombIsHeldOnAndShowsItsSign) {
    player.utilities.IncreaseInfiniteBombBoosterBonus(std::chrono::hours(1));
    ShowPanel();
    Booster& bomb = Of(ItemType::Bomb);
    EXPECT_TRUE(bomb.IsOn());
    EXPECT_TRUE(bomb.IsInfiniteButtonActive());
    EXPECT_EQ(bomb.boosterInfoText->text(), "<sprite=13>");
    // ShowPanel steps the engine without advancing the player's clock, so the full hour is still
    // left.
    EXPECT_EQ(bomb.boosterTimer->timerText->text(), "01:00:00");
    // With the bonus running, ClickToggle passes the press to the infinite button and returns
    // before announcing any change.
    Tap(bomb.gameObject());
    EXPECT_TRUE(bomb.IsOn()) << "a press cannot switch it off";
    EXPECT_TRUE(Manager().Selection().at(ItemType::Bomb));
}

TEST_F(BoostersTest, AnUnlimitedBombCountsDownAndIsSwitchedOffAtItsEnd) {
    player.utilities.IncreaseInfiniteBombBoosterBonus(std::chrono::seconds(3));
    ShowPanel();
    Booster& bomb = Of(ItemType::Bomb);
    // Without a running countdown the texts below would say nothing about ticking.
    ASSERT_TRUE(bomb.boosterTimer->IsRunning());
    EXPECT_EQ(bomb.boosterTimer->timerText->text(), "00:03");
    Seconds(1.5f);
    EXPECT_EQ(bomb.boosterTimer->timerText->text(), "00:02");
    // 3.5 seconds have passed by now, half a second beyond the bonus, so the result does not hang
    // on the exact last frame.
    Seconds(2.0f);
    EXPECT_EQ(bomb.boosterTimer->timerText->text(), "00:00");
    EXPECT_FALSE(bomb.boosterTimer->IsRunning());
    // The timer's callback finds the booster above it and deselects it, which also announces the
    // change; that is how the manager's entry turns false.
    EXPECT_FALSE(bomb.IsOn());
    EXPECT_FALSE(Manager().Selection().at(ItemType::Bomb));
}

TEST_F(BoostersTest, ABoosterWithoutABonusShowsNoCountdown) {
    player.progress.SetRocketBoosterCount(2);
    ShowPanel();
    // With no bonus data the booster's OnEnable never reaches the call that hands its timer a
    // bonus, even though there is stock.
    const BoosterTimer& timer = *Of(ItemType::Rocket).boosterTimer;
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_TRUE(timer.timerText->text().empty());
}

TEST_F(BoostersTest, AClockSetBackAddsNoTimeToAnUnlimitedBooster) {
    player.utilities.IncreaseInfiniteBombBoosterBonus(std::chrono::seconds(600));
    ShowPanel();
    Seconds(100.0f);
    // After 100 of the 600 seconds 500 are left. Measured against the clock set back by an hour,
    // the end would seem 500 + 3600 = 4100 seconds away.
    player.deviceNow = Orvek::Extensions::AddSeconds(player.deviceNow, -3600);
    Booster& bomb = Of(ItemType::Bomb);
    // Switching the booster off and on makes OnEnable read the bonus again under the changed
    // clock, which is where extra time could slip in.
    bomb.gameObject().SetActive(false);
    bomb.gameObject().SetActive(true);
    EXPECT_LE(bomb.boosterTimer->Timer(), std::chrono::seconds(500));
}

// A timer standing alone, with no booster above it to switch off.
TEST(BoosterTimerTest, ATimerWithoutItsBoosterEndsQuietly) {
    engine::Engine engine;
    testing::PlayerServices player;
    engine::GameObject& object = engine::GameObject::Create("Timer");
    auto& timer = object.AddComponent<BoosterTimer>();
    // No container is used here, so the dependency is installed by hand, before the bonus is set
    // and the current time is needed.
    timer.InstallDependencies(&player.timeManager);
    // The shadow text stays unset, so the countdown also has to work without one.
    timer.timerText = &object.AddComponent<engine::Text>();
    timer.SetBonusData(BonusData(player.deviceNow, Orvek::Extensions::AddSeconds(player.deviceNow, 1)));
    // Eight quarter-second frames make 2 seconds, twice the length of the bonus, so frames also
    // follow after the end.
    for (int frame = 0; frame < 8; ++frame) {
        player.Advance(0.25);
        engine.Step(0.25f);
    }
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_EQ(timer.timerText->text(), "00:00");
}

}  // namespace
}  // namespace glimvale
