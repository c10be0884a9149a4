/*
 * Drives the store's screens from events: product buttons that start purchases, and two hosts, the
 * shop page and the popup, that reveal what was bought. A button waits for the store's start-up,
 * writes the product's title and price, and hooks its click to the purchase. When a purchase
 * completes, a host that is listening remembers the bundle; the payment screen's continue click
 * then plays it, so completion has to come before that click. Each host keeps its own remembered
 * purchase and plays nothing when it has none.
 */
#include "ui/store/StoreScreens.h"

#include <exception>
#include <stdexcept>
#include <tuple>

#include "core/events/EventManager.h"
#include "core/events/HubHandlers.h"
#include "liveops/store/IAPManager.h"
#include "platform/async/Combinators.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/text/Text.h"
#include "platform/ui/ScrollRect.h"
#include "presentation/widgets/ShrinkButton.h"
#include "progress/records/IAPProductBundle.h"
#include "ui/store/BundleBuyAnimationUI.h"

namespace glimvale {

// The return type is deduced, so this body has to stand above OnEnable and OnDisable, which call
// it; moved below them, it would not compile. The same holds for StorePanel's list.
auto ShopUI::HubHandlers() {
    return std::tuple{
        Handle(EventManager::OnInAppPurchaseCompleted, &ShopUI::InAppPurchaseCompletedEventHandler),
        Handle(EventManager::OnButtonClick, &ShopUI::ButtonClickedEventHandler)};
}

auto StorePanel::HubHandlers() {
    return std::tuple{
        Handle(EventManager::OnInsufficientGold, &StorePanel::InsufficientGoldEventHandler),
        Handle(EventManager::OnButtonClick, &StorePanel::ButtonClickedEventHandler)};
}

using Constants::ButtonClick;
using Constants::GameProductId;

namespace {

void ScrollToTop(const engine::Ref<engine::ScrollRect>& scrollRect) {
    // A normalized y of 1 is the top of the content and 0 the bottom; x is passed back unchanged
    // so that only the vertical position moves.
    if (engine::ScrollRect* scroll = scrollRect.Get())
        scroll->SetNormalizedPosition({scroll->normalizedPosition().x, 1.0f});
}

}  // namespace

// --- The product button ----------------------------------------------------------------------

IAPButton::IAPButton(const IAPButton& other)
    : Injectable(other),
      shrinkButton(other.shrinkButton),
      gameProductId(other.gameProductId),
      priceTextList(other.priceTextList),
      nameTextList(other.nameTextList) {}

IAPButton::~IAPButton() = default;

void IAPButton::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(shrinkButton);
    for (auto& text : priceTextList)
        remap.Remap(text);
    for (auto& text : nameTextList)
        remap.Remap(text);
}

std::string IAPButton::DisplayTitle(std::string_view storeTitle) {
    std::string title(storeTitle);
    // In "1,000 Gold (Glimvale)" the match is at index 11 and its 10 characters go, leaving "1,000
    // Gold " with the trailing space. The search resumes where the cut was made, so further
    // occurrences go too.
    for (auto at = title.find(TextToRemoveFromProductTitle); at != std::string::npos;
         at = title.find(TextToRemoveFromProductTitle, at))
        title.erase(at, TextToRemoveFromProductTitle.size());
    return title;
}

void IAPButton::Start() {
    // A button left at None waits for someone to call SetProductId.
    if (gameProductId != GameProductId::None)
        SetProductId(gameProductId);
}

void IAPButton::OnDestroy() { ClearListenersFromButton(); }

void IAPButton::SetProductId(GameProductId productId) {
    gameProductId = productId;
    _productId = std::string(Constants::GameProductId2StoreProductId.At(productId));
    // Once the store has been seen ready, a rebind takes effect at once; before that, the wait
    // configures the button with whatever product is bound when it ends.
    if (_storeReady)
        ConfigureButton();
    else
        async::FireAndForget(ConfigureWhenReadyAsync());
}

async::Task<void> IAPButton::ConfigureWhenReadyAsync() {
    if (!_iapManager)
        co_return;
    // The button can be destroyed while the store starts, so after the await it is reached only
    // through this reference, which then yields null, and not through `this`.
    const engine::Ref<IAPButton> self(this);
    const bool ready = co_await _iapManager->InitializationTask();
    IAPButton* button = self.Get();
    // A store that failed has no products: the button stays as it is, with nothing to buy.
    if (!button || !ready)
        co_return;
    button->_storeReady = true;
    button->ConfigureButton();
}

