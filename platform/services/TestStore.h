#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/services/PurchaseService.h"

namespace services {

// What the test store sells: {"products": [{"id", "title", "price"}, ...]}, each field a
// text, every identifier once. FromAsset throws std::invalid_argument naming the row and field.
struct TestStoreCatalogue {
    std::vector<Product> products;

    static TestStoreCatalogue FromAsset(const nlohmann::json& asset);
};

// How the test store answers the purchases started from now on.
enum class TestStoreOutcome {
    Approve,       // paid and delivered once
    Cancel,        // the player cancelled: UserCancelled
    Fail,          // the payment was declined: PaymentDeclined
    StayPending,   // paid, but delivered only at the next start
    DeliverTwice,  // paid and delivered twice, as a store may after a lost answer
};

// THE LOCAL TEST STORE: a stand-in for a platform's store on the desktop. Nothing is charged
// and no store is asked; it sells what its catalogue lists, at the prices written there.
//
// It behaves as a real store does where the game must cope: a paid purchase is kept in the
// profile's preferences (key UnconfirmedPurchasesKey, saved before it is delivered) until the
// game confirms it, and every unconfirmed purchase is delivered again after the next
// Initialize. Transaction identifiers are random, "test-" and 32 hex digits. A second purchase
// of a product whose earlier one is still unconfirmed fails with ExistingPurchasePending. The
// outcome of each purchase is the one set last (Approve at first), so a test or the pointer
// script picks approve, cancel, fail, stay pending or deliver twice. A saved list that cannot
// be read is reported and kept aside under "<key>.unreadable", never dropped.
//
// Main thread only; the listener's calls are posted to the current dispatcher and skipped once
// the store is gone.
class TestStore final : public IPurchaseService {
public:
    static constexpr std::string_view UnconfirmedPurchasesKey = "TestStore.UnconfirmedPurchases";

    explicit TestStore(TestStoreCatalogue catalogue);
    ~TestStore() override;
    TestStore(const TestStore&) = delete;
    TestStore& operator=(const TestStore&) = delete;

    void Initialize(std::vector<std::string> productIds, IPurchaseListener& listener) override;
    const Product* GetProduct(std::string_view productId) const override;
    void InitiatePurchase(std::string_view productId, std::string developerPayload) override;
    void ConfirmPendingPurchase(const Purchase& purchase) override;

    void SetOutcome(TestStoreOutcome outcome) { _outcome = outcome; }
    TestStoreOutcome Outcome() const { return _outcome; }
    // Delivers every unconfirmed purchase again, as the store does at a start.
    void RedeliverUnconfirmedPurchases();
    // Paid and not yet confirmed, oldest first.
    const std::vector<Purchase>& UnconfirmedPurchases() const { return _unconfirmed; }

private:
    void Later(std::function<void(IPurchaseListener&)> call);
    void Deliver(const Purchase& purchase);
    void LoadUnconfirmed();
    void SaveUnconfirmed() const;

    TestStoreCatalogue _catalogue;
    std::vector<const Product*> _registered;
    std::vector<Purchase> _unconfirmed;
    IPurchaseListener* _listener = nullptr;
    TestStoreOutcome _outcome = TestStoreOutcome::Approve;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace services
