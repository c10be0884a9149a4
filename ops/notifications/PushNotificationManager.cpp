/*
 * Runs the push registration as a background task that waits for authentication, adds a handler to
 * each of the two signals and then requests the token. Because the task can outlast the manager, a
 * shared flag tells it after that wait whether the manager has been disposed. Disposal clears the
 * flag and takes back whatever handlers were added.
 */
#include "ops/notifications/PushNotificationManager.h"

#include "ops/notifications/LaunchTrackerUtility.h"
#include "platform/async/Combinators.h"
#include "platform/services/PushMessaging.h"
#include "progress/auth/IAuthenticationManager.h"

namespace glimvale {

PushNotificationManager::PushNotificationManager(IAuthenticationManager& authenticationManager,
                                                 LaunchTrackerUtility& launchTrackerUtility,
                                                 services::IPushMessaging& pushMessaging)
    : _authenticationManager(authenticationManager),
      _launchTrackerUtility(launchTrackerUtility),
      _pushMessaging(pushMessaging) {}

PushNotificationManager::~PushNotificationManager() {
    Dispose();
}

void PushNotificationManager::Initialize() {
    async::FireAndForget(RegisterAsync());
}

async::Task<void> PushNotificationManager::RegisterAsync() {
    // The coroutine keeps its own share of the flag, so it can still be read when the manager is
    // gone by the time the wait ends.
    const auto alive = _alive;
    try {
        co_await _authenticationManager.WaitForAuthenticationInitializationAsync();
        // The flag is tested first: after destruction, even reading the tracker member would touch
        // a dead object.
        if (!*alive || _launchTrackerUtility.IsFirstLaunch())
            co_return;
        // The handlers go in before the token is requested, so a token issued during that request
        // reaches them.
        _tokenHandler = _pushMessaging.TokenReceived().Subscribe(
            [this](const std::string& token) { OnTokenReceived(token); });
        _messageHandler = _pushMessaging.MessageReceived().Subscribe(
            [this](const services::PushMessage& message) { OnMessageReceived(message); });
        co_await _pushMessaging.GetTokenAsync();  // the token is the attribution manager's business
    } catch (...) {
        // A registration that fails waits for the next run; nothing else depends on it.
    }
}

void PushNotificationManager::Dispose() {
    *_alive = false;
    if (_tokenHandler)
        _pushMessaging.TokenReceived().Unsubscribe(*_tokenHandler);
    if (_messageHandler)
        _pushMessaging.MessageReceived().Unsubscribe(*_messageHandler);
    // Emptying both makes a second call harmless, which matters because the destructor disposes
    // again after an explicit call.
    _tokenHandler.reset();
    _messageHandler.reset();
}

void PushNotificationManager::OnTokenReceived(const std::string&) {}
void PushNotificationManager::OnMessageReceived(const services::PushMessage&) {}

}  // namespace glimvale