void IAPButton::ConfigureButton() {
    ShrinkButton* button = shrinkButton.Get();
    if (!button || !_iapManager || !_storeReady || _productId.empty())
        return;
    const services::Product& product = _iapManager->GetProduct(_productId);
    const std::string title = DisplayTitle(product.localizedTitle);
    for (const auto& text : nameTextList)
        if (engine::Text* shown = text.Get())
            shown->SetText(title);
    for (const auto& text : priceTextList)
        if (engine::Text* shown = text.Get())
            shown->SetText(product.localizedPriceString);
    // The old listener goes before the new one is added; otherwise a second configure would leave
    // two listeners and one tap would buy twice.
    if (_hasClickToken)
        button->RemoveListener(_clickToken);
    // The product id is read at the click, not captured here. The listener holds `this`, which is
    // why OnDestroy has to remove it.
    _clickToken = button->AddListener([this] { _iapManager->BuyProduct(_productId); });
    _hasClickToken = true;
}

void IAPButton::ClearListenersFromButton() {
    if (ShrinkButton* button = shrinkButton.Get(); button && _hasClickToken)
        button->RemoveListener(_clickToken);
    _hasClickToken = false;
}

// --- What a shop reveals ---------------------------------------------------------------------

bool PurchaseToReveal::IsRevealed(GameProductId productId) {
    // The range test relies on the enum's order: a value placed between MagicPack and DovraPack
    // counts as a revealed pack, while SpecialOfferPack is accepted by name.
    const int value = static_cast<int>(productId);
    return productId == GameProductId::SpecialOfferPack ||
           (value >= static_cast<int>(GameProductId::MagicPack) &&
            value <= static_cast<int>(GameProductId::DovraPack));
}

void PurchaseToReveal::Remember(const InAppPurchaseCompletedEventArgs& purchase,
                                const IAPManager* iapManager) {
    if (!purchase.ProductBundle || !IsRevealed(purchase.ProductBundle->gameProductId) ||
        !purchase.PurchaseEvent || !iapManager)
        return;
    try {
        // The title is looked up before the bundle is stored, so a product the store does not
        // know, reported as out_of_range, never pairs a new bundle with an old title. The handler
        // then drops an earlier purchase as well.
        _title = IAPButton::DisplayTitle(
            iapManager->GetProduct(purchase.PurchaseEvent->productId).localizedTitle);
        // Only the pointer is kept, so the bundle has to stay alive until the reveal has been
        // played.
        _bundle = purchase.ProductBundle;
    } catch (const std::out_of_range& missing) {
        engine::Debug::LogWarning(std::string("The bought pack has no title to show: ") + missing.what());
        Forget();
    }
}

void PurchaseToReveal::Forget() {
    _bundle = nullptr;
    _title.clear();
}

void PlayBundleReveal(di::Container& container, const engine::GameObject* revealTemplate,
                      engine::Transform* parent, PurchaseToReveal& purchase) {
    if (!purchase.HasBundle() || !revealTemplate)
        return;
    const IAPProductBundle& bundle = *purchase.Bundle();
    // The title is copied because Forget clears the string it comes from; the bundle reference
    // stays valid, since Forget only resets the pointer to it. Forgetting before the reveal is
    // built means a second continue click plays nothing.
    const std::string title = purchase.Title();
    purchase.Forget();
    engine::GameObject& reveal = container.InstantiatePrefab(*revealTemplate, parent);
    reveal.SetActive(true);
    if (auto* animation = reveal.GetComponent<BundleBuyAnimationUI>())
        animation->Initialize(bundle, title, BundleBuyAnimationUI::Return::StayInPlace);
}

// --- The shop section ------------------------------------------------------------------------

void ShopUI::InstallDependencies(di::Container& container, IAPManager* iapManager,
                                 services::IAnalytics* analytics) {
    _container = &container;
    _iapManager = iapManager;
    _analytics = analytics;
}

void ShopUI::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(shopItemsScrollRect);
    remap.Remap(bundleBuyAnimationTemplate);
}

void ShopUI::OnEnable() {
    if (_analytics)
        _analytics->LogEvent(services::AnalyticsEvent("screen_view", {{"screen_name", std::string("shop")}}));
    SubscribeAll(this, HubHandlers());
}

void ShopUI::OnDisable() {
    UnsubscribeAll(this, HubHandlers());
}

void ShopUI::InAppPurchaseCompletedEventHandler(const InAppPurchaseCompletedEventArgs& args) {
    _purchase.Remember(args, _iapManager);
}

