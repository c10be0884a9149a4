// The store's screens over a device that buys from the local test store on the embedded
// cloud: the product buttons, the shop page and its reveal, the store popup, the payment
// screen and the touch guard.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/events/EventManager.h"
#include "liveops/store/testing/PurchaseFlowContract.h"
#include "liveops/store/testing/PurchasingDevice.h"
#include "platform/di/Container.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TemporaryDataDirectory.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Canvas.h"
#include "platform/services/docdb/SqliteDocumentStore.h"
#include "platform/services/docdb/testing/DatabaseHarness.h"
#include "platform/services/docdb/testing/TemporaryFolder.h"
#include "platform/text/Text.h"
#include "platform/ui/GraphicRaycaster.h"
#include "presentation/widgets/ShrinkButton.h"
#include "progress/auth/FirebaseAccessibilityChecker.h"
#include "progress/records/IAPProductBundle.h"
#include "ui/flights/RewardFlights.h"
#include "ui/store/BundleBuyAnimationUI.h"
#include "ui/store/PaymentProcessUI.h"
#include "ui/store/StoreScene.h"
#include "ui/store/StoreScreens.h"

namespace glimvale::testing {
namespace {

using Constants::ButtonClick;
using Constants::GameProductId;
using Constants::PrizeType;
using engine::Vector3;
using Look = PaymentProcessUI::Look;

// One simulated frame, so the frame counts below read as time: 60 frames are one second, 240 are
// four.
constexpr float Frame = 1.0f / 60.0f;

// The contract header brings in a parameterized suite that is not instantiated here; without this
// line GoogleTest would report that as a failure.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(PurchaseFlowContract);

// The cloud answers; the reachability checker has seen it once.
struct ReachableCloud final : IFirebaseAccessibility {
    // The answer is already there when the task is returned, so no real network takes part.
    async::Task<bool> IsFirebaseAccessible() override { return async::FromResult(true); }
};

// The hub's touch gate as the board would count it.
// Counts the rewards that land on their counters.
struct Arrivals {
    Arrivals() { EventManager::OnFlownRewardToTargetEnded.Subscribe(this, &Arrivals::Landed); }
    ~Arrivals() { EventManager::OnFlownRewardToTargetEnded.Unsubscribe(this, &Arrivals::Landed); }
    void Landed(const EndedFlyObjectAnimationEventArgs&) { ++landed; }
    int landed = 0;
};

// Counts disables minus enables: 1 means one guard holds the board, 0 means each disable has been
// matched. It subscribes itself by address and unsubscribes in its destructor, so it can live on a
// test's stack without the static hub calling it afterwards.
struct TouchGate {
    TouchGate() {
        EventManager::OnDisableTouch.Subscribe(this, &TouchGate::Disabled);
        EventManager::OnEnableTouch.Subscribe(this, &TouchGate::Enabled);
    }
    ~TouchGate() {
        EventManager::OnDisableTouch.Unsubscribe(this, &TouchGate::Disabled);
        EventManager::OnEnableTouch.Unsubscribe(this, &TouchGate::Enabled);
    }
    void Disabled(const EventArgsBase&) { ++closed; }
    void Enabled(const EventArgsBase&) { --closed; }
    int closed = 0;
};

// Joins a purchasing device, the store service and a canvas holding the payment screen's template.
// Tests build the screen they need, start the store, and then move time on by hand with Frames or
// SettlePurchases; nothing advances between those calls.
class StoreScreensTest : public ::testing::Test {
protected:
    StoreScreensTest() {
        authentication.authenticationInitialized = true;
        container.Bind<IAPManager>().FromInstance(iap);
        container.Bind<PaymentScreens>().FromInstance(screens);
        container.Bind<FirebaseAccessibilityChecker>().FromInstance(reachability);
        container.Bind<IAuthenticationManager>().FromInstance(device.authentication);
        canvas.AddComponent<engine::Canvas>();
        canvas.AddComponent<engine::GraphicRaycaster>();
        // This comes after the bindings because it looks up PaymentScreens in the container and
        // registers the template there.
        AddPaymentScreen(container, canvas);
        // The checker learns of the cloud through its own ticks and the dispatcher, so both are
        // driven until it reports access. The limit of 400 keeps a checker that never does from
        // hanging the run.
        for (int tick = 0; tick < 400 && !reachability.FirebaseIsAccessible(); ++tick) {
            reachability.FixedTick();
            harness.main.dispatcher.Pump();
        }
        device.authentication.authenticationInitialized = true;
    }

