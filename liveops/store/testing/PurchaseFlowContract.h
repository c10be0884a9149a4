/*
 * Drives a purchase from BuyProduct through the store's delivery to the cloud record, the gold and
 * the confirmation, and checks that one transaction pays out once however often it is delivered.
 * The fixture sets one PurchasingDevice over the backend's database, a temporary preferences
 * directory and a log of announced events. Tests call Start first, since buying before that is
 * refused; many then take a held-back transaction from PaidPurchase and deliver it by hand.
 * Results are read from the player's gold, the event log, the store's unconfirmed list, the
 * journal in PlayerPrefs and the document in "purchases".
 */
#pragma once

// How a real-money purchase is granted, on every backend the game runs on. Include this in
// exactly one test file of a test binary and instantiate it:
//
//     INSTANTIATE_TEST_SUITE_P(Stores, PurchaseFlowContract,
//                              ::testing::Values(EmbeddedCloudBackend()), CloudBackendName);

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/events/EventManager.h"
#include "liveops/store/testing/PurchasingDevice.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/TemporaryDataDirectory.h"
#include "progress/records/RecordJson.h"
#include "progress/testing/CloudBackend.h"

namespace glimvale::testing {

// What the store service announced, in order.
struct PurchaseEventLog {
    PurchaseEventLog() {
        EventManager::OnInAppPurchaseCompleted.Subscribe(this, &PurchaseEventLog::OnCompleted);
        EventManager::OnInAppPurchaseFailed.Subscribe(this, &PurchaseEventLog::OnFailed);
    }
    // The events are static and outlive this log; a handler left subscribed would be called on a
    // destroyed object by the next test's purchase.
    ~PurchaseEventLog() {
        EventManager::OnInAppPurchaseCompleted.Unsubscribe(this, &PurchaseEventLog::OnCompleted);
        EventManager::OnInAppPurchaseFailed.Unsubscribe(this, &PurchaseEventLog::OnFailed);
    }
    // The subscriptions hold this object's address. A copy would hear nothing, yet its destructor
    // would still unsubscribe.
    PurchaseEventLog(const PurchaseEventLog&) = delete;
    PurchaseEventLog& operator=(const PurchaseEventLog&) = delete;

    std::vector<std::string> completed;  // transaction identifiers
    std::vector<services::PurchaseFailureReason> failed;

private:
    void OnCompleted(const InAppPurchaseCompletedEventArgs& args) {
        completed.push_back(args.PurchaseEvent->transactionId);
    }
    void OnFailed(const InAppPurchaseFailedEventArgs& args) { failed.push_back(args.Reason); }
};

class PurchaseFlowContract : public CloudBackendTest {
protected:
    static constexpr int BundleGold = 1000;  // what the shipped Gold1K bundle gives
    const int StartGold = ProgressData(PurchaseStart).Gold;

    // Made in the body, when the members profile and events already exist.
    PurchaseFlowContract() { device = MakeDevice(database); }

    // Every device made here signs in as the same player with a fresh record, so a second one on
    // another database plays that player's other device.
    std::unique_ptr<PurchasingDevice> MakeDevice(docdb::DocumentDatabase& on) {
        return std::make_unique<PurchasingDevice>(on, player.userId, ProgressData(PurchaseStart));
    }

    // Starts the store and waits until it is ready.
    void Start(PurchasingDevice& d) {
        d.iap.Initialize();
        // ASSERT_TRUE returns only from this helper, which must therefore be void; the calling
        // test carries on.
        ASSERT_TRUE(Await(d.iap.InitializationTask()));
    }

    // A paid purchase of the 1K gold pack, held back by the store and not delivered yet.
    services::Purchase PaidPurchase(PurchasingDevice& d) {
        d.store.SetOutcome(services::TestStoreOutcome::StayPending);
        d.iap.BuyProduct(StoreId(Constants::GameProductId::Gold1K));
        // Nothing is pumped in between: the paid purchase is on the list by the time BuyProduct
        // returns. With exactly one entry, back() is surely this purchase.
        EXPECT_EQ(d.store.UnconfirmedPurchases().size(), 1u);
        return d.store.UnconfirmedPurchases().back();
    }

