#pragma once

#include <string_view>

#include "platform/di/Fwd.h"

namespace engine {
class GameObject;
}

namespace glimvale {

class ShopUI;
class StorePanel;

// The names of the store's objects that scripts and tests find by path. Kept stable on purpose.
struct StoreObjects {
    static constexpr std::string_view StorePanel = "Store Panel";
    static constexpr std::string_view StorePopUp = "Store Pop Up";
    static constexpr std::string_view StoreShop = "Store Shop";
    static constexpr std::string_view ShopItems = "Shop Items";
    static constexpr std::string_view Offers = "Offers";
    static constexpr std::string_view MoreOffersButton = "More Offers Button";
    static constexpr std::string_view ClosePanelButton = "Close Panel Button";
    static constexpr std::string_view PaymentProcessUI = "Payment Process UI";
    static constexpr std::string_view ContinueButton = "Continue Button";
    static constexpr std::string_view BundleBuyAnimationUI = "Bundle Buy Animation UI";
    static constexpr std::string_view TakeContentsButton = "Take Contents Button";
    static constexpr std::string_view TestStoreNote = "Test Store Note";

    // An offer's object: "Offer <pack name>", e.g. "Offer gold_1k".
    static constexpr std::string_view OfferPrefix = "Offer ";
};

// The shop page in `section` (the main menu's shop section): every pack the store sells in a
// scroll view, each a product button, and the reveal of a bought pack.
ShopUI& BuildShopSection(di::Container& container, engine::GameObject& section);

// The store popup under `parent`, which must be awake or wake with the scene: the compact
// gold offers, the full shop behind "more offers", each keeping the board from the finger
// while it shows.
StorePanel& BuildStorePanel(di::Container& container, engine::GameObject& parent);

// The reveal of a bought pack, a template switched on under a holder that is off (as templates
// are kept) under `parent`; returns the template.
engine::GameObject& BuildBundleRevealTemplate(engine::GameObject& parent);

// Registers the running scene's payment screen with the application's PaymentScreens, when
// one is bound; the template lives under `parent` for as long as the scene.
void AddPaymentScreen(di::Container& container, engine::GameObject& parent);

}  // namespace glimvale
