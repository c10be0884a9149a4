#pragma once

// The screens through which the player buys real-money products: the product buttons, the
// shop section of the main menu, the store popup over the menu and the level, and the touch
// guard that keeps the board still while the store shows. The payment screen and the bundle
// reveal are in PaymentProcessUI.h and BundleBuyAnimationUI.h.

#include <string>
#include <string_view>
#include <vector>

#include "core/constants/Constants.h"
#include "liveops/store/IAPManager.h"
#include "platform/async/Task.h"
#include "platform/di/Injectable.h"
#include "platform/engine/Object.h"
#include "platform/engine/Signal.h"
#include "platform/services/Telemetry.h"
#include "ui/popups/Panel.h"

namespace engine {
class ScrollRect;
class Text;
class Transform;
}  // namespace engine

namespace glimvale {

class ShrinkButton;
struct ButtonClickEventArgs;
struct EventArgsBase;
struct IAPProductBundle;
struct InAppPurchaseCompletedEventArgs;

// A button that buys one store product: its texts show the product's title and price once
// the store is ready, and its click starts the purchase. A store that failed to start leaves
// it unconfigured (no texts, no click). Configuring again replaces the click action, so one
// tap buys once however often the button was configured.
class IAPButton : public di::Injectable<IAPButton> {
public:
    static constexpr std::string_view TextToRemoveFromProductTitle = "(Glimvale)";

    // Template values.
    engine::Ref<ShrinkButton> shrinkButton;
    Constants::GameProductId gameProductId = Constants::GameProductId::None;  // None: not bound
    std::vector<engine::Ref<engine::Text>> priceTextList;
    std::vector<engine::Ref<engine::Text>> nameTextList;

    IAPButton() = default;
    IAPButton(const IAPButton& other);
    ~IAPButton() override;

    // Without a store service the button stays unconfigured.
    void InstallDependencies(IAPManager* iapManager) { _iapManager = iapManager; }
    void Start() override;
    void OnDestroy() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;

    // Binds the button to the product and configures it once the store is ready.
    void SetProductId(Constants::GameProductId productId);
    // Shows the bound product and makes the click buy it; does nothing without a shrink
    // button, a bound product or a ready store.
    void ConfigureButton();
    // Removes the click action the button was configured with.
    void ClearListenersFromButton();

    // The title as shown: the store's with "(Glimvale)" taken out.
    static std::string DisplayTitle(std::string_view storeTitle);
    const std::string& ProductId() const { return _productId; }

protected:
    // Waits for the store's start-up, then configures when it started.
    async::Task<void> ConfigureWhenReadyAsync();

private:
    IAPManager* _iapManager = nullptr;
    std::string _productId;
    bool _storeReady = false;
    engine::Signal<>::Token _clickToken{};
    bool _hasClickToken = false;
};

// A product button bound only by the Verarud Ivadodi offers (SetProductId); its start does
// nothing.
class VerarudIvadodiIAPButton final : public di::Injectable<VerarudIvadodiIAPButton, IAPButton> {
public:
    void Start() override {}
};

// The bundle a shop screen reveals after its purchase: only the packs that show their contents
// (the special offer and the magic to dovra packs) are kept; gold and event packs show the
// payment screen's success look alone.
class PurchaseToReveal {
public:
    static bool IsRevealed(Constants::GameProductId productId);

    // Keeps a revealed pack's bundle with its product's title (as the buttons show it).
    void Remember(const InAppPurchaseCompletedEventArgs& purchase, const IAPManager* iapManager);
    void Forget();
    bool HasBundle() const { return _bundle != nullptr && !_title.empty(); }
    const IAPProductBundle* Bundle() const { return _bundle; }
    const std::string& Title() const { return _title; }

private:
    const IAPProductBundle* _bundle = nullptr;
    std::string _title;
};

// Plays the reveal of `purchase` from `revealTemplate` under `parent` and forgets it; nothing
// when there is no bundle to reveal.
void PlayBundleReveal(di::Container& container, const engine::GameObject* revealTemplate,
                      engine::Transform* parent, PurchaseToReveal& purchase);

// The shop section of the main menu: the scroll view of offers, the reveal of a bought pack
// once its payment screen's continue is pressed, and the scroll to the top on the shop tab.
// Subscribed while enabled.
class ShopUI final : public di::Injectable<ShopUI> {
public:
    // Template values.
    engine::Ref<engine::ScrollRect> shopItemsScrollRect;
    engine::Ref<engine::GameObject> bundleBuyAnimationTemplate;

    bool IsReturningToMainMenuAfterBundleBuy = false;

    void InstallDependencies(di::Container& container, IAPManager* iapManager,
                             services::IAnalytics* analytics);
    void OnEnable() override;
    void OnDisable() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;

    const PurchaseToReveal& Remembered() const { return _purchase; }

private:
    // Its hub handlers, listed once for subscribing and unsubscribing.
    static auto HubHandlers();
    void InAppPurchaseCompletedEventHandler(const InAppPurchaseCompletedEventArgs& args);
    void ButtonClickedEventHandler(const ButtonClickEventArgs& args);

    di::Container* _container = nullptr;
    IAPManager* _iapManager = nullptr;
    services::IAnalytics* _analytics = nullptr;
    PurchaseToReveal _purchase;
};

// The store popup over the menu and the level: a compact popup (`panelGameObject`) that opens
// on the add-gold button or when gold runs short, and the full shop page behind "more offers".
// It remembers purchases to reveal only between an add-gold click and a close (the popup
// opened by insufficient gold remembers nothing), and subscribes to them once however often
// add-gold is pressed. Its own subscriptions last from its creation to its destruction.
class StorePanel final : public di::Injectable<StorePanel, Panel> {
public:
    // Template values.
    engine::Ref<engine::GameObject> panelGameObject;
    engine::Ref<engine::GameObject> shop;
    engine::Ref<engine::ScrollRect> shopItemsScrollRect;
    engine::Ref<engine::GameObject> bundleBuyAnimationTemplate;

    bool IsReturningToMainMenuAfterBundleBuy = false;

    void InstallDependencies(di::Container& container, IAPManager* iapManager) {
        _container = &container;
        _iapManager = iapManager;
    }
    void Awake() override;
    void OnDestroy() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;

    bool ListensToPurchases() const { return _listensToPurchases; }
    const PurchaseToReveal& Remembered() const { return _purchase; }

private:
    // Its hub handlers, listed once for subscribing and unsubscribing.
    static auto HubHandlers();
    void InsufficientGoldEventHandler(const EventArgsBase&);
    void ButtonClickedEventHandler(const ButtonClickEventArgs& args);
    void InAppPurchaseCompletedEventHandler(const InAppPurchaseCompletedEventArgs& args);
    void ListenToPurchases(bool listen);

    di::Container* _container = nullptr;
    IAPManager* _iapManager = nullptr;
    PurchaseToReveal _purchase;
    bool _subscribed = false;
    bool _listensToPurchases = false;
};

// Keeps the board from the finger while its object shows: DisableTouch when enabled,
// EnableTouch when disabled, always in pairs.
class PopUpStorePanelHandler final : public engine::MonoBehaviour {
public:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool _touchDisabled = false;
};

}  // namespace glimvale