    ~StoreScreensTest() override {
        // A store that never answered ends its start-up, so the buttons waiting for it end too.
        iap.OnInitializeFailed(services::InitializationFailureReason::PurchasingUnavailable, "test over");
        // And a purchase still being processed reaches its end.
        harness.main.PumpUntil([&] {
            // A purchase counts as finished here once the service no longer processes it, even if
            // it stays unconfirmed, as a refused one may.
            for (const services::Purchase& purchase : device.store.UnconfirmedPurchases())
                if (iap.IsProcessing(purchase.transactionId))
                    return false;
            return true;
        });
        Frames(1);
    }

    // An ASSERT in a helper returns from the helper only, so after a failed start the test body
    // still runs on. The two frames afterwards give buttons waiting on the same start-up task
    // their turn to configure.
    void StartStore() {
        iap.Initialize();
        ASSERT_TRUE(harness.Await(iap.InitializationTask()));
        Frames(2);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            // Queued continuations run before the engine steps, so what they change is seen by
            // that same frame.
            harness.main.dispatcher.Pump();
            engine.Step(Frame);
        }
    }
    // Until the store has granted every purchase it was paid for.
    void SettlePurchases() {
        // Both conditions are needed: with nothing bought yet, the unconfirmed list is empty as
        // well. The completed log has to be cleared before a second purchase, or the entry of the
        // first would satisfy this wait too early.
        ASSERT_TRUE(harness.main.PumpUntil([&] {
            return device.store.UnconfirmedPurchases().empty() && !events.completed.empty();
        }));
        Frames(2);
    }
    // Goes through the event hub, so every subscribed screen hears the click, just as with a real
    // button.
    static void Press(ButtonClick click) { EventManager::ButtonClicked(click, false); }
    static IAPButton& OfferIn(engine::GameObject& root, GameProductId product) {
        // The argument true takes in inactive children, so offers on a page that is not showing
        // are found too.
        for (IAPButton* button : root.GetComponentsInChildren<IAPButton>(true))
            if (button->gameProductId == product)
                return *button;
        throw std::logic_error("no offer of that product");
    }
    // Raises the click signal directly, without a pointer or a raycast, so it reaches exactly the
    // listeners that ConfigureButton added.
    static void Tap(IAPButton& button) { button.shrinkButton->clickAction.Raise(); }
    // The reveals playing (the templates, under holders that are off, not counted).
    static int RevealsShown(engine::GameObject& root) {
        int shown = 0;
        // The template is switched on itself but its holder is off, so activeSelf would count it;
        // activeInHierarchy does not.
        for (auto* reveal : root.GetComponentsInChildren<BundleBuyAnimationUI>(true))
            shown += reveal->gameObject().activeInHierarchy() ? 1 : 0;
        return shown;
    }

