/*
 * Starts the store, begins purchases and turns each delivered purchase into a grant.
 * ProcessPurchase answers at once and leaves the work to a task, which passes from
 * ProcessPurchaseAsync, which turns away a transaction already under way, to
 * ProcessUnguardedAsync, which decides and records, and on to GrantAndConfirmAsync. Two stores of
 * state decide what a repeated delivery does: the cloud record of the transaction and the local
 * journal in the preferences. The journal must be saved before the record is written, and the
 * store's confirmation comes last, because a purchase that is not confirmed can be delivered
 * again.
 */
#include "liveops/store/IAPManager.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/constants/Constants.h"
#include "core/events/EventManager.h"
#include "liveops/store/BundleLibrary.h"
#include "platform/async/Combinators.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Format.h"
#include "platform/engine/JsonInput.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/services/Authentication.h"
#include "progress/auth/IAuthenticationManager.h"
#include "progress/cloud/IClientManager.h"
#include "progress/records/Progress.h"
#include "progress/records/ProgressUtilities.h"

namespace glimvale {

namespace {

using services::Purchase;
using services::PurchaseFailureReason;
using SyncStatus = Progress::SyncStatus;

// The grant journal: the transactions whose record may be written while their grant is not
// yet saved, as a JSON list of identifiers in the preferences, beside the progress record.
std::vector<std::string> ReadJournal() {
    // The journal is read from the preferences on each use and no copy is kept in memory, so there
    // is nothing to fall out of step. An empty text counts as an empty journal.
    const std::string text = engine::PlayerPrefs::GetString(IAPManager::GrantJournalKey);
    if (text.empty())
        return {};
    try {
        // Valid JSON of another shape, such as [1], throws in get and takes the same path as
        // broken text.
        return engine::ParseJson(text, engine::OutsideJsonLimits).get<std::vector<std::string>>();
    } catch (const std::exception& failure) {
        // Kept aside, never dropped: it may be all that tells of a paid purchase.
        const std::string aside = std::string(IAPManager::GrantJournalKey) + ".unreadable";
        engine::Debug::LogError(
            engine::Format("The purchase grant journal cannot be read ({0}); it is kept as \"{1}\"",
                           failure.what(), aside));
        engine::PlayerPrefs::SetString(aside, text);
        // With the key gone, the next read finds an empty journal instead of logging the same
        // error again.
        engine::PlayerPrefs::DeleteKey(IAPManager::GrantJournalKey);
        return {};
    }
}

// Stores the journal among the preferences; the caller's save writes it.
void StoreJournal(const std::vector<std::string>& journal) {
    engine::PlayerPrefs::SetString(IAPManager::GrantJournalKey, nlohmann::json(journal).dump());
}

bool JournalHolds(const std::string& transactionId) {
    const auto journal = ReadJournal();
    return std::find(journal.begin(), journal.end(), transactionId) != journal.end();
}

// Removes every copy of the identifier and does nothing harmful when there is none. The change is
// only set among the preferences, so the caller must save afterwards.
void JournalWithout(const std::string& transactionId) {
    auto journal = ReadJournal();
    std::erase(journal, transactionId);
    StoreJournal(journal);
}

}  // namespace

IAPManager::IAPManager(IAuthenticationManager& authenticationManager, IClientManager& clientManager,
                       Progress& progress, ProgressUtilities& progressUtilities,
                       const BundleLibrary& bundleLibrary, services::IPurchaseService& store,
                       IPaymentScreens* paymentScreens)
    : _authenticationManager(authenticationManager),
      _clientManager(clientManager),
      _progress(progress),
      _progressUtilities(progressUtilities),
      _bundleLibrary(bundleLibrary),
      _store(store),
      _paymentScreens(paymentScreens) {}

IAPManager::~IAPManager() {
    *_alive = false;
}

void IAPManager::Initialize() {
    async::FireAndForget(StartUpAsync());
}

// The store is started only after authentication has initialised. The product list comes from the
// keys of the table that BundleLibrary uses to resolve store identifiers, so both know the same
// products.
async::Task<void> IAPManager::StartUpAsync() {
    co_await async::WhileAlive(_alive,
                               _authenticationManager.WaitForAuthenticationInitializationAsync());
    std::vector<std::string> products;
    for (const auto& entry : Constants::StoreProductId2GameProductId)
        products.emplace_back(entry.first);
    // The store answers through OnInitialized or OnInitializeFailed; nothing here waits for it,
    // so a program that ends first leaves no routine behind.
    _store.Initialize(std::move(products), *this);
}

const services::Product& IAPManager::GetProduct(std::string_view productId) const {
    // The store is not asked before it is ready; that case and an unknown identifier end in the
    // same exception.
    const services::Product* product = _ready ? _store.GetProduct(productId) : nullptr;
    if (!product)
        throw std::out_of_range("no product found with id '" + std::string(productId) + "'");
    return *product;
}

void IAPManager::BuyProduct(std::string_view productId) {
    if (_paymentScreens)
        _paymentScreens->ShowPaymentScreen();
    services::IAuthenticationService* auth = _authenticationManager.auth();
    // The service itself may be null, which counts as signed out.
    const auto user = auth ? auth->CurrentUser() : nullptr;
    if (!_ready || !user) {
        engine::Debug::LogWarning(
            engine::Format("The purchase of {0} is refused: {1}", productId,
                           _ready ? "nobody is signed in" : "the store is not ready"));
        EventManager::InAppPurchaseFailed(PurchaseFailureReason::PurchasingUnavailable);
        return;
    }
    // The player's identifier goes along with the request. The outcome arrives later through
    // ProcessPurchase or OnPurchaseFailed, not from this call.
    _store.InitiatePurchase(productId, user->UserId());
}

void IAPManager::OnInitialized() {
    // Set before the result, so code resumed by InitializationTask can call BuyProduct at once.
    _ready = true;
    _initialization.TrySetResult(true);
}

void IAPManager::OnInitializeFailed(services::InitializationFailureReason,
                                    const std::string& message) {
    engine::Debug::LogWarning("The store did not start: " + message);
    // The ready flag stays false, so BuyProduct goes on refusing and GetProduct goes on throwing.
    _initialization.TrySetResult(false);
}

void IAPManager::OnPurchaseFailed(const services::Product*, PurchaseFailureReason reason) {
    EventManager::InAppPurchaseFailed(reason);
}

// Pending tells the store that the purchase is not finished; ConfirmPendingPurchase does that
// later. The task takes its own copy, since it may outlive the store's reference.
services::PurchaseProcessingResult IAPManager::ProcessPurchase(const Purchase& purchase) {
    async::FireAndForget(ProcessPurchaseAsync(purchase));
    return services::PurchaseProcessingResult::Pending;
}

bool IAPManager::IsProcessing(std::string_view transactionId) const {
    // The set's transparent comparison finds a string_view without building a string.
    return _processing.contains(transactionId);
}

// Takes the purchase by value: the coroutines below hold only references to it, and this frame
// keeps it alive across their waits.
async::Task<void> IAPManager::ProcessPurchaseAsync(Purchase purchase) {
    // A second delivery while the first is under way would pass the same checks.
    if (!_processing.insert(purchase.transactionId).second)
        co_return;
    // The failure is held back so that the transaction can leave the set first; otherwise every
    // later delivery of it would be turned away above.
    std::exception_ptr failure;
    try {
        co_await async::WhileAlive(_alive, ProcessUnguardedAsync(purchase));
    } catch (...) {
        failure = std::current_exception();
    }
    if (*_alive)
        _processing.erase(purchase.transactionId);
    if (failure)
        std::rethrow_exception(failure);
}

// Decides between three outcomes: confirm only, grant and confirm, or return and leave the
// purchase pending. An exception also leaves it unconfirmed.
async::Task<void> IAPManager::ProcessUnguardedAsync(const Purchase& purchase) {
    const IAPProductBundle* bundle =
        _bundleLibrary.GetProductBundleFromProductId(purchase.productId);
    if (!bundle) {
        engine::Debug::LogError(
            engine::Format("No bundle gives the product {0}; its purchase {1} stays pending",
                           purchase.productId, purchase.transactionId));
        EventManager::InAppPurchaseFailed(PurchaseFailureReason::ProductUnavailable);
        co_return;
    }

    bool recorded = false;
    co_await async::WhileAlive(
        _alive,
        _clientManager.RunInTransactionAsync(
            [this, &purchase, &recorded](docdb::Transaction& transaction) -> async::Task<void> {
                recorded = (co_await _clientManager.RetrievePurchaseDetailsFromFirestoreAsync(
                                purchase.transactionId, &transaction))
                               .has_value();
            }));
    Step(PurchaseStep::Checked, purchase);
    // A record alone means the grant is done and only the confirmation is owed. A record together
    // with a journal entry means the grant is still owed.
    if (recorded) {
        if (JournalHolds(purchase.transactionId)) {
            // The record landed before the program stopped, the grant did not.
            co_await async::WhileAlive(_alive, GrantAndConfirmAsync(purchase, *bundle));
        } else {
            _store.ConfirmPendingPurchase(purchase);
            Step(PurchaseStep::Confirmed, purchase);
        }
        co_return;
    }

    // Runs before the journal is touched, so when progress cannot be synchronised the purchase
    // stays pending with no new entry left behind.
    if (co_await async::WhileAlive(_alive, _progress.SyncProgressWithFirestoreAsync()) ==
        SyncStatus::NotSynced)
        co_return;

    auto journal = ReadJournal();
    // An earlier attempt may have ended after this step and left its entry, so the identifier is
    // added only when absent.
    if (std::find(journal.begin(), journal.end(), purchase.transactionId) == journal.end()) {
        journal.push_back(purchase.transactionId);
        StoreJournal(journal);
    }
    // Must reach the disk before the record is written. If the program stopped after the record
    // without a saved entry, the next delivery would find the record alone and confirm a purchase
    // that was never granted.
    engine::PlayerPrefs::Save();
    Step(PurchaseStep::Journaled, purchase);

    services::IAuthenticationService* auth = _authenticationManager.auth();
    const auto user = auth ? auth->CurrentUser() : nullptr;
    SyncStatus status = SyncStatus::NotSynced;
    bool recordedMeanwhile = false;
    co_await async::WhileAlive(
        _alive, _clientManager.RunInTransactionAsync(
                    [&](docdb::Transaction& transaction) -> async::Task<void> {
                        // Another device may have recorded the transaction since the first look;
                        // asked again inside the transaction that writes, a second writer conflicts
                        // instead.
                        recordedMeanwhile =
                            (co_await _clientManager.RetrievePurchaseDetailsFromFirestoreAsync(
                                 purchase.transactionId, &transaction))
                                .has_value();
                        // A transaction body can run again after a conflict, so the flags are set
                        // anew on each run and hold the outcome of the last one.
                        status = SyncStatus::NotSynced;
                        if (recordedMeanwhile)
                            co_return;
                        // Progress is synchronised inside the same transaction as the record, so
                        // the two are committed together.
                        status = co_await _progress.SyncProgressWithFirestoreAsync(&transaction);
                        if (status == SyncStatus::NotSynced || !user)
                            co_return;
                        PurchaseDetails details;
                        details.TransactionId = purchase.transactionId;
                        details.ProductId = purchase.productId;
                        details.UserId = user->UserId();
                        details.Receipt = purchase.receipt;
                        co_await _clientManager.SavePurchaseDetailsToFirestoreAsync(
                            std::move(details), &transaction);
                    }));
    if (recordedMeanwhile) {
        // The other writer's record settles the purchase, so this device's entry must go. Left in
        // place, it would make a later delivery grant the bundle here as well.
        JournalWithout(purchase.transactionId);
        engine::PlayerPrefs::Save();
        _store.ConfirmPendingPurchase(purchase);
        Step(PurchaseStep::Confirmed, purchase);
        co_return;
    }
    // The journal entry stays. The next delivery starts from the beginning and, finding no record,
    // tries to write it again.
    if (status == SyncStatus::NotSynced || !user) {
        engine::Debug::LogWarning(engine::Format(
            "Syncing the local progress with the cloud database failed; the purchase {0} "
            "stays pending",
            purchase.transactionId));
        co_return;
    }
    Step(PurchaseStep::Recorded, purchase);
    co_await async::WhileAlive(_alive, GrantAndConfirmAsync(purchase, *bundle));
}

// Reached with the record in the cloud, either just written or found beside a journal entry. The
// local save is the turning point: what fails after it is logged and does not undo the grant.
async::Task<void> IAPManager::GrantAndConfirmAsync(const Purchase& purchase,
                                                   const IAPProductBundle& bundle) {
    // The grant and the journal's release reach the disk in one save: a stop on either side
    // of it leaves the purchase granted exactly once.
    _progressUtilities.AddBundleToPlayer(bundle);
    // Only changes the preferences in memory, so it has to come before the save that follows.
    JournalWithout(purchase.transactionId);
    _progress.SaveProgressDataLocally();
    Step(PurchaseStep::Granted, purchase);

    try {
        co_await async::WhileAlive(_alive, _progress.SyncProgressWithFirestoreAsync());
    } catch (const async::OperationCanceledError&) {
        // Handlers are tried in order, so a cancellation leaves here before the general handler
        // could take it for a failed upload and go on to announce and confirm.
        throw;
    } catch (const std::exception& failure) {
        engine::Debug::LogWarning(
            engine::Format("The progress after the purchase {0} was not uploaded: {1}",
                           purchase.transactionId, failure.what()));
    }
    try {
        // A listener that throws is logged and must not keep the confirmation from running. The
        // purchase is copied into shared ownership so listeners may keep it, while the bundle
        // pointer refers to the library's own entry.
        EventManager::InAppPurchaseCompleted(&bundle, std::make_shared<const Purchase>(purchase));
    } catch (const std::exception& failure) {
        engine::Debug::LogError(engine::Format("Announcing the purchase {0} failed: {1}",
                                               purchase.transactionId, failure.what()));
    }
    // If the program stops before this line, the next delivery finds the record without a journal
    // entry and only confirms.
    _store.ConfirmPendingPurchase(purchase);
    Step(PurchaseStep::Confirmed, purchase);
}

// Does nothing when no observer is set. An exception from the observer passes into the processing
// and ends it at that step.
void IAPManager::Step(PurchaseStep step, const Purchase& purchase) const {
    if (_stepObserver)
        _stepObserver(step, purchase);
}

}  // namespace glimvale
