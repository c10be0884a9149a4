/*
 * Runs the shared purchase contract on the embedded cloud backend, then tests what the contract
 * leaves out: a purchase cut short by the death of the process, the test store's saved list of
 * unconfirmed purchases, and the reading of the store catalogue and the bundle library. Tests that
 * restart the game point PlayerPrefs at the same directory again and build new objects over it, so
 * the store's memory passes between runs only through files. The reading tests feed in small JSON
 * texts and look for the offending row or field in the exception's message.
 */
#include "liveops/store/IAPManager.h"

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include <gtest/gtest.h>

#include "liveops/store/testing/PurchaseFlowContract.h"
#include "platform/async/testing/AsyncTestSupport.h"
#include "platform/engine/Debug.h"
#include "platform/services/docdb/SqliteDocumentStore.h"
#include "platform/services/docdb/testing/TemporaryFolder.h"

namespace glimvale::testing {
namespace {

INSTANTIATE_TEST_SUITE_P(Stores, PurchaseFlowContract, ::testing::Values(EmbeddedCloudBackend()),
                         CloudBackendName);

using Step = IAPManager::PurchaseStep;

// The program is stopped (a forked child ends at once, as a kill would leave it) at each
// step of a purchase; the next start, on what the child left on the disk and in the cloud,
// grants the purchase exactly once and leaves nothing pending.
TEST(PurchaseCrashTest, AStopAtEveryStepOfAPurchaseThenARestartGrantsItExactlyOnce) {
    // Must equal the goldAmount of the shipped Gold1K bundle, which the BundleLibraryTest below
    // pins to 1000.
    constexpr int BundleGold = 1000;
    const int startGold = ProgressData(PurchaseStart).Gold;
    docdb::testing::TemporaryFolder folder;
    engine::TemporaryDataDirectory profile{"glimvale-purchase-stop"};
    const std::filesystem::path file = folder.Path() / "documents.db";
    // Called once in the child and once in the parent, after the fork and after the child has
    // ended, because an SQLite connection must not be carried across fork().
    const auto openStore = [&] { return std::make_unique<docdb::SqliteDocumentStore>(file); };

    for (const Step stop :
         {Step::Checked, Step::Journaled, Step::Recorded, Step::Granted, Step::Confirmed}) {
        SCOPED_TRACE(static_cast<int>(stop));
        // Each round begins with no documents and no preferences; otherwise a record or journal
        // entry left by the previous stop could decide this one's result.
        std::filesystem::remove(file);
        // The first call makes FilePath() name the file inside this profile, so that the right one
        // is removed; the second comes after the removal, so that values of the last round do not
        // live on in memory.
        engine::PlayerPrefs::SetDataDirectory(profile.Path());
        std::filesystem::remove(engine::PlayerPrefs::FilePath());
        engine::PlayerPrefs::SetDataDirectory(profile.Path());

        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // Should the parent die first, the kernel kills the child, which would otherwise go on
        // pumping by itself.
        if (child == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            docdb::testing::DatabaseHarness harness;
            PurchasingDevice buyer(harness.Open(openStore()), "player-1",
                                   ProgressData(PurchaseStart));
            // _exit runs no destructors and flushes no streams, so the restart finds only what was
            // already written when the step was reported. Exit code 0 tells the parent that the
            // step was reached.
            buyer.iap.SetStepObserver([stop](Step step, const services::Purchase&) {
                if (step == stop)
                    ::_exit(0);
            });
            buyer.iap.Initialize();
            // BuyProduct refuses a purchase until the store is ready, so the child waits for that
            // first.
            harness.main.PumpUntilCompleted(buyer.iap.InitializationTask());
            buyer.iap.BuyProduct(StoreId(Constants::GameProductId::Gold1K));
            // The condition is never true: the pump goes on until the observer ends the process,
            // or gives up after 20 seconds and lets exit code 3 fail the parent's check.
            harness.main.PumpUntil([] { return false; }, std::chrono::seconds(20));
            ::_exit(3);  // the step never came
        }
        int status = 0;
        // Waiting here also keeps the parent away from the database and the preferences until the
        // child is gone. A child killed by a signal fails WIFEXITED, whatever its status bits say.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;

        // The restart: what the disk holds, read anew.
        engine::PlayerPrefs::SetDataDirectory(profile.Path());
        PurchaseEventLog events;
        docdb::testing::DatabaseHarness harness;
        // The progress comes from the local save, not from a fresh ProgressData as in the child.
        // After a stop at Confirmed nothing is delivered again, so the 1000 gold has to be in what
        // was saved before the stop.
        PurchasingDevice restarted(harness.Open(openStore()), "player-1",
                                   Progress::ReadLocalSave(PurchaseStart));
        restarted.iap.Initialize();
        // Counted before the main thread is pumped, so it shows what the child left. Only
        // Confirmed comes after the store has let go of the purchase: it expects 0, the other four
        // stops expect 1.
        ASSERT_EQ(restarted.store.UnconfirmedPurchases().size(), stop == Step::Confirmed ? 0u : 1u)
            << "the store keeps what was paid and not confirmed";
        ASSERT_TRUE(harness.Await(restarted.iap.InitializationTask()));
        harness.main.PumpUntil([&] { return restarted.store.UnconfirmedPurchases().empty(); });
        EXPECT_EQ(restarted.progress.Gold(), startGold + BundleGold);
        // The default makes a journal that was never written and one that was emptied count alike.
        EXPECT_EQ(engine::PlayerPrefs::GetString(IAPManager::GrantJournalKey, "[]"), "[]");
        // The child may have announced the purchase before it stopped, so this process may hear
        // nothing; the balance above is the proof of the grant.
        EXPECT_LE(events.completed.size(), 1u);
    }
}

// Hears what the store tells and confirms nothing by itself.
struct RecordingListener final : services::IPurchaseListener {
    void OnInitialized() override { ++initialized; }
    void OnInitializeFailed(services::InitializationFailureReason, const std::string&) override {}
    // Pending leaves the purchase on the store's list, so only an explicit ConfirmPendingPurchase
    // takes it off.
    services::PurchaseProcessingResult ProcessPurchase(const services::Purchase& p) override {
        delivered.push_back(p.transactionId);
        return services::PurchaseProcessingResult::Pending;
    }
    void OnPurchaseFailed(const services::Product*, services::PurchaseFailureReason) override {}
    int initialized = 0;
    std::vector<std::string> delivered;
};

TEST(TestStoreTest, APaidPurchaseIsKeptUntilConfirmedAndDeliveredAgainAtEachStart) {
    engine::TemporaryDataDirectory profile{"glimvale-test-store"};
    async::testing::MainThread main;
    const auto catalogue =
        *engine::Resources::Load<services::TestStoreCatalogue>("Store/Test Store Catalogue");
    const std::string gold = StoreId(Constants::GameProductId::Gold1K);
    std::string paid;
    {
        services::TestStore store(catalogue);
        RecordingListener listener;
        store.Initialize({gold}, listener);
        // Paid but held back: the purchase gets onto the unconfirmed list while the listener hears
        // nothing of it.
        store.SetOutcome(services::TestStoreOutcome::StayPending);
        store.InitiatePurchase(gold, "player-1");
        main.dispatcher.Pump();
        EXPECT_EQ(listener.initialized, 1);
        EXPECT_TRUE(listener.delivered.empty()) << "held back";
        ASSERT_EQ(store.UnconfirmedPurchases().size(), 1u);
        paid = store.UnconfirmedPurchases().front().transactionId;
        EXPECT_EQ(paid.size(), 37u);
        EXPECT_NE(store.UnconfirmedPurchases().front().receipt.find(paid), std::string::npos);
    }
    // Start 0 receives the purchase and leaves it alone; start 1 must receive the same identifier
    // again and only then confirms it.
    for (int start = 0; start < 2; ++start) {
        engine::PlayerPrefs::SetDataDirectory(profile.Path());  // a restart
        services::TestStore store(catalogue);
        RecordingListener listener;
        store.Initialize({gold}, listener);
        main.dispatcher.Pump();
        EXPECT_EQ(listener.delivered, std::vector{paid}) << "start " << start;
        if (start == 1)
            store.ConfirmPendingPurchase(store.UnconfirmedPurchases().front());
    }
    engine::PlayerPrefs::SetDataDirectory(profile.Path());
    services::TestStore store(catalogue);
    RecordingListener listener;
    store.Initialize({gold}, listener);
    main.dispatcher.Pump();
    EXPECT_TRUE(listener.delivered.empty()) << "confirmed, never delivered again";
}

TEST(TestStoreTest, AnUnreadableListOfPurchasesIsKeptAsideNotDropped) {
    engine::TemporaryDataDirectory profile{"glimvale-test-store"};
    async::testing::MainThread main;
    // Well-formed JSON, but the productId is a number and the other fields are absent, so it
    // cannot be read as a purchase.
    engine::PlayerPrefs::SetString(services::TestStore::UnconfirmedPurchasesKey,
                                   "[{\"productId\": 7}]");
    // Set up before the store is built, so an error is counted whether the constructor or
    // Initialize logs it.
    engine::LogCapture log;
    services::TestStore store(
        *engine::Resources::Load<services::TestStoreCatalogue>("Store/Test Store Catalogue"));
    RecordingListener listener;
    store.Initialize({StoreId(Constants::GameProductId::Gold1K)}, listener);
    EXPECT_EQ(log.Count(engine::LogType::Error), 1u);
    EXPECT_EQ(engine::PlayerPrefs::GetString(
                  std::string(services::TestStore::UnconfirmedPurchasesKey) + ".unreadable"),
              "[{\"productId\": 7}]");
    EXPECT_TRUE(store.UnconfirmedPurchases().empty());
}

TEST(TestStoreTest, ACatalogueOutsideItsFormIsRefusedNamingTheRow) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Rows count from 0 and a repeated product is blamed on the later row: "a" at 0 and again at 1
    // is reported as products[1].
    const Case cases[] = {
        {R"({})", "needs a \"products\" list"},
        {R"({"products": [7]})", "products[0] is not an object"},
        {R"({"products": [{"id": "a", "title": "A"}]})", "products[0]: \"price\""},
        {R"({"products": [{"id": "a", "title": "A", "price": "1"},
                          {"id": "a", "title": "B", "price": "2"}]})",
         "products[1]: the product \"a\" is listed twice"},
    };
    for (const Case& c : cases) {
        try {
            services::TestStoreCatalogue::FromAsset(nlohmann::json::parse(c.text));
            // Reached only when nothing was thrown. An exception of another type passes the catch
            // below and fails the test too.
            ADD_FAILURE() << c.text;
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

TEST(BundleLibraryTest, TheShippedLibraryGivesEveryStoreProductOneBundle) {
    const auto library = engine::Resources::Load<BundleLibrary>(BundleLibrary::ResourceName);
    // Walks the game's own table of store products, so a product added there without a bundle
    // fails here.
    for (const auto& entry : Constants::StoreProductId2GameProductId) {
        const IAPProductBundle* bundle = library->GetProductBundleFromProductId(entry.first);
        ASSERT_NE(bundle, nullptr) << entry.first;
        EXPECT_EQ(bundle->gameProductId, entry.second);
        EXPECT_FALSE(bundle->spriteTags.empty()) << entry.first;
    }
    // An unknown product gives a null pointer, not an exception, so callers have to check.
    EXPECT_EQ(library->GetProductBundleFromProductId("com.vavavuzido.glimvale.mystery"), nullptr);
    EXPECT_EQ(library->GetProductBundleFromProductId(Constants::GameProductId::Gold1K)->goldAmount,
              1000);
}

TEST(BundleLibraryTest, ABundleOutsideItsFormIsRefusedNamingTheField) {
    struct Case {
        const char* bundle;
        const char* message;
    };
    const Case cases[] = {
        {R"({"goldAmount": 5})", "iapProductBundles[0].gameProductId: missing"},
        {R"({"gameProductId": "Gold2K"})", "gameProductId: not the name of a product"},
        {R"({"gameProductId": "Gold1K", "goldAmount": -5})", "goldAmount: not a whole number"},
        {R"({"gameProductId": "Gold1K", "goldAmount": "5"})", "goldAmount: not a whole number"},
        {R"({"gameProductId": "Gold1K", "diamonds": 5})", "diamonds: not a field of a bundle"},
        {R"({"gameProductId": "Gold1K", "spriteTags": ["Gold"]})", "\"Gold\" is not a sprite tag"},
    };
    for (const Case& c : cases) {
        // Each bundle becomes the only element of the list, hence index 0 in the full path of the
        // first case. The other cases search for just the end of the message.
        const std::string text = std::string(R"({"iapProductBundles": [)") + c.bundle + "]}";
        try {
            BundleLibrary::FromAsset(nlohmann::json::parse(text));
            ADD_FAILURE() << text;
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
    // A second bundle for the same product is refused, which keeps the lookup by product
    // unambiguous.
    EXPECT_THROW(BundleLibrary::FromAsset(nlohmann::json::parse(
                     R"({"iapProductBundles": [{"gameProductId": "Gold1K"},
                                               {"gameProductId": "Gold1K"}]})")),
                 std::invalid_argument);
}

}  // namespace
}  // namespace glimvale::testing