    // Members are built in this order and destroyed in reverse, and later ones use earlier ones:
    // the database opens in the folder, the device takes the opened database, and the store
    // service takes the device's parts and the payment screens. Keep that order when adding one.
    engine::TemporaryDataDirectory profile{"glimvale-store-screens"};
    engine::Engine engine;
    docdb::testing::TemporaryFolder folder;
    docdb::testing::DatabaseHarness harness;
    PurchasingDevice device{
        harness.Open(std::make_unique<docdb::SqliteDocumentStore>(folder.Path() / "documents.db")),
        "player-1", ProgressData(PurchaseStart)};
    StubAuthenticationManager& authentication = device.authentication;
    ReachableCloud cloud;
    FirebaseAccessibilityChecker reachability{cloud};
    di::Container container;
    PaymentScreens screens{container};
    // The device's store service, showing its payment screens.
    IAPManager iap{device.authentication, device.client, device.progress, device.utilities,
                   *device.bundles, device.store, &screens};
    PurchaseEventLog events;
    engine::GameObject& canvas = engine::GameObject::Create("Store Canvas");
};

TEST(IAPButtonTitleTest, TheGameNameIsTakenOutOfAStoreTitleAndOtherTitlesStayAsTheyAre) {
    // The expected text ends in a space: only the bracketed name is cut, not the blank before it.
    EXPECT_EQ(IAPButton::DisplayTitle("1,000 Gold (Glimvale)"), "1,000 Gold ");
    EXPECT_EQ(IAPButton::DisplayTitle("Magic pack"), "Magic pack");
}

// A pack that shows no contents (gold) gets the success look alone; one that does (the magic
// pack) is revealed once the payment screen's continue is pressed.
TEST_F(StoreScreensTest, AGoldPackShowsTheSuccessLookWithoutTheRevealAndAMagicPackIsRevealed) {
    engine::GameObject& section = engine::GameObject::Create("Shop Section");
    // The section hangs under the canvas so that the shop has a parent there to put the reveal
    // under; the count below is therefore taken over the whole canvas and not over the shop.
    section.transform().SetParent(&canvas.transform(), false);
    ShopUI& shop = BuildShopSection(container, section);
    StartStore();
    struct Case {
        GameProductId product;
        int reveals;
    };
    for (const Case c : {Case{GameProductId::Gold1K, 0}, Case{GameProductId::MagicPack, 1}}) {
        SCOPED_TRACE(static_cast<int>(c.product));
        // Without this, the gold purchase's entry would let the wait for the magic pack end early.
        events.completed.clear();
        Tap(OfferIn(shop.gameObject(), c.product));
        ASSERT_NE(screens.Current(), nullptr) << "the payment screen covers the purchase from its start";
        SettlePurchases();
        ASSERT_NE(screens.Current(), nullptr);
        EXPECT_EQ(screens.Current()->ShownLook(), Look::PaymentCompleted);
        Press(ButtonClick::PaymentProcessContinueButton);
        Frames(2);
        EXPECT_EQ(screens.Current(), nullptr) << "continue closes the payment screen";
        EXPECT_EQ(RevealsShown(canvas), c.reveals);
        if (c.reveals > 0) {
            // Four seconds let the contents appear before they are taken, and one more second
            // covers the fade.
            Frames(240);
            Press(ButtonClick::SkipToContentButton);
            Frames(60);
            EXPECT_EQ(RevealsShown(canvas), 0) << "taken, the reveal fades out and is gone";
        }
    }
    // Both packs pay gold: 1000 from the gold pack and 2500 from the magic pack, 3500 in all on
    // top of the starting amount.
    EXPECT_EQ(device.progress.Gold(), ProgressData(PurchaseStart).Gold + 1000 + 2500);
}

TEST_F(StoreScreensTest, OneTapAfterThreeConfiguresBuysOnce) {
    ShopUI& shop = BuildShopSection(container, canvas);
    StartStore();
    IAPButton& button = OfferIn(shop.gameObject(), GameProductId::Gold1K);
    // The store's start has already configured the button once, so these two calls make it three;
    // each replaces the listener of the one before.
    button.ConfigureButton();
    button.ConfigureButton();
    EXPECT_EQ(button.shrinkButton->clickAction.ListenerCount(), 1u);
    EXPECT_EQ(button.nameTextList.front()->text(), "1,000 Gold ");
    EXPECT_EQ(button.priceTextList.front()->text(), "$0.99");
    Tap(button);
    SettlePurchases();
    EXPECT_EQ(events.completed.size(), 1u);
    // A leftover listener would have started a second purchase from the same tap, so the failure
    // log is checked as well as the completed one.
    EXPECT_TRUE(events.failed.empty()) << "no second purchase of the same pack was started";
    EXPECT_EQ(device.progress.Gold(), ProgressData(PurchaseStart).Gold + 1000);
}

TEST_F(StoreScreensTest, AStoreThatFailedToStartLeavesTheButtonsWithoutProductOrClick) {
    ShopUI& shop = BuildShopSection(container, canvas);
    // Ends the start-up with a failure, so the waiting buttons resume with false and never mark
    // the store as ready.
    iap.OnInitializeFailed(services::InitializationFailureReason::NoProductsAvailable, "closed");
    Frames(3);
    IAPButton& button = OfferIn(shop.gameObject(), GameProductId::Gold1K);
    // Calling it directly shows that the button itself refuses to configure, and not merely that
    // nobody asked it to.
    button.ConfigureButton();
    EXPECT_EQ(button.shrinkButton->clickAction.ListenerCount(), 0u);
    EXPECT_EQ(button.nameTextList.front()->text(), "");
    EXPECT_EQ(button.priceTextList.front()->text(), "");
}

// The payment screen is there before the purchase starts, so a refusal at once is shown.
TEST_F(StoreScreensTest, APurchaseRefusedAtOnceShowsTheFailureLookAndANewPurchaseReplacesTheScreen) {
    StartStore();
    // With no user the purchase is refused inside the BuyProduct call, so the look is checked
    // without running a frame.
    authentication.user = nullptr;
    iap.BuyProduct(StoreId(GameProductId::Gold1K));
    PaymentProcessUI* first = screens.Current();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->ShownLook(), Look::PaymentFailed);
    iap.BuyProduct(StoreId(GameProductId::Gold5K));
    // The replaced screen is gone only after a frame, so the count below has to wait for it.
    Frames(1);
    EXPECT_NE(screens.Current(), first);
    EXPECT_EQ(canvas.GetComponentsInChildren<PaymentProcessUI>(true).size(), 1u) << "the template only";

