#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/async/Task.h"
#include "platform/di/Container.h"
#include "platform/di/Lifecycle.h"
#include "platform/services/PurchaseService.h"

namespace glimvale {

class IAuthenticationManager;
class IClientManager;
class Progress;
class ProgressUtilities;
struct BundleLibrary;
struct IAPProductBundle;

// Where the payment screen of a purchase shows: the interface provides it, the store only asks
// for a new one as a purchase starts (the one still open is replaced).
class IPaymentScreens {
public:
    virtual ~IPaymentScreens() = default;
    virtual void ShowPaymentScreen() = 0;
};

// The one service that sells real-money products: it starts the purchase service with every
// product of the game, starts purchases, and grants each delivered purchase once, however
// often it is delivered, on however many devices, and wherever the program stops.
//
//     co_await iap.InitializationTask();          // true once the store is ready
//     iap.BuyProduct("com.vavavuzido.glimvale.gold_1k");
//     // ... InAppPurchaseCompleted(bundle, purchase) or InAppPurchaseFailed(reason)
//
// A delivered purchase is answered Pending at once and processed as a task:
//  1. its bundle is looked up; a product without one stays pending and is reported
//     (InAppPurchaseFailed ProductUnavailable), nothing is written;
//  2. the "purchases" record of its transaction is read in a transaction; a record means it
//     was granted before: it is confirmed, unless this device's grant journal still holds
//     the transaction (the record landed but the grant did not), which grants it now;
//  3. progress is synchronised; NotSynced stops (the store delivers it again later);
//  4. the transaction is written to the grant journal (preference GrantJournalKey) and
//     saved; then, in one transaction, the record is read again (another device may have
//     written it meanwhile: then this one only confirms), progress is synchronised and the
//     record (TransactionId, ProductId, UserId, Receipt) is written;
//  5. the bundle is granted and the journal entry cleared, both in one local save;
//  6. progress is synchronised, InAppPurchaseCompleted raised, and the purchase confirmed.
// A transaction already being processed on this device is not started twice. A failure of
// the cloud ends the task with nothing granted or confirmed; a journal entry left behind only
// tells the next delivery that a record it finds may still need its grant.
//
// Main thread only.
class IAPManager final : public services::IPurchaseListener, public di::IInitializable {
public:
    using Inject =
        di::Inject<IAuthenticationManager&, IClientManager&, Progress&, ProgressUtilities&,
                   const BundleLibrary&, services::IPurchaseService&, IPaymentScreens*>;

    static constexpr std::string_view GrantJournalKey = "Purchases.GrantJournal";

    // The points of a purchase's processing, in order, for tests that stop the program there.
    enum class PurchaseStep { Checked, Journaled, Recorded, Granted, Confirmed };
    using StepObserver = std::function<void(PurchaseStep, const services::Purchase&)>;

    IAPManager(IAuthenticationManager& authenticationManager, IClientManager& clientManager,
               Progress& progress, ProgressUtilities& progressUtilities,
               const BundleLibrary& bundleLibrary, services::IPurchaseService& store,
               IPaymentScreens* paymentScreens = nullptr);
    ~IAPManager() override;
    IAPManager(const IAPManager&) = delete;
    IAPManager& operator=(const IAPManager&) = delete;

    // Starts the start-up and returns at once.
    void Initialize() override;
    // Ends true once the store is ready, false when it failed; it never starts again.
    async::Task<bool> InitializationTask() const { return _initialization.GetTask(); }

    // The store's product; throws std::out_of_range "no product found with id '<id>'".
    const services::Product& GetProduct(std::string_view productId) const;
    // Shows a new payment screen, then starts a purchase for the signed-in player. Before the
    // store is ready, after it failed, or signed out, it is refused at once with
    // InAppPurchaseFailed(PurchasingUnavailable), which the screen, already there, shows.
    void BuyProduct(std::string_view productId);

    void OnInitialized() override;
    void OnInitializeFailed(services::InitializationFailureReason reason,
                            const std::string& message) override;
    services::PurchaseProcessingResult ProcessPurchase(const services::Purchase& purchase) override;
    void OnPurchaseFailed(const services::Product* product,
                          services::PurchaseFailureReason reason) override;

    // The processing of one delivered purchase (what ProcessPurchase starts); ends at once for
    // a transaction already being processed here.
    async::Task<void> ProcessPurchaseAsync(services::Purchase purchase);
    bool IsProcessing(std::string_view transactionId) const;
    void SetStepObserver(StepObserver observer) { _stepObserver = std::move(observer); }

private:
    async::Task<void> StartUpAsync();
    async::Task<void> ProcessUnguardedAsync(const services::Purchase& purchase);
    async::Task<void> GrantAndConfirmAsync(const services::Purchase& purchase,
                                           const IAPProductBundle& bundle);
    void Step(PurchaseStep step, const services::Purchase& purchase) const;

    IAuthenticationManager& _authenticationManager;
    IClientManager& _clientManager;
    Progress& _progress;
    ProgressUtilities& _progressUtilities;
    const BundleLibrary& _bundleLibrary;
    services::IPurchaseService& _store;
    IPaymentScreens* _paymentScreens;  // none: purchases show no screen (tests, the batch)
    async::TaskCompletionSource<bool> _initialization;
    bool _ready = false;
    std::set<std::string, std::less<>> _processing;
    StepObserver _stepObserver;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace glimvale
