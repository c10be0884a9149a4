#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/async/Task.h"
#include "platform/di/Container.h"
#include "platform/services/SocialSdk.h"
#include "progress/auth/IAuthenticationManager.h"

namespace glimvale {

class IFacebookLoginManager {
public:
    virtual ~IFacebookLoginManager() = default;
    virtual async::Task<void> LoginToFacebook() = 0;
    virtual async::Task<void> LogoutOfFacebook() = 0;
};

// Logs the player in to and out of the social network, each followed by a forced new
// sign-in. Main thread only.
class FacebookLoginManager final : public IFacebookLoginManager {
public:
    static constexpr std::string_view EMAIL_PERMISSION = "email";
    static constexpr std::string_view PUBLIC_PROFILE_PERMISSION = "public_profile";
    static constexpr std::string_view GAMING_PROFILE_PERMISSION = "gaming_profile";
    static const std::vector<std::string>& REQUESTED_PERMISSIONS();

    using Inject = di::Inject<IAuthenticationManager&, services::ISocialSdk&>;
    FacebookLoginManager(IAuthenticationManager& authenticationManager, services::ISocialSdk& social)
        : _authenticationManager(authenticationManager), _social(social) {}

    // Nothing unless the cloud services and the SDK have started, nobody is logged in to the
    // social network and no login runs.
    async::Task<void> LoginToFacebook() override;
    // Nothing unless the SDK has started, someone is logged in and no logout runs.
    async::Task<void> LogoutOfFacebook() override;

private:
    async::Task<void> LoginFlowAsync();
    async::Task<void> LogoutFlowAsync();
    void OnLoginResult();
    bool HasRequiredPermissions() const;

    IAuthenticationManager& _authenticationManager;
    services::ISocialSdk& _social;
    std::optional<async::TaskCompletionSource<bool>> _loginSource;
    bool _logoutInProgress = false;
};

}  // namespace glimvale