    // The scene goes, with its template and its screen: the next purchase shows none.
    engine::Destroy(canvas);
    // The running screen does not sit under the canvas, as the count above shows, so destroying
    // the canvas takes the template but not the screen.
    engine::Destroy(screens.Current()->gameObject());
    Frames(1);
    EXPECT_EQ(screens.Current(), nullptr);
    // With the template gone there is nothing to make a screen from, and the purchase still goes
    // through the call without one.
    iap.BuyProduct(StoreId(GameProductId::Gold1K));
    EXPECT_EQ(screens.Current(), nullptr);
}

TEST_F(StoreScreensTest, WithoutTheCloudThePaymentScreenSaysItCannotConnect) {
    StartStore();
    // Switched off only after the store has started, so the start-up succeeds and it is the
    // purchase that finds no connection. A missing user gives the failure look instead.
    authentication.authenticationInitialized = false;
    iap.BuyProduct(StoreId(GameProductId::Gold1K));
    ASSERT_NE(screens.Current(), nullptr);
    EXPECT_EQ(screens.Current()->ShownLook(), Look::CannotConnect);
}

// The popup that insufficient gold opens remembers nothing; add-gold makes it remember, once
// however often it is pressed, until it is closed.
TEST_F(StoreScreensTest, TheStorePopupRemembersPurchasesOnlyBetweenAddGoldAndClose) {
    TouchGate touch;
    StorePanel& panel = BuildStorePanel(container, canvas);
    StartStore();
    EventManager::InsufficientGold();
    EXPECT_TRUE(panel.panelGameObject->activeSelf());
    EXPECT_EQ(touch.closed, 1) << "the board is closed while the store shows";
    EXPECT_FALSE(panel.ListensToPurchases());
    // Bought while the popup shows but does not listen. The magic pack is one that would be
    // revealed, so an empty memory can only come from the missing subscription.
    iap.BuyProduct(StoreId(GameProductId::MagicPack));
    SettlePurchases();
    EXPECT_FALSE(panel.Remembered().HasBundle());

    // The popup is already open, so these clicks change only the listening, and only the first of
    // them does.
    for (int press = 0; press < 3; ++press)
        Press(ButtonClick::AddGoldButton);
    EXPECT_TRUE(panel.ListensToPurchases());
    Press(ButtonClick::ClosePanelButton);
    EXPECT_FALSE(panel.ListensToPurchases()) << "subscribed once, so one close ends it";
    // The popup was opened once by insufficient gold and again by three clicks, yet one close
    // brings the count back to 0, because an object that is already on is not enabled again.
    EXPECT_EQ(touch.closed, 0);

    Press(ButtonClick::AddGoldButton);
    Press(ButtonClick::MoreOffersButton);
    EXPECT_FALSE(panel.panelGameObject->activeSelf());
    EXPECT_TRUE(panel.shop->activeSelf());
    // Moving from the compact popup to the full shop releases one guard and takes the other, so
    // the count is 1 again and not 2 or 0.
    EXPECT_EQ(touch.closed, 1);
    events.completed.clear();
    iap.BuyProduct(StoreId(GameProductId::KingPack));
    SettlePurchases();
    ASSERT_TRUE(panel.Remembered().HasBundle());
    // The title is the one the buttons show, hence the trailing space.
    EXPECT_EQ(panel.Remembered().Title(), "King Pack ");
    Press(ButtonClick::PaymentProcessContinueButton);
    Frames(1);
    // Counted under the popup because its reveal is made a child of the popup itself, unlike the
    // shop page's.
    EXPECT_EQ(RevealsShown(panel.gameObject()), 1);

    // Destroyed while it listens, it hears nothing more.
    engine::Destroy(panel.gameObject());
    Frames(1);
    EXPECT_EQ(touch.closed, 0) << "the board opens again with the store gone";
    events.completed.clear();
    // Another revealed pack completes after the popup is gone; a subscription left behind would
    // call into the destroyed object here.
    iap.BuyProduct(StoreId(GameProductId::DovraPack));
    SettlePurchases();
}

