#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/async/Task.h"
#include "platform/di/Container.h"
#include "platform/di/Lifecycle.h"
#include "platform/engine/Signal.h"

namespace services {
class IPushMessaging;
struct PushMessage;
}  // namespace services

namespace glimvale {

class IAuthenticationManager;
class LaunchTrackerUtility;

// Registers the device with the push-messaging service once sign-in has initialised, which
// makes the service issue the device's token (the attribution manager hears it on its own).
// The first launch leaves the registration to later runs: no handler is added then, and none
// removed at the end. Any failure ends the registration quietly.
class PushNotificationManager final : public di::IInitializable, public di::IDisposable {
public:
    using Inject = di::Inject<IAuthenticationManager&, LaunchTrackerUtility&, services::IPushMessaging&>;
    PushNotificationManager(IAuthenticationManager& authenticationManager,
                            LaunchTrackerUtility& launchTrackerUtility, services::IPushMessaging& pushMessaging);
    ~PushNotificationManager() override;
    PushNotificationManager(const PushNotificationManager&) = delete;
    PushNotificationManager& operator=(const PushNotificationManager&) = delete;

    // Starts the registration and returns.
    void Initialize() override;
    // Removes the two handlers, when they were added.
    void Dispose() override;

    void OnTokenReceived(const std::string& token);
    void OnMessageReceived(const services::PushMessage& message);

private:
    async::Task<void> RegisterAsync();

    IAuthenticationManager& _authenticationManager;
    LaunchTrackerUtility& _launchTrackerUtility;
    services::IPushMessaging& _pushMessaging;
    std::optional<engine::Signal<const std::string&>::Token> _tokenHandler;
    std::optional<engine::Signal<const services::PushMessage&>::Token> _messageHandler;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace glimvale
