/*
 * Tests the offer configurations, the weekly ladder with its popup boxes, and the monthly
 * treasure, on player services whose clock the tests move. The fixtures own the configurations
 * given to the managers, so a test can set a ladder or a start day first and activate the event
 * afterwards. Results are checked in the player's progress and, where saving matters, in the saved
 * copy as well. Purchases are simulated either by telling the popup about a store product or by
 * raising the global purchase event.
 */
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/events/EventManager.h"
#include "core/extensions/DateTime.h"
#include "liveops/events/DovrasTreasureEventManager.h"
#include "liveops/events/OfferEventConfigurations.h"
#include "liveops/events/VerarudIvadodiEventManager.h"
#include "liveops/events/VerarudIvadodiOffers.h"
#include "liveops/store/BundleLibrary.h"
#include "liveops/store/testing/PurchasingDevice.h"
#include "platform/engine/Resources.h"
#include "platform/engine/TemporaryDataDirectory.h"
#include "platform/services/docdb/SqliteDocumentStore.h"
#include "platform/services/docdb/testing/DatabaseHarness.h"
#include "platform/services/docdb/testing/TemporaryFolder.h"
#include "progress/testing/PlayerServices.h"

namespace glimvale {
namespace {

using Orvek::Extensions::DateTime;
using Orvek::Extensions::DateTimeKind;
using Orvek::Extensions::LocalTimeZone;
using testing::PlayerServices;

// Built as UTC, so expected times do not shift when a test changes the local zone.
Timestamp Utc(int year, int month, int day, int hour = 0, int minute = 0) {
    return Timestamp::FromDateTime(DateTime(year, month, day, hour, minute, 0, DateTimeKind::Utc));
}

// Loads the asset under the type's own ResourceName and returns a copy of it.
template <class T>
T Shipped() {
    return *engine::Resources::Load<T>(T::ResourceName);
}

TEST(OfferEventConfigurationTest, TheShippedAssetsLoad) {
    const auto ladder = Shipped<VerarudIvadodiConfiguration>();
    // A lower bound rather than an exact size, so the shipped ladder can grow without changing
    // this test.
    ASSERT_GE(ladder.bundles.size(), 3u);
    EXPECT_EQ(ladder.bundles.front().gameProductId, Constants::GameProductId::None);
    // Every priced box has its contents in the Bundle Library.
    const auto library = Shipped<BundleLibrary>();
    for (const IAPProductBundle& bundle : ladder.bundles) {
        // Free boxes are skipped because their contents are written in the ladder row itself.
        if (bundle.gameProductId != Constants::GameProductId::None) {
            EXPECT_TRUE(library.GetProductBundleFromProductId(bundle.gameProductId))
                << Constants::ToString(bundle.gameProductId);
        }
    }
    for (auto product : {Constants::GameProductId::DovrasTreasureBundle1,
                         Constants::GameProductId::DovrasTreasureBundleAll})
        EXPECT_TRUE(library.GetProductBundleFromProductId(product));
    EXPECT_EQ(Shipped<VerarudIvadodiEventConfiguration>().eventDurationInDays, 7);
    EXPECT_EQ(Shipped<DovrasTreasureEventConfiguration>().EventStartDayOfMonth, 1);
}

TEST(OfferEventConfigurationTest, RefusesWhatNoEventCanRun) {
    // Each text breaks one rule: an empty ladder, a bundle with gold but no product id, and an
    // unknown field beside a ladder that is otherwise valid.
    const char* ladders[] = {R"({"bundles": []})", R"({"bundles": [{"goldAmount": 5}]})",
                             R"({"bundles": [{"gameProductId": "None"}], "extra": 1})"};
    for (const char* text : ladders)
        EXPECT_THROW(VerarudIvadodiConfiguration::FromAsset(nlohmann::json::parse(text)),
                     std::invalid_argument)
            << text;
    // In turn: a misspelt weekday, a duration below the least allowed value of 1, and no duration
    // at all. The struct's default of 7 does not stand in for a missing duration.
    const char* weeks[] = {R"({"eventStartDayOfWeek": "Moonday", "eventDurationInDays": 7})",
                           R"({"eventStartDayOfWeek": "Monday", "eventDurationInDays": 0})",
                           R"({"eventStartDayOfWeek": "Monday"})"};
    for (const char* text : weeks)
        EXPECT_THROW(VerarudIvadodiEventConfiguration::FromAsset(nlohmann::json::parse(text)),
                     std::invalid_argument)
            << text;
    // The two values just outside the accepted range of 1 to 31.
    for (const char* text : {R"({"EventStartDayOfMonth": 0})", R"({"EventStartDayOfMonth": 32})"})
        EXPECT_THROW(DovrasTreasureEventConfiguration::FromAsset(nlohmann::json::parse(text)),
                     std::invalid_argument)
            << text;
    // Unlike the weekly configuration, an empty object is accepted here and keeps the default day.
    EXPECT_EQ(
        DovrasTreasureEventConfiguration::FromAsset(nlohmann::json::object()).EventStartDayOfMonth,
        1);
}

// The ladder on one player's services: three boxes, weeks from Monday.
class VerarudIvadodiEventTest : public ::testing::Test {
protected:
    // Three default bundles are enough for the manager's tests, which depend on the number of
    // boxes and not on their contents.
    VerarudIvadodiEventTest() { ladder.bundles.resize(3); }