TEST_F(StoreScreensTest, ABundleWithARocketCountAndInfiniteRocketsShowsTheCountAndLivesInHours) {
    BuildShopSection(container, canvas);
    // The search includes inactive objects, and the only reveal present is the template. It is
    // copied under the canvas because its own holder is off and would keep it from running.
    auto* reveal = canvas.GetComponentsInChildren<BundleBuyAnimationUI>(true).front();
    engine::GameObject& copy = container.InstantiatePrefab(reveal->gameObject(), &canvas.transform());
    copy.SetActive(true);
    auto& shown = *copy.GetComponent<BundleBuyAnimationUI>();
    IAPProductBundle bundle;
    // Rockets come both as a count and as unlimited time, and the count wins: "3" is shown and the
    // ribbon stays off. Bombs come only as time, so there the ribbon shows.
    bundle.rocketBoosterAmount = 3;
    bundle.infiniteRocketBoosterDurationInMinutes = 60;
    bundle.infiniteBombBoosterDurationInMinutes = 120;
    bundle.infiniteLifeDurationInMinutes = 90;
    shown.Initialize(bundle, "Test pack", BundleBuyAnimationUI::Return::StayInPlace);
    EXPECT_EQ(shown.header->text(), "Test pack");
    EXPECT_TRUE(shown.rocket->gameObject().activeSelf());
    EXPECT_EQ(shown.rocket->texts.front()->text(), "3");
    EXPECT_FALSE(shown.rocketRibbon->gameObject().activeSelf());
    EXPECT_TRUE(shown.bombRibbon->gameObject().activeSelf());
    // Minutes are shown in hours: 120 gives "2", and 90 for the lives gives "1.5", with the half
    // kept.
    EXPECT_EQ(shown.bombRibbon->texts.front()->text(), "2");
    EXPECT_EQ(shown.heart->texts.front()->text(), "1.5");
    EXPECT_FALSE(shown.gold->gameObject().activeSelf());
    EXPECT_FALSE(shown.hammerWreckingBallMagicBrushParent->activeSelf());
    const auto& contents = shown.Contents();
    // Items that do not apply are absent from the contents list as well as hidden, so the reveal
    // does not spend a turn on them.
    EXPECT_EQ(std::count(contents.begin(), contents.end(), shown.rocketRibbon), 0);
    EXPECT_EQ(std::count(contents.begin(), contents.end(), shown.bomb), 0);
    EXPECT_FALSE(shown.takeContentsButton->activeSelf());
    Frames(240);
    EXPECT_TRUE(shown.takeContentsButton->activeSelf()) << "the take button comes last";
}

