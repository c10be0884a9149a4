#include "progress/auth/FacebookLoginController.h"

#include "platform/async/Combinators.h"

namespace glimvale {

void FacebookLoginController::InstallDependencies(services::ISocialSdk& social) {
    _social = &social;
}

void FacebookLoginController::Initialize(IFacebookLoginManager& loginManager) {
    _loginManager = &loginManager;
}

void FacebookLoginController::OnEnable() {
    _subscription = clicked.Subscribe([this] { OnClicked(); });
}

void FacebookLoginController::OnDisable() {
    clicked.Unsubscribe(std::exchange(_subscription, 0));
}

void FacebookLoginController::OnClicked() {
    if (!_loginManager || !_social)
        return;
    async::FireAndForget(_social->IsLoggedIn() ? _loginManager->LogoutOfFacebook()
                                               : _loginManager->LoginToFacebook());
}

}  // namespace glimvale
