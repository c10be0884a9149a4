// The weekly offer ladder's and the monthly treasure's screens on a player's services: the
// ladder's popup and its boxes, the completion screen, both entries of the main page and the
// treasure's popup, stepped frame by frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/events/EventManager.h"
#include "core/state/CoroutineExecutionManager.h"
#include "core/state/WorkMonitor.h"
#include "liveops/events/DovrasTreasureEventManager.h"
#include "liveops/events/OfferEventConfigurations.h"
#include "liveops/events/VerarudIvadodiEventManager.h"
#include "liveops/store/BundleLibrary.h"
#include "platform/di/Container.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Transform.h"
#include "platform/localisation/LocalizedString.h"
#include "platform/presentation/Image.h"
#include "platform/services/PurchaseService.h"
#include "platform/text/Text.h"
#include "platform/ui/RectTransform.h"
#include "presentation/pool/SpriteLibrary.h"
#include "presentation/widgets/ShrinkButton.h"
#include "progress/testing/PlayerServices.h"
#include "ui/events/DovrasTreasurePanel.h"
#include "ui/events/OfferEventWidgets.h"
#include "ui/events/OfferEventsScene.h"
#include "ui/events/VerarudIvadodiPanel.h"
#include "ui/events/VerarudIvadodiReward.h"
#include "ui/rewards/RewardImages.h"
#include "ui/store/BundleBuyAnimationUI.h"
#include "ui/timers/TimerController.h"

namespace glimvale {
namespace {

using Constants::ButtonClick;
using Constants::GameProductId;
using engine::GameObject;
using testing::PlayerServices;

// Seconds() divides by this step, so a duration in a test turns into a count of whole frames at 60
// a second.
constexpr float Frame = 1.0f / 60.0f;

// A box without a product id, which the ladder gives away. The one bomb is in the bundle even when
// the tags name only gold: pictures follow the tags, while what the bundle holds follows the
// amounts.
IAPProductBundle Free(int gold, std::vector<std::string> tags = {"AwardGoldV1"}) {
    IAPProductBundle bundle;
    bundle.goldAmount = gold;
    bundle.bombBoosterAmount = 1;
    bundle.spriteTags = std::move(tags);
    return bundle;
}

// Holds a product id and nothing else; with no sprite tags, the panel makes no pictures for such a
// box.
IAPProductBundle Priced(GameProductId product) {
    IAPProductBundle bundle;
    bundle.gameProductId = product;
    return bundle;
}

// Both activation pop-ups are marked as shown already, so the record describes a player who is
// past them and differs between tests only by level.
ProgressData Player(int level) {
    ProgressData record(testing::PlayerServicesStart);
    record.PlayerLevel = level;
    record.TutorialCompletionData.VerarudIvadodiActivationPopUpShown = true;
    record.TutorialCompletionData.DovrasTreasureActivationPopUpShown = true;
    return record;
}

// Counts the hub's reports of one kind.
struct Reports {
    // The hub outlives the test, so the destructor has to take the subscription back; otherwise a
    // later click would reach a counter that is gone.
    explicit Reports(ButtonClick watched) : watched(watched) {
        EventManager::OnButtonClick.Subscribe(this, &Reports::Heard);
    }
    ~Reports() { EventManager::OnButtonClick.Unsubscribe(this, &Reports::Heard); }
    void Heard(const ButtonClickEventArgs& args) { count += args.ButtonClick == watched ? 1 : 0; }

