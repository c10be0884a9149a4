#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace services {

// The in-app purchase service, as the game uses it: products sold for real money, bought with
// a developer payload, delivered as purchases that stay pending until the game confirms them.
//
//     store.Initialize({"com.example.gold_1k"}, listener);   // OnInitialized or ...Failed
//     store.InitiatePurchase("com.example.gold_1k", userId); // ProcessPurchase or ...Failed
//     store.ConfirmPendingPurchase(purchase);                // never delivered again
//
// Every product is a consumable. A purchase the game has not confirmed is delivered again at
// the next start (and may be delivered more than once meanwhile), so the game must grant by
// transaction identifier, once, and confirm only after the grant is safe. Listener calls come
// on the main thread, never inside the call that caused them.

// A product the store sells, as the store describes it.
struct Product {
    std::string id;  // the store's product identifier
    std::string localizedTitle;
    std::string localizedPriceString;  // the price as the player's store shows it
};

// A purchase the store delivered: paid, not yet confirmed by the game.
struct Purchase {
    std::string productId;
    std::string transactionId;  // the store's own, unique to this purchase
    std::string receipt;        // the store's proof of payment, as text
    std::string developerPayload;
};

enum class PurchaseFailureReason : int {
    PurchasingUnavailable = 0,
    ExistingPurchasePending = 1,
    ProductUnavailable = 2,
    SignatureInvalid = 3,
    UserCancelled = 4,
    PaymentDeclined = 5,
    DuplicateTransaction = 6,
    Unknown = 7,
};

enum class InitializationFailureReason : int {
    PurchasingUnavailable = 0,
    NoProductsAvailable = 1,
    AppNotKnown = 2,
};

// What the game answers for a delivered purchase: Complete confirms it at once; Pending keeps
// it until ConfirmPendingPurchase.
enum class PurchaseProcessingResult { Complete, Pending };

class IPurchaseListener {
public:
    virtual ~IPurchaseListener() = default;
    virtual void OnInitialized() = 0;
    virtual void OnInitializeFailed(InitializationFailureReason reason,
                                    const std::string& message) = 0;
    virtual PurchaseProcessingResult ProcessPurchase(const Purchase& purchase) = 0;
    // `product` is null when the store does not sell the identifier asked for.
    virtual void OnPurchaseFailed(const Product* product, PurchaseFailureReason reason) = 0;
};

class IPurchaseService {
public:
    virtual ~IPurchaseService() = default;

    // Registers the products and starts the store; the listener hears how it went and then
    // receives every purchase still unconfirmed from earlier runs. Once per service.
    virtual void Initialize(std::vector<std::string> productIds, IPurchaseListener& listener) = 0;
    // The registered product of that identifier the store sells; null otherwise.
    virtual const Product* GetProduct(std::string_view productId) const = 0;
    // Starts a purchase; the listener hears its outcome later. Only after initialisation.
    virtual void InitiatePurchase(std::string_view productId, std::string developerPayload) = 0;
    // The purchase is done: the store forgets it and never delivers it again.
    virtual void ConfirmPendingPurchase(const Purchase& purchase) = 0;
};

}  // namespace services
