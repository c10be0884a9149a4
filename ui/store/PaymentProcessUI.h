#pragma once

#include <array>
#include <optional>
#include <utility>

#include "liveops/store/IAPManager.h"
#include "platform/di/Injectable.h"
#include "platform/engine/Object.h"
#include "progress/auth/FirebaseAccessibilityChecker.h"
#include "progress/auth/IAuthenticationManager.h"

namespace glimvale {

struct ButtonClickEventArgs;
struct InAppPurchaseCompletedEventArgs;
struct InAppPurchaseFailedEventArgs;

// The payment screen: it covers a purchase from its start (loading) to its end, showing the
// success or the failure look as the store answers, or "cannot connect" at once when the
// cloud cannot be reached or sign-in has not finished. The continue button (4001) closes it.
// Subscribed from Initialize to DestroySelf or its destruction, whichever comes first.
class PaymentProcessUI final : public di::Injectable<PaymentProcessUI> {
public:
    enum class Look { Loading, PaymentCompleted, PaymentFailed, CannotConnect };

    // Template values.
    engine::Ref<engine::GameObject> loading;
    engine::Ref<engine::GameObject> paymentCompleted;
    engine::Ref<engine::GameObject> paymentFailed;
    engine::Ref<engine::GameObject> cannotConnect;

    void InstallDependencies(FirebaseAccessibilityChecker* accessibilityChecker,
                             IAuthenticationManager* authenticationManager);
    void OnDestroy() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;

    void Initialize();
    void DestroySelf();
    void OnConnectionLost() { ActivateAChild(Look::CannotConnect); }

    // The look shown; none when the template shows none of the four.
    std::optional<Look> ShownLook() const;

private:
    std::array<std::pair<const engine::Ref<engine::GameObject>*, Look>, 4> Looks() const;
    void ActivateAChild(Look look);
    void Unsubscribe();
    // Its hub handlers, listed once for subscribing and unsubscribing.
    static auto HubHandlers();
    void InAppPurchaseCompletedEventHandler(const InAppPurchaseCompletedEventArgs&);
    void InAppPurchaseFailedEventHandler(const InAppPurchaseFailedEventArgs&);
    void ButtonClickedEventHandler(const ButtonClickEventArgs& args);

    FirebaseAccessibilityChecker* _accessibilityChecker = nullptr;
    IAuthenticationManager* _authenticationManager = nullptr;
    bool _subscribed = false;
};

// The payment screens of the running scene: each purchase gets a new one, copied through the
// application's container from the template the scene registered, and the one still open is
// closed. Template and screen are held through handles, so a scene change that destroys them
// leaves nothing behind, and a scene without a template shows none.
class PaymentScreens final : public IPaymentScreens {
public:
    using Inject = di::Inject<di::Container&>;

    explicit PaymentScreens(di::Container& container) : _container(container) {}

    void ShowPaymentScreen() override;
    // A scene's builder registers its template (a screen switched on under a holder that is off).
    void SetTemplate(PaymentProcessUI& screenTemplate) { _template = &screenTemplate; }
    PaymentProcessUI* Current() const { return _current.Get(); }

private:
    di::Container& _container;
    engine::Ref<PaymentProcessUI> _template;
    engine::Ref<PaymentProcessUI> _current;
};

}  // namespace glimvale