    ButtonClick watched;
    int count = 0;
};

// The ladder's and the treasure's screens over one player's services: a ladder of a free box,
// a priced one, a free chest and a free box, weeks from Monday; no store (a priced box shows
// unpriced).
class OfferScreensTest : public ::testing::Test {
protected:
    // The bindings have to be complete before InjectGameObject, because the panels receive their
    // managers, ladder and libraries there. No store is bound, which leaves the second box priced
    // but not buyable.
    explicit OfferScreensTest(ProgressData record = Player(30)) : services(std::move(record), 60) {
        ladder.bundles = {Free(100), Priced(GameProductId::VerarudIvadodiPack1),
                          Free(50, {"AwardCommonChestV1", "AwardGoldV1", "AwardBomb"}), Free(20)};
        treasure.Initialize();
        container.Bind<Progress>().FromInstance(services.progress);
        container.Bind<ProgressUtilities>().FromInstance(services.utilities);
        container.Bind<TimeManager>().FromInstance(services.timeManager);
        container.Bind<CoroutineExecutionManager>().FromInstance(routines);
        container.Bind<VerarudIvadodiEventManager>().FromInstance(events);
        container.Bind<VerarudIvadodiConfiguration>().FromInstance(ladder);
        container.Bind<DovrasTreasureEventManager>().FromInstance(treasure);
        container.Bind<BundleLibrary>().FromInstance(bundles);
        container.Bind<SpriteLibrary>().FromInstance(spriteLibrary);
        // The container object stays inactive while the panels are built and injected, and is
        // switched on only afterwards, so that no component in it wakes without its dependencies.
        popUps = &GameObject::Create("Pop Ups");
        popUps->SetActive(false);
        panel = &BuildVerarudIvadodiPanel(container, *popUps);
        treasurePanel = &BuildDovrasTreasurePanel(container, *popUps);
        container.InjectGameObject(*popUps);
        popUps->SetActive(true);
    }
    // The body runs before the members are destroyed, so the panels go while the managers and
    // libraries they use still exist. Dispose pairs with the Initialize of the constructor.
    ~OfferScreensTest() override {
        engine::DestroyImmediate(*popUps);
        treasure.Dispose();
    }

    // Adding a half rounds to the nearest frame instead of cutting down: 0.1 seconds gives 6
    // frames even if the division lands just under 6.
    void Seconds(float seconds) {
        engine.StepFrames(static_cast<int>(seconds / Frame + 0.5f), Frame);
    }
    void Open() {
        panel->OpenPanel();
        engine.StepFrames(1, Frame);
    }
    void Close() {
        panel->ClosePanel();
        engine.StepFrames(1, Frame);
    }
    // Plays a take to its end: the boxes have settled or the completion screen is up.
    void Settle() {
        // The bound of 600 frames, ten simulated seconds, makes a take that never ends fail the
        // test instead of hanging it. The assertion leaves only this helper, so the calling test
        // still runs on.
        for (int frame = 0; frame < 600 && panel->IsTaking(); ++frame)
            engine.StepFrames(1, Frame);
        ASSERT_FALSE(panel->IsTaking());
    }
    // Raises the report on the hub directly, without a box's button. Whatever a box checks before
    // it reports is therefore passed by; tests of locks and listeners tap the button itself.
    void Press(ButtonClick click) { EventManager::ButtonClicked(click, false); }
    // Stands in for a store that has finished a purchase: the product is turned into its store id,
    // which is what the ladder's popup reads from the event, and the bundle comes from the
    // library.
    void Bought(GameProductId product) {
        auto purchase = std::make_shared<Purchase>();
        purchase->productId = std::string(Constants::GameProductId2StoreProductId.At(product));
        EventManager::InAppPurchaseCompleted(library->GetProductBundleFromProductId(product),
                                             purchase);
    }
    // Reads through the ladder's record without a check, so a record must exist when this is
    // called.
    int RewardIndex() const { return services.progress.VerarudIvadodiEventData()->RewardIndex; }
    // Lists the boxes from the first place to the third and skips empty places. Box indices count
    // from 1, so a reward index of 0 shows 1, 2, 3.
    std::vector<int> Shown() const {
        std::vector<int> indices;
        for (int place = 0; place < 3; ++place)
            if (const VerarudIvadodiReward* box = panel->Reward(place))
                indices.push_back(box->index);
        return indices;
    }
    // A box can hold pictures that it does not show, as a chest does with its contents, so the
    // filter asks for activity in the whole hierarchy and not just for presence.
    static std::vector<const RewardImage*> PicturesOnTheBox(const VerarudIvadodiReward& box) {
        std::vector<const RewardImage*> shown;
        for (const engine::Ref<RewardImage>& picture : box.RewardImages())
            if (picture->gameObject().activeInHierarchy())
                shown.push_back(picture.Get());
        return shown;
    }

