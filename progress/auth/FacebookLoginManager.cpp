#include "progress/auth/FacebookLoginManager.h"

#include <algorithm>

#include "platform/async/Combinators.h"

namespace glimvale {

const std::vector<std::string>& FacebookLoginManager::REQUESTED_PERMISSIONS() {
    static const std::vector<std::string> permissions{std::string(EMAIL_PERMISSION),
                                                      std::string(PUBLIC_PROFILE_PERMISSION)};
    return permissions;
}

async::Task<void> FacebookLoginManager::LoginToFacebook() {
    if (!_authenticationManager.FirebaseInitialized() || !_social.IsInitialized() ||
        _social.IsLoggedIn() || _loginSource)
        co_return;
    async::Task<void> flow = LoginFlowAsync();
    co_await async::WhenAny(flow);
    _loginSource.reset();  // also after a failure
    flow.Result();
}

async::Task<void> FacebookLoginManager::LoginFlowAsync() {
    _loginSource.emplace();
    const async::Task<bool> granted = _loginSource->GetTask();
    _social.LogInWithReadPermissions(REQUESTED_PERMISSIONS(), [this] { OnLoginResult(); });
    co_await granted;
    if (_social.IsLoggedIn())
        co_await _authenticationManager.LogoutAndLoginAsync(true);
}

void FacebookLoginManager::OnLoginResult() {
    if (!_loginSource)
        return;
    if (!_social.IsLoggedIn()) {
        _loginSource->TrySetResult(false);
        return;
    }
    if (HasRequiredPermissions()) {
        _loginSource->TrySetResult(true);
        return;
    }
    // Logged in without what the game needs: undone again.
    async::FireAndForget(LogoutOfFacebook());
    _loginSource->TrySetResult(false);
}

bool FacebookLoginManager::HasRequiredPermissions() const {
    const auto token = _social.CurrentAccessToken();
    if (!token)
        return false;
    auto granted = [&](std::string_view permission) {
        return std::ranges::find(token->permissions, permission) != token->permissions.end();
    };
    return granted(EMAIL_PERMISSION) &&
           (granted(PUBLIC_PROFILE_PERMISSION) || granted(GAMING_PROFILE_PERMISSION));
}

async::Task<void> FacebookLoginManager::LogoutOfFacebook() {
    if (!_social.IsInitialized() || _logoutInProgress || !_social.IsLoggedIn())
        co_return;
    async::Task<void> flow = LogoutFlowAsync();
    co_await async::WhenAny(flow);
    _logoutInProgress = false;  // also after a failure
    flow.Result();
}

async::Task<void> FacebookLoginManager::LogoutFlowAsync() {
    _logoutInProgress = true;
    _social.LogOut();
    co_await _authenticationManager.LogoutAndLoginAsync(true);
}

}  // namespace glimvale