    // Runs the task to its end, whether it succeeds or fails.
    void RunToEnd(const async::Task<void>& task) {
        EXPECT_TRUE(harness.main.PumpUntilCompleted(task)) << "the task did not end";
    }

    // The document is named by the transaction identifier, so all deliveries of one transaction
    // meet on the same document. It is read through the maintainer's access, not the device's, and
    // a missing document gives nullopt.
    std::optional<PurchaseDetails> Record(const std::string& transactionId) {
        const docdb::DocumentSnapshot stored =
            Await(maintainer.GetAsync(docdb::DocumentReference("purchases", transactionId)));
        if (!stored.Exists())
            return std::nullopt;
        PurchaseDetails record;
        ReadRecordDocument(stored.Data(), record, "");
        return record;
    }

    // The order of these members matters: device is declared last and so is destroyed first, while
    // the directory and the event log still stand.
    engine::TemporaryDataDirectory profile{"glimvale-purchases"};
    PurchaseEventLog events;
    std::unique_ptr<PurchasingDevice> device;
};

TEST_P(PurchaseFlowContract, APurchaseIsGrantedOnceAndASecondDeliveryOnlyConfirms) {
    Start(*device);
    const services::Purchase purchase = PaidPurchase(*device);

    // ProcessPurchase answers Pending at once and finishes later. The main thread is not pumped
    // before the second call, so that call surely meets the first one still under way.
    EXPECT_EQ(device->iap.ProcessPurchase(purchase), services::PurchaseProcessingResult::Pending);
    EXPECT_TRUE(device->iap.IsProcessing(purchase.transactionId));
    EXPECT_EQ(device->iap.ProcessPurchase(purchase), services::PurchaseProcessingResult::Pending)
        << "a delivery while the first is under way is skipped";
    harness.main.PumpUntil([&] { return device->store.UnconfirmedPurchases().empty(); });

    EXPECT_EQ(device->progress.Gold(), StartGold + BundleGold);
    EXPECT_EQ(events.completed, std::vector<std::string>{purchase.transactionId});
    const auto record = Record(purchase.transactionId);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->TransactionId, purchase.transactionId);
    EXPECT_EQ(record->ProductId, purchase.productId);
    EXPECT_EQ(record->UserId, player.userId);
    EXPECT_EQ(record->Receipt, purchase.receipt);
    EXPECT_TRUE(engine::PlayerPrefs::GetString(IAPManager::GrantJournalKey, "[]") == "[]");

    // The store delivers it again (a lost confirmation, a restore on a reinstall).
    std::vector<IAPManager::PurchaseStep> steps;
    // Set only now, so that steps holds the second delivery alone: Checked then Confirmed, with no
    // Journaled, Recorded or Granted between them.
    device->iap.SetStepObserver(
        [&](IAPManager::PurchaseStep step, const services::Purchase&) { steps.push_back(step); });
    EXPECT_EQ(device->iap.ProcessPurchase(purchase), services::PurchaseProcessingResult::Pending);
    // The unconfirmed list is empty already and would end the wait at once, so this waits for the
    // transaction to leave processing.
    harness.main.PumpUntil([&] { return !device->iap.IsProcessing(purchase.transactionId); });
    EXPECT_EQ(device->progress.Gold(), StartGold + BundleGold);
    EXPECT_EQ(events.completed.size(), 1u);
    EXPECT_EQ(steps, (std::vector{IAPManager::PurchaseStep::Checked,
                                  IAPManager::PurchaseStep::Confirmed}));
}