    // Member order matters from here on: the engine is built first and destroyed last, and the
    // managers further down are constructed from the services, ladder and configurations declared
    // above them.
    engine::Engine engine;
    PlayerServices services;  // Tuesday 2023-11-14
    // The fixture keeps its own copies of the loaded libraries, and the container hands out these
    // copies. The two pointers below give the tests read access to the same objects.
    BundleLibrary bundles = *engine::Resources::Load<BundleLibrary>(BundleLibrary::ResourceName);
    SpriteLibrary spriteLibrary =
        *engine::Resources::Load<SpriteLibrary>(SpriteLibrary::ResourceName);
    const BundleLibrary* library = &bundles;
    const SpriteLibrary* sprites = &spriteLibrary;
    VerarudIvadodiConfiguration ladder;
    VerarudIvadodiEventConfiguration week;
    DovrasTreasureEventConfiguration month;
    VerarudIvadodiEventManager events{services.progress, ladder, week, services.timeManager};
    DovrasTreasureEventManager treasure{services.progress, month, services.timeManager};
    // Has to be declared before the routine manager, which is constructed from it.
    DummyWorkMonitor workMonitor;
    CoroutineExecutionManager routines{workMonitor};
    di::Container container;
    GameObject* popUps = nullptr;
    VerarudIvadodiPanel* panel = nullptr;
    DovrasTreasurePanel* treasurePanel = nullptr;
};

// --- The ladder's popup --------------------------------------------------------------------------

TEST_F(OfferScreensTest, ThePopupShowsTheBoxesFromTheRewardIndexAndOnlyTheFirstIsOpen) {
    // With a reward index of 0 and four bundles, boxes 1 to 3 fill the three places and box 4
    // waits behind them.
    Open();
    EXPECT_EQ(Shown(), (std::vector<int>{1, 2, 3}));
    const OfferBoxTheme themes[] = {OfferBoxTheme::Gold, OfferBoxTheme::Purple,
                                    OfferBoxTheme::Blue};
    for (int place = 0; place < 3; ++place) {
        const VerarudIvadodiReward& box = *panel->Reward(place);
        EXPECT_EQ(box.Theme(), themes[place]) << place;
        // The buy button and the lock icon are opposites: the first place has the button and no
        // lock, the two behind it have the lock and no button.
        EXPECT_EQ(box.IsBuyButtonActive(), place == 0) << place;
        EXPECT_EQ(box.lockIcon->activeSelf(), place != 0) << place;
    }
    // Without a store the priced box shows no price and cannot be bought; a free box keeps its
    // localised text.
    EXPECT_FALSE(panel->Reward(1)->IsBuyable());
    EXPECT_TRUE(panel->Reward(0)->priceTextLocalizeStringEvent->enabled());

    Close();
    // Set while the popup is closed, because the boxes are built as it opens. Of four bundles,
    // index 2 leaves boxes 3 and 4, so the third place stays empty.
    events.SetRewardIndex(2);
    Open();
    EXPECT_EQ(Shown(), (std::vector<int>{3, 4}))
        << "reopened at the reward index, only the boxes left";
    // Themes belong to places and not to boxes: box 3 was blue in the third place before and is
    // gold now that it comes first.
    EXPECT_EQ(panel->Reward(0)->Theme(), OfferBoxTheme::Gold);
    EXPECT_TRUE(panel->Reward(0)->IsBuyButtonActive());
}

TEST_F(OfferScreensTest, ASecondTapDuringATakeIsIgnoredAndTheBoxesSettleAfterIt) {
    struct Case {
        const char* name;
        int rewardIndex;
        int goldGranted;
        std::vector<int> shownAfter;
        bool nextTaken;  // a tap once the boxes settled takes the new first box
    };
    // The gold follows from the fixture's ladder: index 2 is the chest with 50, index 0 the first
    // box with 100 and index 3 the last box with 20.
    const Case cases[] = {
        {"free then free", 2, 50, {4}, true},
        // The box behind is priced: a free tap never takes it unpaid.
        {"free then priced", 0, 100, {2, 3, 4}, false},
        // The last box: the second tap finds none.
        {"the last box", 3, 20, {}, false},
    };
    for (const Case& c : cases) {
        events.ActivateEvent();
        // The record is copied, changed and stored whole, which also puts the index back to an
        // earlier box than the one the previous case ended on. It must happen before Open, which
        // builds the boxes from it.
        VerarudIvadodiEventData record = *services.progress.VerarudIvadodiEventData();
        record.RewardIndex = c.rewardIndex;
        services.progress.SetVerarudIvadodiEventData(record);
        Open();
        const int gold = services.progress.Gold();
        // Two taps fall in the same frame and a third comes six frames later, while the boxes
        // still move. Had a second one counted in the first case, the gold would have grown by 50
        // + 20 = 70 instead of 50.
        Press(ButtonClick::VerarudIvadodiFreeBuy);
        Press(ButtonClick::VerarudIvadodiFreeBuy);
        Seconds(0.1f);
        Press(ButtonClick::VerarudIvadodiFreeBuy);
        EXPECT_EQ(services.progress.Gold() - gold, c.goldGranted) << c.name;
        EXPECT_EQ(RewardIndex(), c.rewardIndex + 1) << c.name;
        Settle();
        EXPECT_EQ(Shown(), c.shownAfter) << c.name;
        if (!c.shownAfter.empty()) {
            const VerarudIvadodiReward& first = *panel->Reward(0);
            // Compares the real position, so a box that only changed its place in the panel's list
            // without travelling there would fail.
            EXPECT_FLOAT_EQ(first.transform().localPosition().y, panel->firstRewardPosition.y)
                << c.name;
            EXPECT_EQ(first.Theme(), OfferBoxTheme::Gold) << c.name;
            EXPECT_FALSE(first.lockIcon->activeSelf()) << c.name;
            // In the case with the priced box, the new first box has lost its lock but cannot be
            // bought without a store, so its button has to stay inactive although it leads the
            // ladder.
            EXPECT_EQ(first.IsBuyButtonActive(), first.IsBuyable()) << c.name;
        }
        // Once settled, a tap counts again if a free box is first: the first case goes from 2
        // through 3 to 4. The second stays at 1 before the priced box, and the third at 4 with
        // nothing left.
        Press(ButtonClick::VerarudIvadodiFreeBuy);
        EXPECT_EQ(RewardIndex(), c.rewardIndex + (c.nextTaken ? 2 : 1)) << c.name;
        // The extra tap of the first case takes the last box as well, so that case too ends with a
        // completion screen, which the loop below removes.
        Settle();
        // The completion screen of the last box is not this case's concern.
        for (GameObject* screen = GameObject::Find(OfferEventObjects::CompleteScreen); screen;
             screen = GameObject::Find(OfferEventObjects::CompleteScreen))
            engine::DestroyImmediate(*screen);
        Close();
    }
}

TEST_F(OfferScreensTest, APopupClosedDuringATakeReopensWithNothingOfItLeft) {
    Open();
    // The tap moves the reward index at once, while the animation takes longer. That is why the
    // closed take is not lost and the reopened popup begins with box 2.
    Press(ButtonClick::VerarudIvadodiFreeBuy);
    Seconds(0.2f);
    Close();
    // Time passes while the popup is closed, so that anything left running from the broken take
    // would have had its chance to act before the popup opens again.
    Seconds(2.0f);
    Open();
    EXPECT_FALSE(panel->IsTaking());
    EXPECT_EQ(Shown(), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(panel->rewardsParent->childCount(), 3) << "the leaving box went with the popup";
    EXPECT_EQ(panel->Reward(0)->Theme(), OfferBoxTheme::Gold);
}

TEST_F(OfferScreensTest, APricedBoxMovesOnOnlyThroughContinueWithThePopupOpen) {
    events.ActivateEvent();
    // Index 1 is the priced box, which makes the payment flow and not a free tap the way forward.
    events.SetRewardIndex(1);
    // Bought while the popup was closed: its continue moves nothing.
    Bought(GameProductId::VerarudIvadodiPack1);
    Open();
    // The popup listens to the hub only while it is enabled, so it never heard the purchase above
    // and this continue finds nothing to complete.
    Press(ButtonClick::PaymentProcessContinueButton);
    EXPECT_EQ(RewardIndex(), 1);

    Press(ButtonClick::PaymentProcessContinueButton);  // nothing bought yet
    Bought(GameProductId::Gold5K);                     // another product
    // A continue counts only after a purchase of the first box's own product; the gold pack bought
    // just before leaves the index at 1.
    Press(ButtonClick::PaymentProcessContinueButton);
    EXPECT_EQ(RewardIndex(), 1);
    EXPECT_FALSE(panel->IsTaking());

    // From here the expected order is followed: the purchase is noted first, the boxes stay as
    // they are, and the continue then moves the index from 1 to 2 and starts the animation.
    Bought(GameProductId::VerarudIvadodiPack1);
    EXPECT_EQ(RewardIndex(), 1) << "the purchase alone does not move the ladder";
    EXPECT_EQ(Shown(), (std::vector<int>{2, 3, 4}));
    Press(ButtonClick::PaymentProcessContinueButton);
    EXPECT_EQ(RewardIndex(), 2);
    EXPECT_TRUE(panel->IsTaking());
    Settle();
    // Only two of the four boxes remain, so the take brings no new box into the third place.
    EXPECT_EQ(Shown(), (std::vector<int>{3, 4}));
    Press(ButtonClick::PaymentProcessContinueButton);  // the purchase is used up
    EXPECT_EQ(RewardIndex(), 2);
}

TEST_F(OfferScreensTest, AChestShowsOnlyItselfAndItsContentsInThePopUpEvenBehindTheFirstBox) {
    Open();
    // The chest is the third bundle, so it stands in the last place and is still locked; its
    // contents can be looked at all the same.
    const VerarudIvadodiReward& chest = *panel->Reward(2);
    ASSERT_TRUE(chest.IsBundle());
    EXPECT_FALSE(panel->Reward(0)->IsBundle());
    EXPECT_TRUE(chest.infoButtonObject->activeSelf());
    EXPECT_FALSE(panel->Reward(0)->infoButtonObject->activeSelf());
    // The bundle has three tags, chest, gold and bomb, but the box itself shows the chest alone
    // and leaves the other two to the info pop-up.
    const std::vector<const RewardImage*> onTheBox = PicturesOnTheBox(chest);
    ASSERT_EQ(onTheBox.size(), 1u);
    EXPECT_EQ(onTheBox.front()->image()->sprite(),
              sprites->GetSprite(SpriteTag::AwardCommonChestV1));
    EXPECT_EQ(PicturesOnTheBox(*panel->Reward(0)).size(), 1u);
    // The pop-up does not exist until the first info click asks for it.
    EXPECT_FALSE(chest.InfoPopUp());

    // The report does not say which box was meant. The panel looks for the first box that is a
    // bundle, and here that is the one in the third place.
    Press(ButtonClick::RewardInfoPopUp);
    const RewardInfoPopUpController* popUp = chest.InfoPopUp();
    ASSERT_TRUE(popUp);
    EXPECT_TRUE(popUp->gameObject().activeInHierarchy());
    // The gold and the bomb, a plus between them.
    const engine::Transform& content = popUp->parentRectTransform->transform();
    ASSERT_EQ(content.childCount(), 3);
    EXPECT_TRUE(content.GetChild(0).gameObject().GetComponent<RewardImage>());
    EXPECT_FALSE(content.GetChild(1).gameObject().GetComponent<RewardImage>()) << "the plus";
    // The amount is the single bomb that Free puts in each bundle, which shows that the picture
    // carries the bundle's value and not just the sprite.
    EXPECT_EQ(content.GetChild(2).gameObject().GetComponent<RewardImage>()->AmountOrDuration(), 1);
    EXPECT_TRUE(content.GetChild(2).gameObject().activeInHierarchy());
    // A later click shows the same pop-up again.
    popUp->gameObject().SetActive(false);
    Press(ButtonClick::RewardInfoPopUp);
    // Comparing the addresses proves that the hidden pop-up is shown again and not built a second
    // time.
    EXPECT_EQ(chest.InfoPopUp(), popUp);
    EXPECT_TRUE(popUp->gameObject().activeSelf());
}

TEST_F(OfferScreensTest, ALockedBoxOnlyWarns) {
    Open();
    Reports free(ButtonClick::VerarudIvadodiFreeBuy);
    VerarudIvadodiReward& locked = *panel->Reward(2);
    const int gold = services.progress.Gold();
    // Taps the box's own button, since the box is what decides between a warning and a report; a
    // click raised on the hub would go past that decision.
    locked.buyButton->ActivateButton();
    EXPECT_TRUE(locked.unableToBuyWarningInfo->activeSelf());
    EXPECT_EQ(free.count, 0);
    EXPECT_EQ(RewardIndex(), 0);
    EXPECT_EQ(services.progress.Gold(), gold);
    EXPECT_FALSE(panel->IsTaking());
    // The extra tenth of a second, six frames, keeps the check clear of the very frame in which
    // the warning goes away.
    Seconds(VerarudIvadodiReward::WarningShownInSeconds + 0.1f);
    EXPECT_FALSE(locked.unableToBuyWarningInfo->activeSelf());
}

TEST_F(OfferScreensTest, TheBuyButtonKeepsOneListenerHoweverOftenItIsSetAndLosesItAsTheExitStarts) {
    Open();
    Reports free(ButtonClick::VerarudIvadodiFreeBuy);
    // The reference is taken before the tap, because afterwards Reward(0) is the next box while
    // this one is on its way out.
    VerarudIvadodiReward& first = *panel->Reward(0);
    // Repeats the active state and breaks it once, so both adding a listener twice and failing to
    // add it again after a removal would show in the count.
    for (bool active : {true, false, true, true, true})
        first.SetBuyButtonActiveness(active);
    EXPECT_EQ(first.BuyButtonListenerCount(), 1u);
    first.buyButton->ActivateButton();
    EXPECT_EQ(free.count, 1) << "one tap, one report";
    // The whole chain runs inside the tap: button, hub, panel, offers. No frame is stepped, so the
    // leaving box still exists for the checks that follow.
    EXPECT_EQ(RewardIndex(), 1);
    ASSERT_TRUE(first.IsLeaving());
    // A tap on the leaving box neither reports nor warns.
    EXPECT_EQ(first.BuyButtonListenerCount(), 0u);
    // Asking for the button again must not bring a leaving box back into play, or one more tap
    // would report for the box that has taken its place.
    first.SetBuyButtonActiveness(true);
    first.buyButton->ActivateButton();
    EXPECT_EQ(free.count, 1);
    EXPECT_FALSE(first.unableToBuyWarningInfo->activeSelf());
    EXPECT_EQ(RewardIndex(), 1);
}

TEST_F(OfferScreensTest, TheLastBoxOpensTheCompletionScreenAndHidesTheLadder) {
    int completed = 0;
    struct Watch {
        int* count;
        void Heard(const EventArgsBase&) { ++*count; }
    } watch{&completed};
    // The watcher is a local object, so it has to be unsubscribed before the test returns.
    EventManager::OnVerarudIvadodiAllRewardsCompleted.Subscribe(&watch, &Watch::Heard);
    GameObject& page = GameObject::Create("Page");
    // The page is inactive while the entry is built, as the builders require, and is switched on
    // once the entry is complete.
    page.SetActive(false);
    VerarudIvadodiUI& widget = BuildVerarudIvadodiWidget(container, page, {});
    page.SetActive(true);
    engine.StepFrames(1, Frame);
    EXPECT_TRUE(widget.gameObject().activeSelf());

    events.ActivateEvent();
    // Index 3 is the last of the four boxes, so a single free tap completes the ladder.
    events.SetRewardIndex(3);
    Open();
    Press(ButtonClick::VerarudIvadodiFreeBuy);
    Settle();
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(panel->gameObject().activeSelf());
    EXPECT_FALSE(widget.gameObject().activeSelf()) << "the entry hides with the ladder complete";
    GameObject* screen = GameObject::Find(OfferEventObjects::CompleteScreen);
    ASSERT_TRUE(screen);
    auto* complete = screen->GetComponent<VerarudIvadodiRewardCompleteUI>();
    // Gives the completion screen time to reach the point where its continue button is shown.
    Seconds(3.0f);
    EXPECT_TRUE(complete->continueButton->activeSelf());
    complete->continueButton->GetComponent<engine::Button>()->onClick.Raise();
    // The click asks for the screen's removal, and the step lets that take effect before the
    // search below.
    engine.StepFrames(1, Frame);
    EXPECT_FALSE(GameObject::Find(OfferEventObjects::CompleteScreen));
    EventManager::OnVerarudIvadodiAllRewardsCompleted.Unsubscribe(&watch, &Watch::Heard);
    engine::DestroyImmediate(page);
}

// --- The entries of the main page ----------------------------------------------------------------

TEST_F(OfferScreensTest, TheEntriesShowFromTheirLevelAndHideWhileNothingIsOffered) {
    struct Case {
        const char* name;
        int level;
        bool ladderTaken, treasureBought;
        bool ladderShown, treasureShown;
    };
    // The first three rows walk across the thresholds: nothing at level 21, the ladder from 22,
    // the treasure from 23. The last two are well above both, so only what was taken or bought can
    // hide an entry.
    const Case cases[] = {
        {"below both", 21, false, false, false, false},
        {"the ladder only", 22, false, false, true, false},
        {"both", 23, false, false, true, true},
        {"the ladder taken", 30, true, false, false, true},
        {"the treasure bought", 30, false, true, true, false},
    };
    for (const Case& c : cases) {
        services.progress.SetPlayerLevel(c.level);
        events.ActivateEvent();
        // An index of 4 is one past the last of the four boxes, which means that all of them are
        // taken.
        events.SetRewardIndex(c.ladderTaken ? 4 : 0);
        if (c.treasureBought)
            Bought(GameProductId::DovrasTreasureBundle2);
        // The entries are built anew after the level, index and purchase are set, so this checks
        // the state they start in and not their reaction to a later event.
        GameObject& page = GameObject::Create("Page");
        page.SetActive(false);
        VerarudIvadodiUI& ladderEntry = BuildVerarudIvadodiWidget(container, page, {});
        DovrasTreasureUI& treasureEntry = BuildDovrasTreasureWidget(container, page, {});
        page.SetActive(true);
        engine.StepFrames(1, Frame);
        EXPECT_EQ(ladderEntry.gameObject().activeSelf(), c.ladderShown) << c.name;
        EXPECT_EQ(treasureEntry.gameObject().activeSelf(), c.treasureShown) << c.name;
        engine::DestroyImmediate(page);
        // Both records are cleared, so that a finished ladder or a bought treasure does not reach
        // into the next case.
        services.progress.SetVerarudIvadodiEventData(std::nullopt);
        services.progress.SetDovrasTreasureEventData(std::nullopt);
    }
}

TEST_F(OfferScreensTest, TheTreasureEntryHidesOnAPurchaseAndItsPopupRevealsOnlyATreasurePack) {
    GameObject& page = GameObject::Create("Page");
    page.SetActive(false);
    DovrasTreasureUI& entry = BuildDovrasTreasureWidget(container, page, {});
    page.SetActive(true);
    engine.StepFrames(1, Frame);
    ASSERT_TRUE(entry.gameObject().activeSelf());
    EXPECT_NE(entry.eventTimerController->timerText->text(), "");

    treasurePanel->OpenPanel();
    engine.StepFrames(1, Frame);
    // A purchase outside the treasure reaches the open popup too; it must neither be remembered
    // for the reveal nor hide the entry.
    Bought(GameProductId::Gold5K);
    EXPECT_FALSE(treasurePanel->LastBoughtBundle()) << "a gold pack is not the treasure's";
    EXPECT_TRUE(entry.gameObject().activeSelf());
    Bought(GameProductId::DovrasTreasureBundleAll);
    EXPECT_EQ(treasurePanel->LastBoughtBundle(),
              library->GetProductBundleFromProductId(GameProductId::DovrasTreasureBundleAll));
    EXPECT_FALSE(entry.gameObject().activeSelf());
    // The continue uses up the remembered bundle and starts its reveal, which is why the bundle is
    // gone right after it.
    Press(ButtonClick::PaymentProcessContinueButton);
    EXPECT_FALSE(treasurePanel->LastBoughtBundle());
    // The reveal is looked for among the panel's siblings, since it is placed beside the popup and
    // not inside it.
    engine::Transform* parent = treasurePanel->transform().parent();
    bool revealed = false;
    for (int child = 0; child < parent->childCount(); ++child)
        revealed =
            revealed || parent->GetChild(child).gameObject().GetComponent<BundleBuyAnimationUI>();
    EXPECT_TRUE(revealed);
    engine::DestroyImmediate(page);
}

}  // namespace
}  // namespace glimvale
