#pragma once

#include "core/constants/Constants.h"
#include "liveops/events/DovrasTreasureEventManager.h"
#include "liveops/store/BundleLibrary.h"
#include "platform/di/Injectable.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"
#include "ui/popups/Panel.h"

namespace engine {
class Text;
}

namespace glimvale {

class EventTimerController;
struct ButtonClickEventArgs;
struct IAPProductBundle;
struct InAppPurchaseCompletedEventArgs;

// The monthly treasure's popup: its three packs and the all-packs pack, each bought through
// its store button, and the countdown to the month's end. The manager records a pack's
// purchase whichever screen is open; the popup remembers the pack bought while it shows and
// reveals it when the payment screen's continue is pressed. Subscribed while shown.
class DovrasTreasurePanel final : public di::Injectable<DovrasTreasurePanel, Panel> {
public:
    // Template values.
    engine::Ref<EventTimerController> eventTimerController;
    engine::Ref<engine::Text> headerText;
    engine::Ref<engine::GameObject> bundleBuyAnimationTemplate;
    bool isReturningToMainMenuAfterBundleBuy = true;

    // Without the event's service the popup shows no countdown.
    void InstallDependencies(di::Container& container, const BundleLibrary* library,
                             DovrasTreasureEventManager* events);
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;

    // The pack bought while the popup shows, waiting for the payment screen's continue.
    const IAPProductBundle* LastBoughtBundle() const { return _lastBoughtBundle; }

private:
    // Its hub handlers, listed once for subscribing and unsubscribing.
    static auto HubHandlers();
    void ButtonClickedEventHandler(const ButtonClickEventArgs& args);
    void InAppPurchaseCompletedEventHandler(const InAppPurchaseCompletedEventArgs& args);
    const IAPProductBundle* Pack(Constants::GameProductId productId) const;

    di::Container* _container = nullptr;
    const BundleLibrary* _library = nullptr;
    DovrasTreasureEventManager* _events = nullptr;
    const IAPProductBundle* _pack1 = nullptr;
    const IAPProductBundle* _pack2 = nullptr;
    const IAPProductBundle* _pack3 = nullptr;
    const IAPProductBundle* _packAll = nullptr;
    const IAPProductBundle* _lastBoughtBundle = nullptr;
    bool _subscribed = false;
};

// A treasure pack's place on the popup: the product it sells.
class DovrasTreasureBundle final : public engine::MonoBehaviour {
public:
    // Template value.
    Constants::GameProductId gameProductId = Constants::GameProductId::None;

    Constants::GameProductId GameProductId() const { return gameProductId; }
};

}  // namespace glimvale
