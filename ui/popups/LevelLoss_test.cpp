// The level's loss as its popups show it: the out-of-moves banner, the extra-moves offer paid in
// gold, the warnings of what leaving would lose, and the way back into the level.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/constants/Constants.h"
#include "core/events/EventManager.h"
#include "core/scenes/testing/RecordingSceneService.h"
#include "platform/di/Container.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Image.h"
#include "presentation/pool/SpriteLibrary.h"
#include "progress/testing/PlayerServices.h"
#include "store/gold/BuyManager.h"
#include "ui/popups/LevelPanelController.h"
#include "ui/popups/LevelPanels.h"
#include "ui/popups/LevelPopUps.h"
#include "ui/popups/LossWarnings.h"

namespace glimvale {
namespace {

using Constants::ButtonClick;
using testing::PlayerServices;
using testing::PlayerServicesStart;

// One simulated frame at 60 frames a second. Seconds divides by it to turn a duration into a
// number of engine steps.
constexpr float Frame = 1.0f / 60.0f;

// --- What is at stake ------------------------------------------------------------------------

TEST(LossWarningsTest, APrizeStepIsAtStakeOnceTheLevelsItemsReachItsRemainder) {
    // The rule under test is progress + destroyed >= taskAmount. At 6 of 10 the remainder is 4, so
    // 3 destroyed items reach 9 and put nothing at stake, while 4 reach 10. A full step has
    // remainder 0 and needs no items from the level.
    const struct {
        int taskAmount, progress, destroyed;
        bool atStake;
    } cases[] = {
        {10, 6, 3, false},  // one short of the step
        {10, 6, 4, true},   // exactly the remainder completes the step
        {10, 6, 9, true},
        {10, 10, 0, true},  // an already full step
    };
    for (const auto& c : cases) {
        LossStakes stakes;
        stakes.prizeStep = LossStakes::PrizeStep{"Items/Bottle", c.taskAmount, c.progress};
        stakes.prizeTaskDestroyedCount = c.destroyed;
        EXPECT_EQ(stakes.PrizeStepAtStake(), c.atStake) << c.taskAmount << " " << c.progress << " " << c.destroyed;
        // No streak is set in these stakes, so without the prize step nothing holds back
        // LevelLost.
        EXPECT_EQ(NextLossStep(stakes, {}), c.atStake ? LossStep::PrizeStepWarning : LossStep::LevelLost);
    }
    LossStakes none;
    // The count alone means nothing without a prizeStep to measure it against, however large it
    // is.
    none.prizeTaskDestroyedCount = 50;
    EXPECT_FALSE(none.PrizeStepAtStake()) << "no event running";
}

TEST(LossWarningsTest, EachWarningShowsAtMostOnceThenTheLevelIsLost) {
    // Two stakes at once pin down the order of the warnings: a remainder of 5 met by 5 destroyed
    // items, and an unlocked gift with a streak of 2.
    LossStakes stakes;
    stakes.prizeStep = LossStakes::PrizeStep{"", 5, 0};
    stakes.prizeTaskDestroyedCount = 5;
    stakes.dovrasGiftUnlocked = true;
    stakes.consecutiveDovrasWinsCount = 2;
    LossWarningsShown shown;
    EXPECT_EQ(NextLossStep(stakes, shown), LossStep::PrizeStepWarning);
    // The caller marks a warning as shown, just as ExitFromExtraMoves does. With the flag left
    // unset, the same step would come back.
    shown.prizeStep = true;
    EXPECT_EQ(NextLossStep(stakes, shown), LossStep::DovrasGiftAndMegaSpinner);
    shown.dovrasGiftAndMegaSpinner = true;
    EXPECT_EQ(NextLossStep(stakes, shown), LossStep::LevelLost);
    EXPECT_EQ(stakes.DovrasGiftChest(), SpriteTag::DovrasGiftIron);
}

// --- The popups ------------------------------------------------------------------------------

ProgressData Player(int playerLevel, int gold, int life = 5) {
    // Starts from the shared test record and replaces the three values the popups depend on; the
    // rest keeps its starting value.
    ProgressData record(PlayerServicesStart);
    record.PlayerLevel = playerLevel;
    record.Gold = gold;
    record.Life = life;
    return record;
}

// The level's popups over a player's services, and what the hub heard of the loss.
class LevelLossTest : public ::testing::Test {
protected:
    // The default 5000 gold covers the dearest test, which spends 900 + 1900. Derived fixtures
    // pass another record to make gold or lives run short.
    explicit LevelLossTest(ProgressData record = Player(50, 5000)) : player(std::move(record), 60) {
        sprites.tagAndSprites = {{SpriteTag::DovrasGiftIron, "Chests/DovrasGiftIron"},
                                 {SpriteTag::DovrasGiftGold, "Chests/DovrasGiftGold"}};
        // These are the six services that LevelPanelController::InstallDependencies takes. They
        // are bound before the popups are built, because the builder gets nothing but the
        // container.
        container.Bind<IGameSceneManager>().FromInstance(scenes);
        container.Bind<Progress>().FromInstance(player.progress);
        container.Bind<LifeManager>().FromInstance(player.lifeManager);
        container.Bind<ProgressUtilities>().FromInstance(player.utilities);
        container.Bind<Utils::BuyManager>().FromInstance(buy);
        container.Bind<SpriteLibrary>().FromInstance(sprites);
        controller = &BuildLevelPopUps(container);
        offer = controller->addExtraMovePanel.Get();
        // The hub is shared by the whole program, so these handlers stay registered beyond this
        // fixture unless the destructor removes them.
        EventManager::OnExactLevelLost.Subscribe(this, &LevelLossTest::Lost);
        EventManager::OnReturnedToLevel.Subscribe(this, &LevelLossTest::Returned);
        EventManager::OnInsufficientGold.Subscribe(this, &LevelLossTest::Short);
    }
    ~LevelLossTest() override {
        EventManager::OnExactLevelLost.Unsubscribe(this, &LevelLossTest::Lost);
        EventManager::OnReturnedToLevel.Unsubscribe(this, &LevelLossTest::Returned);
        EventManager::OnInsufficientGold.Unsubscribe(this, &LevelLossTest::Short);
    }