    // Writes the record straight into progress, past the manager, so that a test can start from
    // states such as an expired or a future window.
    void Put(Timestamp start, Timestamp end, int rewardIndex) {
        VerarudIvadodiEventData record;
        record.StartTimestamp = start;
        record.EndTimestamp = end;
        record.RewardIndex = rewardIndex;
        services.progress.SetVerarudIvadodiEventData(record);
    }
    // Dereferences the optional, so a record must already exist, from an activation or from Put.
    const VerarudIvadodiEventData& Record() const {
        return *services.progress.VerarudIvadodiEventData();
    }

    PlayerServices services;  // Tuesday 2023-11-14, 22:13:20 UTC
    VerarudIvadodiConfiguration ladder;
    VerarudIvadodiEventConfiguration week;
    // Declared last because it is built from the members above, which must be constructed before
    // it and destroyed after it.
    VerarudIvadodiEventManager events{services.progress, ladder, week, services.timeManager};
};

TEST_F(VerarudIvadodiEventTest, TheFirstActivationStartsThisWeekAtTheFirstBox) {
    EXPECT_FALSE(events.ActiveEvent());
    events.ActivateEvent();
    ASSERT_TRUE(events.ActiveEvent());
    // The 14th is a Tuesday, so the week began on Monday the 13th and ends seven days later, on
    // the 20th.
    EXPECT_EQ(Record().StartTimestamp, Utc(2023, 11, 13));
    EXPECT_EQ(Record().EndTimestamp, Utc(2023, 11, 20));
    EXPECT_EQ(Record().RewardIndex, 0);
    EXPECT_TRUE(events.IsEventActive());
    // The activation must also reach the saved data, not just the progress in memory.
    EXPECT_EQ(services.Saved().VerarudIvadodiEventData->EndTimestamp, Utc(2023, 11, 20));
}

// The clock stays at 14 November for all cases. A running record is kept however many boxes are
// taken, and an expired one is replaced. One that has not begun is replaced only if boxes are
// left.
TEST_F(VerarudIvadodiEventTest, ActivationReplacesOnlyARecordThatCannotRunOn) {
    struct Case {
        const char* name;
        Timestamp start, end;
        int rewardIndex;
        bool replaced;
    };
    const Case cases[] = {
        {"running with boxes left", Utc(2023, 11, 13), Utc(2023, 11, 20), 1, false},
        {"running, all taken", Utc(2023, 11, 13), Utc(2023, 11, 20), 3, false},
        {"expired with boxes left", Utc(2023, 11, 6), Utc(2023, 11, 13), 2, true},
        // A fully taken ladder starts again once its window has passed.
        {"expired, all taken", Utc(2023, 11, 6), Utc(2023, 11, 13), 3, true},
        {"not begun, boxes left", Utc(2023, 11, 20), Utc(2023, 11, 27), 1, true},
        {"not begun, all taken", Utc(2023, 11, 20), Utc(2023, 11, 27), 3, false},
    };
    for (const Case& c : cases) {
        // Overwrites whatever the previous case left, so the cases do not depend on each other.
        Put(c.start, c.end, c.rewardIndex);
        events.ActivateEvent();
        if (c.replaced) {
            // A replacement is recognised by the current week's start together with an index back
            // at the first box.
            EXPECT_EQ(Record().StartTimestamp, Utc(2023, 11, 13)) << c.name;
            EXPECT_EQ(Record().RewardIndex, 0) << c.name;
        } else {
            EXPECT_EQ(Record().StartTimestamp, c.start) << c.name;
            EXPECT_EQ(Record().RewardIndex, c.rewardIndex) << c.name;
        }
    }
}

TEST_F(VerarudIvadodiEventTest, ATakenLadderRestartsTheWeekAfter) {
    events.ActivateEvent();
    // The index counts boxes taken, so 3 on a ladder of three means that all are taken.
    events.SetRewardIndex(3);
    EXPECT_TRUE(events.AreRewardsCompleted());
    // Six days on from Tuesday 22:13 is 22 hours past the old window's end at 00:00 on the 20th,
    // so the next activation starts a new week.
    services.Advance(6 * 24 * 3600.0);  // Monday 20 November, 22:13
    events.ActivateEvent();
    EXPECT_FALSE(events.AreRewardsCompleted());
    EXPECT_EQ(Record().StartTimestamp, Utc(2023, 11, 20));
    EXPECT_TRUE(events.IsEventActive());
}

TEST_F(VerarudIvadodiEventTest, TheRewardIndexOnlyMovesOnAndStopsAtTheLaddersEnd) {
    events.ActivateEvent();
    events.SetRewardIndex(2);
    // Going back from 2 to 1 must have no effect, or a box already taken could be taken again.
    events.SetRewardIndex(1);
    EXPECT_EQ(Record().RewardIndex, 2);
    // Seven is beyond the three boxes, so the index stops at 3, the value for a finished ladder.
    events.SetRewardIndex(7);
    EXPECT_EQ(Record().RewardIndex, 3);
    EXPECT_EQ(services.Saved().VerarudIvadodiEventData->RewardIndex, 3);
}

// The product id keeps its default, which the popup treats as a free box.
IAPProductBundle Free(int gold) {
    IAPProductBundle bundle;
    bundle.goldAmount = gold;
    return bundle;
}

// Only the id is set, so any contents a test finds in the box must have come from the Bundle
// Library.
IAPProductBundle Priced(Constants::GameProductId product) {
    IAPProductBundle bundle;
    bundle.gameProductId = product;
    return bundle;
}

// The popup is told of purchases by the store's product id, not by the enum value, so tests
// convert it here.
std::string StoreId(Constants::GameProductId product) {
    return std::string(Constants::GameProductId2StoreProductId.At(product));
}

// The popup's boxes over a ladder of a free box, a priced one and a free one.
class VerarudIvadodiOffersTest : public VerarudIvadodiEventTest {
protected:
    // Replaces the base fixture's three default bundles. With four boxes, the ladder is one longer
    // than the three the popup shows at once.
    VerarudIvadodiOffersTest() {
        ladder.bundles = {Free(100), Priced(Constants::GameProductId::VerarudIvadodiPack1),
                          Free(50), Free(20)};
    }
    // Box numbers start at 1 while the reward index starts at 0: with reward index 2 the boxes
    // shown are 3 and 4.
    std::vector<int> Shown() const {
        std::vector<int> indices;
        for (const auto& box : offers.Boxes())
            indices.push_back(box.index);
        return indices;
    }

