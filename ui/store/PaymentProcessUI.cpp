/*
 * Shows one purchase's progress by keeping one of four child objects switched on, and replaces the
 * open screen when another purchase starts. PaymentScreens copies the registered template and
 * calls Initialize, which subscribes to the hub; purchase and button events then change the look
 * or close the screen.
 */
#include "ui/store/PaymentProcessUI.h"

#include "core/events/EventManager.h"
#include "core/events/HubHandlers.h"
#include "platform/engine/GameObject.h"
#include "progress/auth/FirebaseAccessibilityChecker.h"
#include "progress/auth/IAuthenticationManager.h"

namespace glimvale {

// The return type is deduced, so this body has to stand above Initialize and Unsubscribe, which
// use it.
auto PaymentProcessUI::HubHandlers() {
    return std::tuple{
        Handle(EventManager::OnInAppPurchaseCompleted,
               &PaymentProcessUI::InAppPurchaseCompletedEventHandler),
        Handle(EventManager::OnInAppPurchaseFailed,
               &PaymentProcessUI::InAppPurchaseFailedEventHandler),
        Handle(EventManager::OnButtonClick, &PaymentProcessUI::ButtonClickedEventHandler)};
}

void PaymentProcessUI::InstallDependencies(FirebaseAccessibilityChecker* accessibilityChecker,
                                           IAuthenticationManager* authenticationManager) {
    _accessibilityChecker = accessibilityChecker;
    _authenticationManager = authenticationManager;
}

void PaymentProcessUI::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(loading);
    remap.Remap(paymentCompleted);
    remap.Remap(paymentFailed);
    remap.Remap(cannotConnect);
}

void PaymentProcessUI::Initialize() {
    // Subscribing comes before the connection test, so the continue button also works on the
    // "cannot connect" look. The flag keeps a repeated call from subscribing twice.
    if (!_subscribed) {
        SubscribeAll(this, HubHandlers());
        _subscribed = true;
    }
    // A missing dependency counts as not reachable or not signed in.
    const bool reachable = _accessibilityChecker && _accessibilityChecker->FirebaseIsAccessible();
    const bool signInDone = _authenticationManager && _authenticationManager->AuthenticationInitialized();
    if (!reachable || !signInDone)
        ActivateAChild(Look::CannotConnect);
}

// Runs from both DestroySelf and OnDestroy; the flag makes the second call do nothing.
void PaymentProcessUI::Unsubscribe() {
    if (!_subscribed)
        return;
    UnsubscribeAll(this, HubHandlers());
    _subscribed = false;
}

void PaymentProcessUI::OnDestroy() { Unsubscribe(); }

void PaymentProcessUI::DestroySelf() {
    Unsubscribe();
    engine::Destroy(gameObject());
}

std::array<std::pair<const engine::Ref<engine::GameObject>*, PaymentProcessUI::Look>, 4>
PaymentProcessUI::Looks() const {
    // The pointers lead to this screen's own fields, so the array must not outlive the screen.
    return {{{&loading, Look::Loading},
             {&paymentCompleted, Look::PaymentCompleted},
             {&paymentFailed, Look::PaymentFailed},
             {&cannotConnect, Look::CannotConnect}}};
}

std::optional<PaymentProcessUI::Look> PaymentProcessUI::ShownLook() const {
    // If several looks are on, the first in the order of Looks wins, so loading comes before the
    // others.
    for (const auto& [object, look] : Looks())
        if (const engine::GameObject* shown = object->Get(); shown && shown->activeSelf())
            return look;
    return std::nullopt;
}

void PaymentProcessUI::ActivateAChild(Look look) {
    for (const auto& [object, which] : Looks())
        if (engine::GameObject* child = object->Get())
            child->SetActive(which == look);
}

void PaymentProcessUI::InAppPurchaseCompletedEventHandler(const InAppPurchaseCompletedEventArgs&) {
    ActivateAChild(Look::PaymentCompleted);
}

void PaymentProcessUI::InAppPurchaseFailedEventHandler(const InAppPurchaseFailedEventArgs&) {
    ActivateAChild(Look::PaymentFailed);
}

void PaymentProcessUI::ButtonClickedEventHandler(const ButtonClickEventArgs& args) {
    if (args.ButtonClick == Constants::ButtonClick::PaymentProcessContinueButton)
        DestroySelf();
}

// --- The screens of the running scene ----------------------------------------------------------

void PaymentScreens::ShowPaymentScreen() {
    if (PaymentProcessUI* open = _current.Get())
        open->DestroySelf();
    // Cleared before the template test, so Current gives null when the scene has no template.
    _current = nullptr;
    PaymentProcessUI* screenTemplate = _template.Get();
    if (!screenTemplate)
        return;
    auto& screen = _container.InstantiatePrefab(*screenTemplate);
    screen.gameObject().SetActive(true);
    _current = &screen;
    screen.Initialize();
}

}  // namespace glimvale