    // Adding 0.5 rounds to the nearest frame, so a quotient slightly under a whole number doesn't
    // lose one: 1.7 seconds are 102 steps, 0.7 are 42.
    void Seconds(float seconds) { engine.StepFrames(static_cast<int>(seconds / Frame + 0.5f), Frame); }
    // Asks for activity in the hierarchy, so a panel whose own flag is on still counts as hidden
    // once the container is switched off.
    static bool Shown(const engine::Ref<engine::GameObject>& object) { return object->activeInHierarchy(); }
    template <class T>
    static bool Shown(const engine::Ref<T>& panel) { return panel->gameObject().activeInHierarchy(); }
    // Raises the click on the hub, where the controller listens. Its handler has run by the time
    // this returns, so tests check results without stepping frames.
    void Press(ButtonClick click) { EventManager::ButtonClicked(click, false); }

    // The level is lost after `retryTimes` losses; the offer shows once the banner has passed.
    void LoseAndWaitForTheOffer(int retryTimes = 1) {
        // Must come before the offer is used: the controller keeps retryTimes from this event and
        // later prices the extra moves with it.
        EventManager::LevelLost(retryTimes);
        controller->ShowLosePanel();
        Seconds(1.7f);
    }

    void Lost(const EventArgsBase&) { ++levelsLost; }
    void Returned(const ReturnedToLevelEventArgs& args) { returns.push_back(args.returnCount); }
    void Short(const EventArgsBase&) { ++shortOfGold; }

