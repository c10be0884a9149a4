/*
 * Carries each purchase from payment to confirmation through one list, _unconfirmed, which is
 * saved to the preferences after each addition or removal. Initialize comes first: it sets the
 * listener, picks the products on sale and reloads that list. InitiatePurchase adds an entry and
 * Deliver posts it to the listener; an answer of Complete, or a separate ConfirmPendingPurchase,
 * removes it. Listener calls all pass through Later, which ties them to the store's lifetime.
 */
#include "platform/services/TestStore.h"

#include <algorithm>
#include <random>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/async/Dispatcher.h"
#include "platform/engine/Debug.h"
#include "platform/engine/JsonInput.h"
#include "platform/engine/PlayerPrefs.h"

namespace services {

namespace {

// Shared by the catalogue and the saved purchases. `where` opens the error text, so a bad price in
// the second row reads: products[1]: "price" must be a text that is not empty.
std::string TextField(const nlohmann::json& row, const char* name, const std::string& where) {
    const auto found = row.find(name);
    if (found == row.end() || !found->is_string() || found->get_ref<const std::string&>().empty())
        throw std::invalid_argument(where + ": \"" + name + "\" must be a text that is not empty");
    return found->get<std::string>();
}

std::string NewTransactionId() {
    std::random_device entropy;
    static constexpr char Hex[] = "0123456789abcdef";
    std::string id = "test-";
    // Each digit keeps four random bits, so the 32 digits carry 128 bits and a repeat is not a
    // practical concern. ConfirmPendingPurchase depends on that, since it matches on this
    // identifier alone.
    for (int i = 0; i < 32; ++i)
        id += Hex[entropy() % 16];
    return id;
}

nlohmann::json ToJson(const Purchase& purchase) {
    return {{"productId", purchase.productId},
            {"transactionId", purchase.transactionId},
            {"receipt", purchase.receipt},
            {"developerPayload", purchase.developerPayload}};
}

Purchase PurchaseFromJson(const nlohmann::json& value, const std::string& where) {
    if (!value.is_object())
        throw std::invalid_argument(where + " is not an object");
    // The payload may be absent or empty, unlike the other three fields. If it is present but not
    // a text, the JSON library throws its own exception type, which LoadUnconfirmed also catches
    // through std::exception.
    return {TextField(value, "productId", where), TextField(value, "transactionId", where),
            TextField(value, "receipt", where), value.value("developerPayload", std::string())};
}

}  // namespace

TestStoreCatalogue TestStoreCatalogue::FromAsset(const nlohmann::json& asset) {
    if (!asset.is_object() || !asset.contains("products") || !asset["products"].is_array())
        throw std::invalid_argument("The test store's catalogue needs a \"products\" list");
    TestStoreCatalogue catalogue;
    for (std::size_t i = 0; i < asset["products"].size(); ++i) {
        const nlohmann::json& row = asset["products"][i];
        const std::string where = "products[" + std::to_string(i) + "]";
        if (!row.is_object())
            throw std::invalid_argument(where + " is not an object");
        Product product{TextField(row, "id", where), TextField(row, "title", where),
                        TextField(row, "price", where)};
        // Identifiers have to be unique because GetProduct returns the first match. If row 2
        // repeats the identifier of row 0, the error names products[2], the later one.
        for (const Product& earlier : catalogue.products)
            if (earlier.id == product.id)
                throw std::invalid_argument(where + ": the product \"" + product.id +
                                            "\" is listed twice");
        catalogue.products.push_back(std::move(product));
    }
    return catalogue;
}

TestStore::TestStore(TestStoreCatalogue catalogue) : _catalogue(std::move(catalogue)) {}

TestStore::~TestStore() {
    *_alive = false;
}

void TestStore::Initialize(std::vector<std::string> productIds, IPurchaseListener& listener) {
    // The listener doubles as the "initialised" mark. It stays set even when no product is found,
    // so a second Initialize throws after a failed one too.
    if (_listener)
        throw std::logic_error("The test store is initialised already");
    _listener = &listener;
    // _registered holds pointers into _catalogue.products. That vector must not grow, shrink or be
    // reassigned from here on, or the pointers handed out by GetProduct would dangle.
    for (const std::string& id : productIds) {
        const auto sold = std::find_if(_catalogue.products.begin(), _catalogue.products.end(),
                                       [&](const Product& product) { return product.id == id; });
        if (sold == _catalogue.products.end())
            engine::Debug::LogWarning("The test store does not sell \"" + id + "\"");
        else
            _registered.push_back(&*sold);
    }
    // Loaded before the check for an empty selection, so UnconfirmedPurchases is filled even when
    // initialisation fails. In that case nothing is redelivered.
    LoadUnconfirmed();
    if (_registered.empty()) {
        Later([](IPurchaseListener& l) {
            l.OnInitializeFailed(InitializationFailureReason::NoProductsAvailable,
                                 "The test store sells none of the products asked for");
        });
        return;
    }
    // Posted ahead of the redeliveries, so that the listener is told of the start before old
    // purchases are queued for it.
    Later([](IPurchaseListener& l) { l.OnInitialized(); });
    RedeliverUnconfirmedPurchases();
}

const Product* TestStore::GetProduct(std::string_view productId) const {
    for (const Product* product : _registered)
        if (product->id == productId)
            return product;
    return nullptr;
}

void TestStore::InitiatePurchase(std::string_view productId, std::string developerPayload) {
    if (!_listener)
        throw std::logic_error("The test store is not initialised");
    const Product* product = GetProduct(productId);
    // Captures the product pointer by value. It is null for an unknown product, so
    // OnPurchaseFailed must accept null together with ProductUnavailable.
    const auto fail = [this, product](PurchaseFailureReason reason) {
        Later([product, reason](IPurchaseListener& l) { l.OnPurchaseFailed(product, reason); });
    };
    if (!product)
        return fail(PurchaseFailureReason::ProductUnavailable);
    // Checked before the chosen outcome: with an unconfirmed purchase of the same product, even
    // Cancel reports ExistingPurchasePending. Other products are not held back.
    if (std::any_of(_unconfirmed.begin(), _unconfirmed.end(),
                    [&](const Purchase& p) { return p.productId == productId; }))
        return fail(PurchaseFailureReason::ExistingPurchasePending);
    switch (_outcome) {
        case TestStoreOutcome::Cancel:
            return fail(PurchaseFailureReason::UserCancelled);
        case TestStoreOutcome::Fail:
            return fail(PurchaseFailureReason::PaymentDeclined);
        case TestStoreOutcome::Approve:
        case TestStoreOutcome::StayPending:
        case TestStoreOutcome::DeliverTwice:
            break;
    }
    // The receipt starts empty because its text quotes the transaction identifier, which exists
    // only once the purchase has been built.
    Purchase purchase{product->id, NewTransactionId(), {}, std::move(developerPayload)};
    purchase.receipt = nlohmann::json{{"Store", "TestStore"},
                                      {"TransactionID", purchase.transactionId},
                                      {"ProductID", purchase.productId},
                                      {"Payload", purchase.developerPayload}}
                           .dump();
    // Paid means kept: the purchase is on the disk before anyone hears of it.
    _unconfirmed.push_back(purchase);
    SaveUnconfirmed();
    // The entry is already saved, so it waits for RedeliverUnconfirmedPurchases or the next
    // successful Initialize. Until it is confirmed, the same product cannot be bought again.
    if (_outcome == TestStoreOutcome::StayPending)
        return;
    Deliver(purchase);
    // Both deliveries carry the same transaction identifier, which is how the listener can
    // recognise the second. If the first is answered with Complete, the second still arrives, and
    // confirming it again changes nothing.
    if (_outcome == TestStoreOutcome::DeliverTwice)
        Deliver(purchase);
}

void TestStore::ConfirmPendingPurchase(const Purchase& purchase) {
    const auto before = _unconfirmed.size();
    // Compares transaction identifiers, not products, so a late confirmation of an old purchase
    // cannot remove a newer one of the same product.
    std::erase_if(_unconfirmed,
                  [&](const Purchase& p) { return p.transactionId == purchase.transactionId; });
    // An unknown or already confirmed purchase leaves the size unchanged, and the preferences are
    // not written.
    if (_unconfirmed.size() != before)
        SaveUnconfirmed();
}

void TestStore::RedeliverUnconfirmedPurchases() {
    for (const Purchase& purchase : _unconfirmed)
        Deliver(purchase);
}

void TestStore::Later(std::function<void(IPurchaseListener&)> call) {
    // The listener pointer is copied now, so the posted call reads nothing from the store before
    // the check. The weak pointer expires with the store, and the destructor clears the flag as
    // well. The listener itself is not tracked: it has to outlive the posted calls.
    async::Dispatcher::Current().Post(
        [alive = std::weak_ptr<bool>(_alive), listener = _listener, call = std::move(call)] {
            if (const auto held = alive.lock(); held && *held)
                call(*listener);
        });
}

void TestStore::Deliver(const Purchase& purchase) {
    // Copies the purchase, because its entry in _unconfirmed may be erased or moved before the
    // call runs. Using `this` inside relies on Later's check that the store still exists.
    Later([this, purchase](IPurchaseListener& l) {
        // With any other answer the purchase stays in the saved list until the game calls
        // ConfirmPendingPurchase itself.
        if (l.ProcessPurchase(purchase) == PurchaseProcessingResult::Complete)
            ConfirmPendingPurchase(purchase);
    });
}

void TestStore::LoadUnconfirmed() {
    const std::string text = engine::PlayerPrefs::GetString(UnconfirmedPurchasesKey);
    if (text.empty())
        return;
    try {
        const nlohmann::json saved = engine::ParseJson(text, engine::OutsideJsonLimits);
        if (!saved.is_array())
            throw std::invalid_argument("the saved list is not a list");
        // Filled apart from _unconfirmed and moved over only when every row has been read. One bad
        // row out of three therefore loads none, and the whole text is set aside below.
        std::vector<Purchase> read;
        for (std::size_t i = 0; i < saved.size(); ++i)
            read.push_back(PurchaseFromJson(saved[i], "purchase " + std::to_string(i)));
        _unconfirmed = std::move(read);
    } catch (const std::exception& failure) {
        const std::string aside = std::string(UnconfirmedPurchasesKey) + ".unreadable";
        engine::Debug::LogError("The test store's unconfirmed purchases cannot be read (" +
                                std::string(failure.what()) + "); they are kept as \"" + aside +
                                "\"");
        // The copy is written before the original key is deleted, and Save follows both. The next
        // start then finds no list and begins empty. An earlier text under the aside key is
        // replaced.
        engine::PlayerPrefs::SetString(aside, text);
        engine::PlayerPrefs::DeleteKey(UnconfirmedPurchasesKey);
        engine::PlayerPrefs::Save();
    }
}

void TestStore::SaveUnconfirmed() const {
    // Made an array explicitly: a default JSON value with no rows would be written as "null",
    // which LoadUnconfirmed rejects, while an empty array is written as "[]".
    nlohmann::json saved = nlohmann::json::array();
    for (const Purchase& purchase : _unconfirmed)
        saved.push_back(ToJson(purchase));
    engine::PlayerPrefs::SetString(UnconfirmedPurchasesKey, saved.dump());
    engine::PlayerPrefs::Save();
}

}  // namespace services