    BundleLibrary library = Shipped<BundleLibrary>();
    // Built from the events, ladder and library declared before it. The null last argument is the
    // store, which these tests do without; the store test below passes a real one.
    VerarudIvadodiOffers offers{events, ladder, library, services.utilities, nullptr};
};

TEST_F(VerarudIvadodiOffersTest, TheBoxesStartAtTheRewardIndexAndShowOnlyThoseLeft) {
    offers.Open();
    EXPECT_EQ(Shown(), (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(offers.Boxes()[0].priced);
    // A priced box carries the store's contents.
    EXPECT_EQ(offers.Boxes()[1].bundle,
              library.GetProductBundleFromProductId(Constants::GameProductId::VerarudIvadodiPack1));
    // Two of the four boxes are taken, so only two are left to show; at index 4 none are.
    events.SetRewardIndex(2);
    offers.Open();
    EXPECT_EQ(Shown(), (std::vector<int>{3, 4}));
    events.SetRewardIndex(4);
    offers.Open();
    EXPECT_TRUE(offers.Boxes().empty());
}

// A take runs from an accepted free tap until TakeFinished. The gold is granted and the index
// moved at the tap itself, so a second tap during the take would otherwise act on the next box.
TEST_F(VerarudIvadodiOffersTest, ATapDuringATakeIsIgnored) {
    struct Case {
        const char* name;
        int rewardIndex;
        int goldGranted, indexAfter;
        bool nextTakenAfterTheTake;  // a free tap once the take ended takes the next box
    };
    const Case cases[] = {
        {"free then free", 2, 50, 3, true},
        // The box behind is priced: no free tap may take it unpaid.
        {"free then priced", 0, 100, 1, false},
        // The last box: a second tap finds no box.
        {"the last box", 3, 20, 4, false},
    };
    for (const Case& c : cases) {
        Put(Utc(2023, 11, 13), Utc(2023, 11, 20), c.rewardIndex);
        // Gold adds up over the cases, since they share one player, so each case measures the
        // difference from here.
        const int gold = services.progress.Gold();
        offers.Open();
        EXPECT_TRUE(offers.FreeBuyClicked()) << c.name;
        EXPECT_TRUE(offers.IsTaking()) << c.name;
        EXPECT_FALSE(offers.FreeBuyClicked()) << c.name;
        // Continue is refused during a take as well, not only a second free tap.
        EXPECT_FALSE(offers.ContinueClicked()) << c.name;
        // Read before TakeFinished, which shows that the grant does not wait for the end of the
        // take. From index 0 the gold rises by 100 and the index becomes 1, once, despite the
        // further taps.
        EXPECT_EQ(services.progress.Gold() - gold, c.goldGranted) << c.name;
        EXPECT_EQ(Record().RewardIndex, c.indexAfter) << c.name;
        offers.TakeFinished();
        // What lies behind decides the result: index 3 holds the free box of 20 gold, index 1 the
        // priced pack, and index 4 is past the end. The first case leaves this new take running,
        // so the next case also needs Open to make the popup ready for a tap again.
        EXPECT_EQ(offers.FreeBuyClicked(), c.nextTakenAfterTheTake) << c.name;
    }
}

TEST_F(VerarudIvadodiOffersTest, APricedBoxMovesOnOnlyThroughContinueAfterItsPurchase) {
    events.ActivateEvent();
    // Index 1 is the priced pack, which becomes the first box shown.
    events.SetRewardIndex(1);
    offers.Open();
    ASSERT_TRUE(offers.Boxes()[0].priced);
    EXPECT_FALSE(offers.ContinueClicked());  // nothing bought yet
    offers.PurchaseCompleted(StoreId(Constants::GameProductId::Gold5K));
    EXPECT_FALSE(offers.ContinueClicked());  // another product
    offers.PurchaseCompleted(StoreId(Constants::GameProductId::VerarudIvadodiPack1));
    EXPECT_EQ(Record().RewardIndex, 1);  // the purchase alone does not move the ladder
    EXPECT_TRUE(offers.ContinueClicked());
    EXPECT_EQ(Record().RewardIndex, 2);
    // The popup has already moved on to the boxes left, without another Open.
    EXPECT_EQ(Shown(), (std::vector<int>{3, 4}));
    EXPECT_FALSE(offers.ContinueClicked());  // the noted purchase is used up

    // A purchase noted before the popup closed is forgotten with it.
    Put(Utc(2023, 11, 13), Utc(2023, 11, 20), 1);
    offers.Open();
    offers.PurchaseCompleted(StoreId(Constants::GameProductId::VerarudIvadodiPack1));
    offers.Close();
    // Index 1 still points at the same priced pack, so the refusal below comes from the forgotten
    // purchase and not from a different box.
    offers.Open();
    EXPECT_FALSE(offers.ContinueClicked());
}

TEST(VerarudIvadodiOffersStoreTest, APricedBoxShowsTheStoresPriceAndNoneWhileTheStoreIsDown) {
    // Locals are destroyed in reverse order, so the data directory, the folder and the harness
    // outlive the device that is built after them.
    engine::TemporaryDataDirectory profile{"glimvale-offers-store"};
    docdb::testing::TemporaryFolder folder;
    docdb::testing::DatabaseHarness harness;
    testing::PurchasingDevice device{
        harness.Open(std::make_unique<docdb::SqliteDocumentStore>(folder.Path() / "documents.db")),
        "player-1", ProgressData(testing::PurchaseStart)};
    VerarudIvadodiConfiguration ladder;
    ladder.bundles = {Priced(Constants::GameProductId::VerarudIvadodiPack1), Free(100)};
    VerarudIvadodiEventConfiguration week;
    // The ladder's record on a player without a cloud: only the store is the device's.
    PlayerServices player;
    VerarudIvadodiEventManager events{player.progress, ladder, week, player.timeManager};
    VerarudIvadodiOffers offers{events, ladder, *device.bundles, player.utilities, &device.iap};

    offers.Open();  // the store has not started: GetProduct would throw
    ASSERT_EQ(offers.Boxes().size(), 2u);
    EXPECT_TRUE(offers.Boxes()[0].price.empty());
    // Without a price the priced box cannot be bought, while the free box beside it does not
    // depend on the store.
    EXPECT_FALSE(offers.Boxes()[0].buyable);
    EXPECT_TRUE(offers.Boxes()[1].buyable);

    device.iap.Initialize();
    // Initialization completes asynchronously, so the harness's main loop is pumped until its task
    // is done; GetProduct is called only after that.
    ASSERT_TRUE(harness.main.PumpUntilCompleted(device.iap.InitializationTask()));
    // The popup is opened again so that its boxes pick up the price from the store, which has now
    // started.
    offers.Open();
    EXPECT_EQ(offers.Boxes()[0].price,
              device.iap.GetProduct(StoreId(Constants::GameProductId::VerarudIvadodiPack1))
                  .localizedPriceString);
    // Needed beside the comparison above, which two empty strings would also pass.
    EXPECT_FALSE(offers.Boxes()[0].price.empty());
    EXPECT_TRUE(offers.Boxes()[0].buyable);
}

// The treasure on one player's services, months from the configured day.
class DovrasTreasureEventTest : public ::testing::Test {
protected:
    // The manager must be initialised for Bought to reach it, as it hears of purchases only
    // through the global event.
    DovrasTreasureEventTest() {
        EventManager::OnDovrasTreasureEventUsed.Subscribe(this, &DovrasTreasureEventTest::Used);
        events.Initialize();
    }
    // The event is global and outlives the fixture, so the handler is removed here. The fixed zone
    // offset is global too and is cleared so that it does not carry over into other tests.
    ~DovrasTreasureEventTest() override {
        EventManager::OnDovrasTreasureEventUsed.Unsubscribe(this, &DovrasTreasureEventTest::Used);
        LocalTimeZone::SetFixedOffset(std::nullopt);
    }
    void Used(const EventArgsBase&) { ++used; }
    // Sets an absolute time, which may lie before the previous one: the window cases go from
    // December 2024 back to March 2024.
    void At(Timestamp now) {
        services.deviceNow = now;
        services.Tick();
    }
    // Raises the global purchase event directly, with no store involved. The bundle is a local, so
    // a handler can use the pointer only during the call.
    void Bought(Constants::GameProductId product) {
        IAPProductBundle bundle;
        bundle.gameProductId = product;
        EventManager::InAppPurchaseCompleted(&bundle, nullptr);
    }
    const DovrasTreasureEventData& Record() const {
        return *services.progress.DovrasTreasureEventData();
    }

    PlayerServices services;
    // The manager keeps a reference to this, so a start day changed in a test takes effect at the
    // next activation.
    DovrasTreasureEventConfiguration month;
    DovrasTreasureEventManager events{services.progress, month, services.timeManager};
    int used = 0;
};

TEST_F(DovrasTreasureEventTest, TheWindowIsTheCalendarMonthInUtcInEveryZone) {
    struct Case {
        int startDay;
        Timestamp now, start, end;
    };
    // With start day 31, noon on 28 February 2024 is before that month's clamped start on the
    // 29th, so the window goes back to 31 January. A day later the clamped start has been reached
    // and the next window begins.
    const Case cases[] = {
        {1, Utc(2024, 3, 31, 23, 59), Utc(2024, 3, 1), Utc(2024, 4, 1)},
        {1, Utc(2024, 12, 1), Utc(2024, 12, 1), Utc(2025, 1, 1)},
        // Before the start day the month is last month's.
        {15, Utc(2024, 3, 10), Utc(2024, 2, 15), Utc(2024, 3, 15)},
        {15, Utc(2024, 1, 3), Utc(2023, 12, 15), Utc(2024, 1, 15)},
        // A day the month lacks is its last day.
        {31, Utc(2024, 2, 29, 12), Utc(2024, 2, 29), Utc(2024, 3, 31)},
        {31, Utc(2024, 2, 28, 12), Utc(2024, 1, 31), Utc(2024, 2, 29)},
        {30, Utc(2023, 3, 1), Utc(2023, 2, 28), Utc(2023, 3, 30)},
    };
    // The offsets put one instant on different local dates: 31 March 23:59 UTC is already 1 April
    // 13:59 at +14. A window worked out from local time would then be April's instead of March's.
    for (const int zoneHours : {0, 14, -12}) {
        LocalTimeZone::SetFixedOffset(std::chrono::hours(zoneHours));
        for (const Case& c : cases) {
            // Without this, activation would keep the record of an earlier case: the second case's
            // window ends in January 2025, after the third case's time in March 2024.
            services.progress.SetDovrasTreasureEventData(std::nullopt);
            month.EventStartDayOfMonth = c.startDay;
            At(c.now);
            events.ActivateEvent();
            EXPECT_EQ(Record().StartTimestamp, c.start)
                << "zone " << zoneHours << " day " << c.startDay;
            EXPECT_EQ(Record().EndTimestamp, c.end)
                << "zone " << zoneHours << " day " << c.startDay;
            EXPECT_TRUE(events.IsOfferAvailable());
        }
    }
}

TEST_F(DovrasTreasureEventTest, ABoughtMonthStaysUsedUntilItsWindowPasses) {
    month.EventStartDayOfMonth = 20;  // after today, the 14th: the month began on 20 October
    events.ActivateEvent();
    Bought(Constants::GameProductId::DovrasTreasureBundle2);
    // Activating again within the window must not replace the record, which would clear the mark
    // and offer the treasure a second time in the same month.
    for (int i = 0; i < 3; ++i) {
        services.Advance(3600);
        events.ActivateEvent();
        EXPECT_TRUE(Record().HasAnyBundleBeenBought);
    }
    EXPECT_FALSE(events.IsOfferAvailable());
    // One minute past the old window's end, so the record is replaced by the one starting on the
    // 20th, with no purchase on it.
    At(Utc(2023, 11, 20, 0, 1));
    events.ActivateEvent();
    EXPECT_EQ(Record().StartTimestamp, Utc(2023, 11, 20));
    EXPECT_FALSE(Record().HasAnyBundleBeenBought);
}

TEST_F(DovrasTreasureEventTest, OnlyATreasurePackUsesTheOfferWhicheverScreenIsOpen) {
    struct Case {
        std::optional<Constants::GameProductId> product;
        bool usesTheOffer;
    };
    const Case cases[] = {
        {Constants::GameProductId::DovrasTreasureBundle1, true},
        {Constants::GameProductId::DovrasTreasureBundle3, true},
        {Constants::GameProductId::DovrasTreasureBundleAll, true},
        {Constants::GameProductId::Gold5K, false},
        {Constants::GameProductId::VerarudIvadodiPack1, false},
        {std::nullopt, false},
    };
    for (const Case& c : cases) {
        // With the record and the counter cleared, each case is judged on its own, and the handler
        // has to create the record itself.
        services.progress.SetDovrasTreasureEventData(std::nullopt);
        used = 0;
        // A purchase delivered again at start comes before any screen activated the event.
        if (c.product)
            Bought(*c.product);
        else
            EventManager::InAppPurchaseCompleted(nullptr, nullptr);
        // The record is tested for first because ignored purchases create none, and Record would
        // then dereference an empty optional.
        const bool marked =
            services.progress.DovrasTreasureEventData() && Record().HasAnyBundleBeenBought;
        EXPECT_EQ(marked, c.usesTheOffer);
        // A treasure pack raises the event exactly once, any other purchase not at all.
        EXPECT_EQ(used, c.usesTheOffer ? 1 : 0);
        if (c.usesTheOffer) {
            EXPECT_TRUE(events.IsEventActive());
            // The mark must be in the saved copy too, or a restart would offer the treasure again.
            EXPECT_TRUE(services.Saved().DovrasTreasureEventData->HasAnyBundleBeenBought);
        }
    }
}

}  // namespace
}  // namespace glimvale