    // Members are built in this order and destroyed in reverse. The engine therefore outlives the
    // rest, and player exists before buy is constructed from its parts.
    engine::Engine engine;
    PlayerServices player;
    Utils::BuyManager buy{player.lifeManager, player.progress, player.utilities};
    SpriteLibrary sprites;
    testing::RecordingSceneService scenes;
    di::Container container;
    LevelPanelController* controller = nullptr;
    AddExtraMovePanel* offer = nullptr;
    int levelsLost = 0;
    int shortOfGold = 0;
    std::vector<int> returns;
};

TEST_F(LevelLossTest, TheBannerPassesThenTheOfferSlidesIn) {
    EventManager::LevelLost(1);
    controller->ShowLosePanel();
    EXPECT_TRUE(Shown(controller->outOfMovePanel));
    EXPECT_TRUE(Shown(controller->levelPopUpContainer));
    // At 1.0 second the banner is still playing. The further 0.7 seconds take it past its end, and
    // the offer is then active but may still be moving.
    Seconds(1.0f);
    EXPECT_TRUE(controller->outOfMovePanel->IsPlaying());
    EXPECT_FALSE(Shown(controller->addExtraMovePanel));
    Seconds(0.7f);
    EXPECT_FALSE(Shown(controller->outOfMovePanel));
    EXPECT_TRUE(Shown(controller->addExtraMovePanel));
    EXPECT_TRUE(Shown(offer->continueWithExtraMovePanel));
    EXPECT_FALSE(Shown(offer->loseGainPrizePanel));
    // Leaves time for the slide to finish; the offer rests at local height 0.
    Seconds(0.4f);
    EXPECT_FLOAT_EQ(offer->transform().localPosition().y, 0.0f);
}

// Presses of "give up" until the level counts as lost, for what is at stake.
TEST_F(LevelLossTest, EachStakeIsWarnedOfOnceBeforeTheLevelCountsAsLost) {
    // A row with something at stake takes two presses, one for the warning and one for the loss;
    // the others take one. The streaks of 2 and 4 differ just in the chest, and 9 against 10 marks
    // the mega spinner's threshold.
    const struct {
        const char* name;
        int dovrasWins, megaSpinnerWins;
        int presses;
        bool giftWarned, megaSpinnerWarned;
        std::string chest;
    } cases[] = {
        {"nothing at stake", 0, 0, 1, false, false, ""},
        {"a gift streak of 2", 2, 0, 2, true, false, "Chests/DovrasGiftIron"},
        {"a streak of 4 shows the gold chest", 4, 0, 2, true, false, "Chests/DovrasGiftGold"},
        {"nine mega spinner wins are not at stake", 0, 9, 1, false, false, ""},
        {"ten are", 0, 10, 2, false, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        controller->SetLevelStartStreaks(c.dovrasWins, c.megaSpinnerWins);
        LoseAndWaitForTheOffer();
        // The previous row ended with a loss counted, which would keep the loop below from
        // running.
        levelsLost = 0;
        int presses = 0;
        // The cap of 5 makes a warning that repeats forever fail the count below instead of
        // hanging the test.
        while (levelsLost == 0 && presses < 5) {
            Press(ButtonClick::ExitFromExtraMovesButton);
            ++presses;
            if (levelsLost == 0) {
                EXPECT_TRUE(Shown(offer->loseGainPrizePanel));
                EXPECT_EQ(Shown(offer->dovrasGiftWarning), c.giftWarned);
                EXPECT_EQ(Shown(offer->megaSpinnerWarning), c.megaSpinnerWarned);
                if (c.giftWarned) {
                    EXPECT_EQ(offer->dovrasGiftChestImage->sprite(), c.chest);
                }
            }
        }
        EXPECT_EQ(presses, c.presses);
        EXPECT_TRUE(Shown(controller->levelStartPanel));
        EXPECT_FALSE(Shown(controller->addExtraMovePanel));
        // Closes the level start panel, the last one on the stack, so that the next row begins
        // with the container hidden.
        Press(ButtonClick::ClosePanelButton);
        EXPECT_FALSE(Shown(controller->levelPopUpContainer));
    }
}

TEST_F(LevelLossTest, BoughtMovesReturnToTheLevelAndCostMoreAfterTheSecondLoss) {
    for (const int retryTimes : {1, 2}) {
        LoseAndWaitForTheOffer(retryTimes);
        Press(ButtonClick::ExitFromExtraMovesButton);  // nothing at stake: lost...
        Press(ButtonClick::ClosePanelButton);
        // Giving up first shows that a finished loss leaves nothing behind that blocks a second
        // offer with the same retry count.
        LoseAndWaitForTheOffer(retryTimes);           // ...and the offer again
        Press(ButtonClick::BuyMovesButton);
        EXPECT_FALSE(Shown(controller->levelPopUpContainer));
        EXPECT_FALSE(controller->IsPanelOpen());
    }
    // The events carry the retry counts 1 and 2. The matching prices are 900 and 1900, which
    // leaves 2200 of 5000.
    EXPECT_EQ(returns, (std::vector<int>{1, 2}));
    EXPECT_EQ(player.progress.Gold(), 5000 - 900 - 1900);
}

class LevelLossShortOfGoldTest : public LevelLossTest {
protected:
    // One gold short of the 900 that the first extra moves cost, so the purchase fails at its
    // boundary.
    LevelLossShortOfGoldTest() : LevelLossTest(Player(50, 899)) {}
};

TEST_F(LevelLossShortOfGoldTest, TheOfferStaysWhenThePlayerCannotPay) {
    LoseAndWaitForTheOffer();
    Press(ButtonClick::BuyMovesButton);
    EXPECT_EQ(shortOfGold, 1);
    EXPECT_TRUE(returns.empty());
    EXPECT_TRUE(Shown(controller->addExtraMovePanel));
    EXPECT_EQ(player.progress.Gold(), 899);
}

class LevelLossWithoutLivesTest : public LevelLossTest {
protected:
    // No lives, but enough gold to buy them back.
    LevelLossWithoutLivesTest() : LevelLossTest(Player(50, 900, 0)) {}
};

TEST_F(LevelLossWithoutLivesTest, TryingAgainWithoutALifeOffersLivesThenReloads) {
    LoseAndWaitForTheOffer();
    Press(ButtonClick::ExitFromExtraMovesButton);
    Press(ButtonClick::TryAgainButton);
    // The press must not reload the scene: with 0 lives TryAgain opens the panel selling lives on
    // top of the level start panel.
    EXPECT_EQ(scenes.reloadsThroughLoadingScene, 0);
    EXPECT_TRUE(Shown(controller->moreLifePanel)) << "a player of level 50 has a team";
    Press(ButtonClick::BuyMoreLiveButton);
    EXPECT_EQ(player.progress.Life(), 5);
    // Paying closes just the top panel, so the level start panel beneath shows again and the same
    // button now reloads.
    EXPECT_TRUE(Shown(controller->levelStartPanel));
    Press(ButtonClick::TryAgainButton);
    EXPECT_EQ(scenes.reloadsThroughLoadingScene, 1);
}

TEST_F(LevelLossTest, LeavingShowsTheLifePageThenTheLoss) {
    Press(ButtonClick::LevelLeaveButton);
    ASSERT_TRUE(Shown(controller->leavePanel));
    // This player has no infinite life running, so the page about losing a life is chosen.
    EXPECT_TRUE(Shown(controller->leavePanel->brokenLifePanel));
    EXPECT_FALSE(Shown(controller->leavePanel->infiniteLifePanel));
    Press(ButtonClick::ClosePanelButton);
    EXPECT_FALSE(Shown(controller->levelPopUpContainer));
    Press(ButtonClick::LevelLeaveButton);
    // Confirming takes the same path as running out of moves: the banner replaces the
    // confirmation.
    Press(ButtonClick::LeaveButton);
    EXPECT_TRUE(Shown(controller->outOfMovePanel));
    EXPECT_FALSE(Shown(controller->leavePanel));
}

TEST_F(LevelLossTest, ABoughtBoosterClosesItsPanelAndIsSwitchedOn) {
    // Kept so that the check measures the 3 bombs gained, whatever number the record starts with.
    const int bombs = player.progress.BombBoosterCount();
    Press(ButtonClick::OpenBombBuyPanelButton);
    ASSERT_TRUE(Shown(controller->bombBoosterBuyPanel));
    Press(ButtonClick::BuyBombBoosterButton);
    EXPECT_EQ(player.progress.BombBoosterCount(), bombs + 3);
    EXPECT_FALSE(Shown(controller->levelPopUpContainer));
}

TEST_F(LevelLossShortOfGoldTest, APowerUpPanelTellsTheHubWhenItsPriceIsOutOfReach) {
    // The controller holds these as plain Panel references. The casts give access to
    // PowerUpBuyPanel's members, and the assertion below stops the test if either panel is of
    // another type.
    auto* hammers = dynamic_cast<PowerUpBuyPanel*>(controller->hammerBuyPanel.Get());
    auto* balls = dynamic_cast<PowerUpBuyPanel*>(controller->wreckingBallBuyPanel.Get());
    ASSERT_TRUE(hammers && balls);
    EXPECT_EQ(hammers->PowerUpType(), Constants::PowerUpType::Hammer);
    // Called on the panel itself, not through the hub. A price of 300 is within reach, so no
    // shortage is reported.
    hammers->ButtonClickAction();  // 300 of 899
    EXPECT_EQ(shortOfGold, 0);
    balls->ButtonClickAction();    // 900 of 899
    EXPECT_EQ(shortOfGold, 1);
}

TEST(SettingsPanelTest, EachShowingStartsWithTheTeamPageAndTheVibrationToggleHidden) {
    engine::Engine engine;
    engine::GameObject& object = engine::GameObject::Create("Settings");
    // Switched off before the panel is added, so that its parts can be assigned before OpenPanel
    // shows it for the first time.
    object.SetActive(false);
    auto& panel = object.AddComponent<SettingsPanel>();
    engine::GameObject* parts[4];
    const char* names[] = {"Team", "Left", "Right", "Vibration"};
    for (int i = 0; i < 4; ++i) {
        parts[i] = &engine::GameObject::Create(names[i]);
        parts[i]->transform().SetParent(&object.transform(), false);
    }
    panel.teamPanel = parts[0];
    panel.backgroundLeftMid = parts[1];
    panel.backgroundRightMid = parts[2];
    panel.vibrationToggle = parts[3];
    panel.OpenPanel();
    // Checks the part's own flag, since activity in the hierarchy would also be false under a
    // hidden parent.
    for (engine::GameObject* part : parts)
        EXPECT_FALSE(part->activeSelf()) << part->name();
    EXPECT_FALSE(panel.IsTeamPanelActive());
}

}  // namespace
}  // namespace glimvale