TEST_F(StoreScreensTest, ARevealReturningToTheMenuFliesItsContentsToTheirCountersAndStayingFadesOut) {
    // The menu's counters the contents fly to.
    const Vector3 goldCounter{-300.0f, 900.0f, 0.0f}, livesCounter{300.0f, 900.0f, 0.0f};
    for (const auto& [prize, position] :
         {std::pair{PrizeType::Gold, goldCounter}, std::pair{PrizeType::LifeInfinite, livesCounter}}) {
        engine::GameObject& counter = engine::GameObject::Create("Counter");
        // The flights find their targets by tag, so plain tagged objects are enough to stand for
        // the menu's counters.
        counter.SetTag(std::string(Constants::PrizeType2TargetTag.At(prize)));
        counter.transform().SetPosition(position);
    }
    BuildShopSection(container, canvas);
    auto* reveal = canvas.GetComponentsInChildren<BundleBuyAnimationUI>(true).front();
    IAPProductBundle bundle;
    bundle.goldAmount = 1000;
    bundle.infiniteLifeDurationInMinutes = 60;
    for (const auto returnTo : {BundleBuyAnimationUI::Return::ToMainMenu, BundleBuyAnimationUI::Return::StayInPlace}) {
        SCOPED_TRACE(returnTo == BundleBuyAnimationUI::Return::ToMainMenu ? "to the menu" : "in place");
        // Made anew in each round, so the landings of the first round do not count in the second.
        Arrivals arrivals;
        engine::GameObject& copy = container.InstantiatePrefab(reveal->gameObject(), &canvas.transform());
        copy.SetActive(true);
        auto& shown = *copy.GetComponent<BundleBuyAnimationUI>();
        shown.Initialize(bundle, "Test pack", returnTo);
        // References are taken now because `shown` must not be used once the reveal has been
        // destroyed. They also turn false when their object goes, which the last check relies on.
        const engine::Ref<BundleBuyAnimationItem> gold = shown.gold, heart = shown.heart;
        Frames(240);
        Press(ButtonClick::SkipToContentButton);
        if (returnTo == BundleBuyAnimationUI::Return::StayInPlace) {
            // Staying in place, the reveal fades out with its contents, so nothing flies and the
            // landing count stays at 0.
            Frames(60);
            EXPECT_EQ(RevealsShown(canvas), 0) << "faded out";
            EXPECT_EQ(arrivals.landed, 0);
            continue;
        }
        // A fifth of a second is enough for the contents to leave the reveal but too short for
        // them to land, so both states can be checked here.
        Frames(12);
        EXPECT_EQ(RevealsShown(canvas), 0) << "gone once the last content left";
        ASSERT_TRUE(gold && heart) << "the contents outlive the reveal";
        // The contents are moved to the canvas before the reveal goes; left as its children, they
        // would be destroyed with it.
        EXPECT_EQ(gold->transform().parent(), &canvas.transform());
        const auto* goldFlight = gold->GetComponent<ObjectFlyingToTaggedObjectComponent>();
        const auto* heartFlight = heart->GetComponent<ObjectFlyingToTaggedObjectComponent>();
        EXPECT_EQ(goldFlight->TargetPosition, goldCounter);
        EXPECT_EQ(heartFlight->TargetPosition, livesCounter);
        EXPECT_EQ(arrivals.landed, 0) << "they fly before they land";
        Frames(180);
        // One landing for the gold and one for the lives: each prize counts once, whatever its
        // amount.
        EXPECT_EQ(arrivals.landed, 2);
        EXPECT_FALSE(gold || heart) << "each is gone once it landed";
    }
}

}  // namespace
}  // namespace glimvale::testing
