#pragma once

#include "platform/di/Injectable.h"
#include "platform/engine/Signal.h"
#include "platform/services/SocialSdk.h"
#include "progress/auth/FacebookLoginManager.h"

namespace glimvale {

// The social-network button: a click logs out when someone is logged in, else logs in.
// The button raises `clicked`; the controller listens while enabled.
class FacebookLoginController final : public di::Injectable<FacebookLoginController> {
public:
    void InstallDependencies(services::ISocialSdk& social);
    void Initialize(IFacebookLoginManager& loginManager);

    void OnEnable() override;
    void OnDisable() override;

    engine::Signal<> clicked;

private:
    void OnClicked();

    services::ISocialSdk* _social = nullptr;
    IFacebookLoginManager* _loginManager = nullptr;
    engine::Signal<>::Token _subscription = 0;
};

}  // namespace glimvale