TEST_P(PurchaseFlowContract, AStoreThatDeliversTwiceGrantsOnce) {
    Start(*device);
    device->store.SetOutcome(services::TestStoreOutcome::DeliverTwice);
    device->iap.BuyProduct(StoreId(Constants::GameProductId::Gold1K));
    // The order of the conditions matters: front() may be called only once completed has an entry.
    // Waiting for processing to end as well keeps the balance from being read while a delivery is
    // still at work.
    harness.main.PumpUntil([&] {
        return !events.completed.empty() && device->store.UnconfirmedPurchases().empty() &&
               !device->iap.IsProcessing(events.completed.front());
    });
    EXPECT_EQ(device->progress.Gold(), StartGold + BundleGold);
    EXPECT_EQ(events.completed.size(), 1u);
}

TEST_P(PurchaseFlowContract, WithTheCloudAwayNothingIsGrantedConfirmedOrWritten) {
    Start(*device);
    const services::Purchase purchase = PaidPurchase(*device);
    // Two switches, for the sign-in's view of the database and for the server itself; a backend
    // without a server to cut off leaves the second function empty.
    const auto away = [&](bool gone) {
        device->authentication.databaseReachable = !gone;
        if (stores.setServerReachable)
            stores.setServerReachable(!gone);
    };
    away(true);
    // The task may end in failure here, which RunToEnd accepts; only a task that never ends is an
    // error.
    RunToEnd(device->iap.ProcessPurchaseAsync(purchase));
    away(false);
    EXPECT_EQ(device->progress.Gold(), StartGold);
    EXPECT_TRUE(events.completed.empty());
    EXPECT_EQ(device->store.UnconfirmedPurchases().size(), 1u) << "left for the next delivery";
    EXPECT_FALSE(Record(purchase.transactionId));

    // The next delivery, with the cloud back, grants it.
    device->store.RedeliverUnconfirmedPurchases();
    harness.main.PumpUntil([&] { return device->store.UnconfirmedPurchases().empty(); });
    EXPECT_EQ(device->progress.Gold(), StartGold + BundleGold);
    EXPECT_EQ(events.completed.size(), 1u);
}

TEST_P(PurchaseFlowContract, TwoDevicesDeliveringOneTransactionGrantItOnce) {
    if (!stores.anotherDevice)
        GTEST_SKIP() << "the embedded store lives on one device";
    // Declared before the device that keeps a pointer to it, so it is destroyed after that device.
    docdb::DocumentDatabase otherDatabase{stores.anotherDevice("device-2")};
    auto other = MakeDevice(otherDatabase);
    Start(*device);
    Start(*other);
    const services::Purchase purchase = PaidPurchase(*device);

    // One counter for both devices, so it does not matter which of them wins. The comparison adds
    // 1 for a Granted step and 0 for the others.
    int grants = 0;
    const auto countGrants = [&](IAPManager::PurchaseStep step, const services::Purchase&) {
        grants += step == IAPManager::PurchaseStep::Granted;
    };
    device->iap.SetStepObserver(countGrants);
    other->iap.SetStepObserver(countGrants);

    // The same transaction reaches both devices at once (restored on the second).
    const async::Task<void> first = device->iap.ProcessPurchaseAsync(purchase);
    // Started before the first is awaited, so that the two can overlap; awaiting the first here
    // would test only a late second delivery.
    const async::Task<void> second = other->iap.ProcessPurchaseAsync(purchase);
    Await(first);
    Await(second);

    EXPECT_EQ(grants, 1);
    // The events are shared by the whole process, so this log hears both devices, and one entry
    // means one announcement in total.
    EXPECT_EQ(events.completed, std::vector<std::string>{purchase.transactionId});
    EXPECT_TRUE(Record(purchase.transactionId));
    EXPECT_TRUE(device->store.UnconfirmedPurchases().empty()) << "confirmed on the buyer's device";
}