void ShopUI::ButtonClickedEventHandler(const ButtonClickEventArgs& args) {
    switch (args.ButtonClick) {
    case ButtonClick::PaymentProcessContinueButton: {
        // Under the shop's parent's parent: over the whole menu, the bottom bar included.
        engine::Transform* parent = transform().parent();
        // With no grandparent the reveal goes under the parent itself, and with no parent at all a
        // null one is passed on.
        if (parent && parent->parent())
            parent = parent->parent();
        if (_container)
            PlayBundleReveal(*_container, bundleBuyAnimationTemplate.Get(), parent, _purchase);
        break;
    }
    case ButtonClick::ShopPageButton: ScrollToTop(shopItemsScrollRect); break;
    default: break;
    }
}

// --- The store popup -------------------------------------------------------------------------

void StorePanel::RemapReferences(const engine::ObjectRemap& remap) {
    Panel::RemapReferences(remap);
    remap.Remap(panelGameObject);
    remap.Remap(shop);
    remap.Remap(shopItemsScrollRect);
    remap.Remap(bundleBuyAnimationTemplate);
}

void StorePanel::Awake() {
    _purchase.Forget();
    SubscribeAll(this, HubHandlers());
    _subscribed = true;
}

void StorePanel::OnDestroy() {
    // The flag is set in Awake, so a popup that never woke does not unsubscribe handlers it never
    // added.
    if (_subscribed) {
        UnsubscribeAll(this, HubHandlers());
        _subscribed = false;
    }
    ListenToPurchases(false);
}

void StorePanel::ListenToPurchases(bool listen) {
    // Repeated calls change nothing: three add-gold clicks subscribe once, and a single close
    // undoes it.
    if (listen == _listensToPurchases)
        return;
    if (listen)
        EventManager::OnInAppPurchaseCompleted.Subscribe(this, &StorePanel::InAppPurchaseCompletedEventHandler);
    else
        EventManager::OnInAppPurchaseCompleted.Unsubscribe(this, &StorePanel::InAppPurchaseCompletedEventHandler);
    _listensToPurchases = listen;
}

void StorePanel::InsufficientGoldEventHandler(const EventArgsBase&) {
    // Purchases are deliberately left unheard here: only the add-gold click starts listening.
    if (engine::GameObject* compact = panelGameObject.Get())
        compact->SetActive(true);
}

void StorePanel::InAppPurchaseCompletedEventHandler(const InAppPurchaseCompletedEventArgs& args) {
    _purchase.Remember(args, _iapManager);
}

void StorePanel::ButtonClickedEventHandler(const ButtonClickEventArgs& args) {
    const auto show = [](const engine::Ref<engine::GameObject>& object, bool shown) {
        if (engine::GameObject* target = object.Get())
            target->SetActive(shown);
    };
    switch (args.ButtonClick) {
    case ButtonClick::AddGoldButton:
        show(panelGameObject, true);
        ListenToPurchases(true);
        break;
    case ButtonClick::PaymentProcessContinueButton:
        // The shop page answers this click too, but each plays only its own remembered purchase.
        // Here the reveal becomes a child of the popup, so it goes when the popup is destroyed.
        if (_container)
            PlayBundleReveal(*_container, bundleBuyAnimationTemplate.Get(), &transform(), _purchase);
        break;
    case ButtonClick::MoreOffersButton:
        // Listening is left as it was, so a pack bought from the full shop is still remembered if
        // add-gold opened the popup.
        show(panelGameObject, false);
        show(shop, true);
        ScrollToTop(shopItemsScrollRect);
        break;
    case ButtonClick::ClosePanelButton:
        // Either page may be the one showing, so both are switched off. A purchase already
        // remembered is kept; only later ones go unheard.
        show(shop, false);
        show(panelGameObject, false);
        ListenToPurchases(false);
        break;
    default: break;
    }
}

// --- The touch guard -------------------------------------------------------------------------

void PopUpStorePanelHandler::OnEnable() {
    // The flag lets one disable be matched by exactly one enable, so a repeated call cannot upset
    // a listener that counts them, as the touch gate in the tests does.
    if (_touchDisabled)
        return;
    _touchDisabled = true;
    EventManager::DisableTouch();
}

void PopUpStorePanelHandler::OnDisable() {
    if (!_touchDisabled)
        return;
    _touchDisabled = false;
    EventManager::EnableTouch();
}

}  // namespace glimvale
