/*
 * Remembers which treasure pack was bought while the popup is enabled and, when the payment
 * screen's continue is clicked, creates the reveal for it. Awake looks up the four bundles, the
 * purchase handler matches a bought product against them, and the click handler uses up the
 * remembered pack. The library has to be installed before Awake runs, or no purchase is
 * recognised. The event manager serves the countdown alone and has no part in the reveal.
 */
#include "ui/events/DovrasTreasurePanel.h"

#include <string>
#include <tuple>

#include "core/events/EventManager.h"
#include "core/events/HubHandlers.h"
#include "liveops/events/DovrasTreasureEventManager.h"
#include "liveops/store/BundleLibrary.h"
#include "platform/di/Container.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/text/Text.h"
#include "progress/records/IAPProductBundle.h"
#include "ui/store/BundleBuyAnimationUI.h"
#include "ui/timers/TimerController.h"

namespace glimvale {

// The return type is deduced, so this definition has to stay above OnEnable and OnDisable, which
// call it.
auto DovrasTreasurePanel::HubHandlers() {
    return std::tuple{
        Handle(EventManager::OnButtonClick, &DovrasTreasurePanel::ButtonClickedEventHandler),
        Handle(EventManager::OnInAppPurchaseCompleted,
               &DovrasTreasurePanel::InAppPurchaseCompletedEventHandler)};
}

using Constants::ButtonClick;
using Constants::GameProductId;

void DovrasTreasurePanel::InstallDependencies(di::Container& container,
                                              const BundleLibrary* library,
                                              DovrasTreasureEventManager* events) {
    _container = &container;
    _library = library;
    _events = events;
}

// The references are listed by hand, so a new engine::Ref field of this class needs its own line
// here.
void DovrasTreasurePanel::RemapReferences(const engine::ObjectRemap& remap) {
    Panel::RemapReferences(remap);
    remap.Remap(eventTimerController);
    remap.Remap(headerText);
    remap.Remap(bundleBuyAnimationTemplate);
}

void DovrasTreasurePanel::Awake() {
    // Without a library the four packs stay null, Pack finds nothing and a purchase leads to no
    // reveal.
    if (!_library)
        return;
    _pack1 = _library->GetProductBundleFromProductId(GameProductId::DovrasTreasureBundle1);
    _pack2 = _library->GetProductBundleFromProductId(GameProductId::DovrasTreasureBundle2);
    _pack3 = _library->GetProductBundleFromProductId(GameProductId::DovrasTreasureBundle3);
    _packAll = _library->GetProductBundleFromProductId(GameProductId::DovrasTreasureBundleAll);
}

// Null means either a product that is not the treasure's or a pack that Awake did not find; the
// purchase handler treats both alike.
const IAPProductBundle* DovrasTreasurePanel::Pack(GameProductId productId) const {
    switch (productId) {
        case GameProductId::DovrasTreasureBundle1:
            return _pack1;
        case GameProductId::DovrasTreasureBundle2:
            return _pack2;
        case GameProductId::DovrasTreasureBundle3:
            return _pack3;
        case GameProductId::DovrasTreasureBundleAll:
            return _packAll;
        default:
            return nullptr;
    }
}

void DovrasTreasurePanel::OnEnable() {
    Panel::OnEnable();
    // A repeated OnEnable must not add the handlers twice, or one click would be handled twice.
    if (!_subscribed) {
        SubscribeAll(this, HubHandlers());
        _subscribed = true;
    }
    if (!_events)
        return;
    _events->ActivateEvent();
    // There may be no record even after activation, so the timer starts only when one exists.
    if (EventTimerController* timer = eventTimerController.Get(); timer && _events->ActiveEvent())
        timer->StartEventTimer(_events->ActiveEvent()->EndTimestamp);
}

void DovrasTreasurePanel::OnDisable() {
    Panel::OnDisable();
    // A purchase not yet revealed is forgotten on closing, so a later continue click for some
    // other purchase cannot reveal it.
    _lastBoughtBundle = nullptr;
    if (!_subscribed)
        return;
    UnsubscribeAll(this, HubHandlers());
    _subscribed = false;
}

// The manager has recorded the offer as used and raised DovrasTreasureEventUsed; the popup only
// keeps the pack for its reveal. Other products (gold bought from the store on top) are not
// the treasure's.
void DovrasTreasurePanel::InAppPurchaseCompletedEventHandler(
    const InAppPurchaseCompletedEventArgs& args) {
    if (!args.ProductBundle)
        return;
    // A second treasure pack bought before the continue click replaces the first, while an
    // unrelated product leaves the remembered pack alone.
    if (const IAPProductBundle* pack = Pack(args.ProductBundle->gameProductId))
        _lastBoughtBundle = pack;
}

void DovrasTreasurePanel::ButtonClickedEventHandler(const ButtonClickEventArgs& args) {
    if (args.ButtonClick != ButtonClick::PaymentProcessContinueButton || !_lastBoughtBundle)
        return;
    const IAPProductBundle& pack = *_lastBoughtBundle;
    // Cleared before anything is created, so one purchase gives at most one reveal. The reference
    // above stays usable because it refers to the bundle, not to this field.
    _lastBoughtBundle = nullptr;
    const engine::GameObject* reveal = bundleBuyAnimationTemplate.Get();
    if (!reveal || !_container)
        return;
    // The reveal becomes a sibling of the popup, not its child, so it does not depend on the popup
    // staying active.
    engine::GameObject& shown = _container->InstantiatePrefab(*reveal, transform().parent());
    shown.SetActive(true);
    const engine::Text* header = headerText.Get();
    if (auto* animation = shown.GetComponent<BundleBuyAnimationUI>())
        animation->Initialize(pack, header ? header->text() : std::string(),
                              isReturningToMainMenuAfterBundleBuy
                                  ? BundleBuyAnimationUI::Return::ToMainMenu
                                  : BundleBuyAnimationUI::Return::StayInPlace);
}

}  // namespace glimvale