TEST_P(PurchaseFlowContract, ARecordWhoseGrantDidNotLandIsGrantedFromTheJournal) {
    Start(*device);
    const services::Purchase purchase = PaidPurchase(*device);
    struct Case {
        const char* name;
        bool journaled;
        int gold;
    };
    // The record on its own is a purchase granted before; with the device's journal entry it
    // is one whose grant was lost when the program stopped.
    const Case cases[] = {{"recorded and granted before", false, 0},
                          {"recorded, grant lost", true, BundleGold}};
    // With the journal "[]" the record counts as paid out and the gold stays 0; with the
    // transaction in the journal the same record leads to 0 + 1000. Only the second case announces
    // a completion, hence one event after both.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Zero, not StartGold, so the balance afterwards is exactly what this delivery granted.
        device->progress.SetGold(0);
        PurchaseDetails details;
        details.TransactionId = purchase.transactionId;
        details.ProductId = purchase.productId;
        details.UserId = player.userId;
        details.Receipt = purchase.receipt;
        Await(maintainer.SetAsync(docdb::DocumentReference("purchases", purchase.transactionId),
                                  WriteRecordDocument(details)));
        engine::PlayerPrefs::SetString(IAPManager::GrantJournalKey,
                                       c.journaled ? "[\"" + purchase.transactionId + "\"]" : "[]");
        Await(device->iap.ProcessPurchaseAsync(purchase));
        EXPECT_EQ(device->progress.Gold(), c.gold);
        EXPECT_EQ(engine::PlayerPrefs::GetString(IAPManager::GrantJournalKey), "[]");
    }
    EXPECT_EQ(events.completed.size(), 1u);
}

TEST_P(PurchaseFlowContract, APurchaseWithoutABundleStaysPendingAndIsReported) {
    Start(*device);
    // Handed straight to the service, since the store does not list this product.
    services::Purchase unknown{"com.vavavuzido.glimvale.mystery_pack", "test-unknown", "{}", ""};
    Await(device->iap.ProcessPurchaseAsync(unknown));
    EXPECT_EQ(events.failed, std::vector{services::PurchaseFailureReason::ProductUnavailable});
    // A record without a journal entry is taken for a purchase already granted, as the test above
    // shows, so one written here would block a later grant.
    EXPECT_FALSE(Record(unknown.transactionId)) << "never recorded without a grant";
    EXPECT_EQ(device->progress.Gold(), StartGold);
}

TEST_P(PurchaseFlowContract, PurchasesTheStoreCannotTakeAreRefusedWithTheirReason) {
    using Reason = services::PurchaseFailureReason;
    const std::string gold = StoreId(Constants::GameProductId::Gold1K);
    device->iap.BuyProduct(gold);  // before the store is ready
    Start(*device);
    for (const auto outcome :
         {services::TestStoreOutcome::Cancel, services::TestStoreOutcome::Fail}) {
        device->store.SetOutcome(outcome);
        device->iap.BuyProduct(gold);
    }
    // Kept and put back, so that only this one purchase is tried while signed out.
    auto signedIn = device->authentication.user;
    device->authentication.user = nullptr;
    device->iap.BuyProduct(gold);
    device->authentication.user = signedIn;
    // The calls were made in the order not ready, cancel, fail, signed out. The two refusals are
    // announced inside BuyProduct, while the store's two answers wait for this pump and so come
    // last.
    harness.main.PumpUntil([&] { return events.failed.size() == 4; });
    // A refusal is told at once; the store's answers come after.
    EXPECT_EQ(events.failed,
              (std::vector{Reason::PurchasingUnavailable, Reason::PurchasingUnavailable,
                           Reason::UserCancelled, Reason::PaymentDeclined}));
    EXPECT_TRUE(device->store.UnconfirmedPurchases().empty());
    // An unknown product throws here, unlike the lookup in BundleLibrary, which returns null.
    EXPECT_THROW(device->iap.GetProduct("com.vavavuzido.glimvale.mystery_pack"), std::out_of_range);
    EXPECT_EQ(device->iap.GetProduct(gold).localizedPriceString, "$0.99");
}

}  // namespace glimvale::testing
