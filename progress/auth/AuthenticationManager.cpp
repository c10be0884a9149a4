/*
 * Signs the player in at start-up, and again when the cloud becomes reachable while nobody is
 * signed in. Initialize() launches a detached coroutine that starts the social SDK and the cloud
 * services side by side, then signs in with a social credential or, failing a social login, with a
 * token fetched for this device. Outcomes reach others through two completion sources and through
 * events on the hub. Since this work can outlive the object, the destructor clears a shared _alive
 * flag that WhileAlive and the retry lambdas are given.
 */
#include "progress/auth/AuthenticationManager.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/events/EventManager.h"
#include "platform/async/Cancellation.h"
#include "platform/async/Combinators.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Format.h"
#include "platform/engine/Time.h"
#include "platform/services/Url.h"
#include "progress/auth/KeychainUtility.h"
#include "progress/cloud/ResilientOperation.h"
#include "progress/records/Progress.h"

namespace glimvale {

using async::WhileAlive;

// A null settings counts as having no endpoint, and a null secureStore makes DeviceCredentials()
// use the system's device identity.
AuthenticationManager::AuthenticationManager(
    services::ICloudServices& cloud, services::ISocialSdk& social, services::IHttpClient& http,
    services::ICrashReporter& crashReporter, services::IAnalytics& analytics,
    const services::CloudSettings* settings, services::ISecureStore* secureStore,
    docdb::DocumentDatabase* database, di::Container& diContainer)
    : _cloud(cloud),
      _social(social),
      _crashReporter(crashReporter),
      _analytics(analytics),
      _endpoint(settings ? settings->endpoint : std::nullopt),
      _secureStore(secureStore),
      _database(database),
      _diContainer(diContainer),
      _http(http),
      _tokenClient(http) {}

AuthenticationManager::~AuthenticationManager() {
    *_alive = false;
    Dispose();
}

void AuthenticationManager::Initialize() {
    if (!_endpoint)
        engine::Debug::Log("No cloud is set (--cloud URL or GLIMVALE_CLOUD): playing signed out");
    // Runs even without an endpoint, because those waiting for initialization still need its
    // source completed and its event raised.
    async::FireAndForget(InitializeAsync());
}

void AuthenticationManager::Dispose() {
    _disposed = true;
    // The exchange clears the flag as it tests it, so the destructor's call after an explicit
    // Dispose() does not unsubscribe twice.
    if (std::exchange(_subscribed, false))
        EventManager::OnFirebaseAccessibilityChanged.Unsubscribe(
            this, &AuthenticationManager::OnFirebaseAccessibilityChanged);
}

// Null before the cloud services have started as well as when nobody is signed in.
std::shared_ptr<const CloudUser> AuthenticationManager::CurrentUser() const {
    return _auth ? _auth->CurrentUser() : nullptr;
}

bool AuthenticationManager::IsAuthenticated() const {
    return CurrentUser() != nullptr;
}

async::Task<bool> AuthenticationManager::IsFirebaseAccessible() {
    return ProbeFirebaseAccessibilityAsync(db());
}

async::Task<bool> AuthenticationManager::IsFirebaseAccessibleAndAuthenticated() {
    // Tested first, so that a signed-out player causes no probe of the server.
    if (!IsAuthenticated())
        co_return false;
    co_return co_await IsFirebaseAccessible();
}

// Completes with true even when sign-in failed or ran past its limit: it tells that start-up is
// over, not that somebody is signed in. IsAuthenticated() answers that.
async::Task<bool> AuthenticationManager::WaitForAuthenticationInitializationAsync() {
    return _authenticationInitializedSource.GetTask();
}

// Gives true once _auth is set, and false when the dependency check reports anything but
// Available.
async::Task<bool> AuthenticationManager::WaitForFirebaseInitializationAsync() {
    return _firebaseInitializedSource.GetTask();
}

async::Task<void> AuthenticationManager::InitializeAsync() {
    // Start-up races a time limit, and whichever ends first lets initialization go on. The limit
    // does not cancel the start-up, which may still sign the player in later.
    async::Task<void> startUp = StartUpAsync();
    async::CancellationTokenSource stopLimit;
    async::Task<void> limit = async::Delay(StartUpSignInLimit, stopLimit.Token());
    co_await WhileAlive(_alive, async::WhenAny(startUp, limit));
    stopLimit.Cancel();

    std::exception_ptr failure;
    if (!startUp.IsCompleted()) {
        engine::Debug::LogWarning("Sign-in is taking long: playing signed out while it goes on");
        async::FireAndForget(startUp);
    } else if (startUp.IsFaulted()) {
        // Kept for logging further down instead of thrown here, so that a failed start-up still
        // completes the source and raises the event.
        failure = startUp.SharedState()->Error();
    }

    const auto user = CurrentUser();
    _analytics.SetUserId(user ? std::optional(user->UserId()) : std::nullopt);
    _authenticationInitializedSource.TrySetResult(true);
    _authenticationInitialized = true;
    EventManager::AuthenticationInitialized();
    if (failure)
        engine::Debug::LogException(failure);

    // Subscribing waits until the first sign-in has ended or run out of time, so an accessibility
    // change before then starts no second one. Dispose() may have run during the wait, hence the
    // test of _disposed.
    if (!_disposed && !_subscribed) {
        _subscribed = true;
        EventManager::OnFirebaseAccessibilityChanged.Subscribe(
            this, &AuthenticationManager::OnFirebaseAccessibilityChanged);
    }
}

async::Task<void> AuthenticationManager::StartUpAsync() {
    async::Task<void> social = StartSocialSdkAsync();
    async::Task<void> cloud = StartCloudServicesAsync();
    // Sign-in needs both: the social SDK's state picks the kind of credential, and _auth must be
    // set or LogoutAndLoginAsync returns at once with nobody.
    co_await WhileAlive(_alive, async::WhenAll(social, cloud));
    co_await WhileAlive(_alive, LogoutAndLoginAsync(false));
    _crashReporter.Log("Login completed");
}

async::Task<void> AuthenticationManager::StartSocialSdkAsync() {
    // Init answers through a callback, and the source turns that into something to await. Its
    // result is not looked at: if the SDK failed, sign-in goes by device token. The second
    // callback stops game time while the game is hidden (scale 0) and restores it to 1 afterwards.
    if (_social.IsInitialized())
        OnSocialSdkInitComplete();
    else
        _social.Init([this] { OnSocialSdkInitComplete(); },
                     [](bool isGameShown) { engine::Time::SetTimeScale(isGameShown ? 1.0f : 0.0f); });
    co_await _socialInitializedSource.GetTask();
}

void AuthenticationManager::OnSocialSdkInitComplete() {
    if (_social.IsInitialized()) {
        _social.ActivateApp();
        _socialInitializedSource.TrySetResult(true);
        return;
    }
    _crashReporter.SetCustomKey("MethodName", "OnFacebookInitComplete");
    _crashReporter.Log("Failed to initialize the social SDK");
    _socialInitializedSource.TrySetResult(false);
}

async::Task<void> AuthenticationManager::StartCloudServicesAsync() {
    if (_firebaseInitialized)
        co_return;
    const services::DependencyStatus status =
        co_await WhileAlive(_alive, _cloud.CheckAndFixDependenciesAsync());
    if (status != services::DependencyStatus::Available) {
        // Whoever waits for the cloud services hears that they will not come.
        _firebaseInitializedSource.TrySetResult(false);
        throw std::runtime_error("Could not initialize the cloud services: " +
                                 std::string(services::ToString(status)));
    }
    // Set before the source completes, so whoever was waiting on it finds CurrentUser() ready to
    // ask.
    _auth = &_cloud.DefaultAuth();
    _firebaseInitialized = true;
    _firebaseInitializedSource.TrySetResult(true);
}

// Returns the signed-in user, or null when nobody could be signed in. With user A signed in and
// progress belonging to A, A is kept unless force is set; with progress belonging to B, A is
// signed out and a new sign-in follows.
async::Task<std::shared_ptr<const CloudUser>> AuthenticationManager::LogoutAndLoginAsync(bool force) {
    _crashReporter.SetCustomKey("MethodName", "LogoutAndLoginAsync");
    if (!_auth)
        co_return nullptr;  // the cloud services have not started: nobody to sign in with
    const Progress& progress = _diContainer.Resolve<Progress>();
    const User oldUser = CurrentUser();

    // With the server out of reach, signing out would leave the player with nobody, so the old
    // user stays even when force is set.
    if (oldUser && !co_await WhileAlive(_alive, IsFirebaseAccessible()))
        co_return oldUser;
    if (oldUser && oldUser->UserId() == progress.UserID() && !force) {
        _crashReporter.Log("User is already signed in");
        co_return oldUser;
    }

    _crashReporter.Log(
        engine::Format("Current user is {0}", oldUser ? oldUser->UserId() : std::string("nobody")));
    _auth->SignOut();

    User user;
    if (_social.IsInitialized() && _social.IsLoggedIn()) {
        _crashReporter.Log("Signing in with the social network");
        const auto accessToken = _social.CurrentAccessToken();
        services::SocialCredential credential{accessToken ? accessToken->tokenString : ""};
        // The lambda runs once for each attempt, perhaps after the manager is gone, so it checks
        // its own copy of the flag before using any member. The credential is captured by value
        // for the same reason.
        ResilientOperation<User> signIn([this, alive = _alive, credential] {
            if (!*alive)
                throw async::OperationCanceledError();
            return _auth->SignInWithCredentialAsync(credential);
        });
        user = co_await WhileAlive(_alive, signIn.PerformTaskAsync());
    } else {
        _crashReporter.Log("Signing in with jwt");
        // Fetched outside the retried operation, so every attempt presents the same token and a
        // retry asks the token endpoint nothing.
        const std::optional<std::string> token = co_await WhileAlive(_alive, GetJwtAsync());
        if (!token)
            co_return nullptr;
        ResilientOperation<User> signIn([this, alive = _alive, token] {
            if (!*alive)
                throw async::OperationCanceledError();
            return SignInWithTokenAsync(*token);
        });
        user = co_await WhileAlive(_alive, signIn.PerformTaskAsync());
        if (!user)
            co_return nullptr;  // refused: signed out, as without a token
    }

    EventManager::UserLoginStatusChanged(user, oldUser);
    if (user)
        _crashReporter.Log("User is signed in: displayName: " + user->DisplayName() +
                           "  User ID: (" + user->UserId() + ")");
    co_return user;
}

// A token that does not verify will not verify on a retry either: it is refused, not
// retried. Other failures go to the retrying caller.
async::Task<std::shared_ptr<const CloudUser>> AuthenticationManager::SignInWithTokenAsync(
    std::string token) {
    auto attempt = _auth->SignInWithCustomTokenAsync(std::move(token));
    // WhenAny over a single task waits for it to end without throwing its failure, which can then
    // be sorted by type.
    co_await async::WhenAny(attempt);
    if (attempt.IsFaulted()) {
        try {
            // Result() rethrows the stored failure. A refused token becomes null here; any other
            // type passes this catch and leaves the coroutine as an exception.
            attempt.Result();
        } catch (const services::InvalidTokenError& refused) {
            engine::Debug::LogWarning(std::string("The sign-in token was refused: ") + refused.what());
            co_return nullptr;
        }
    }
    co_return attempt.Result();
}

engine::DeviceIdentity AuthenticationManager::DeviceCredentials() {
    if (!_secureStore)
        return engine::SystemInfo::deviceIdentity();
    return {KeychainUtility::GetUserID(*_secureStore), KeychainUtility::GetDeviceSecret(*_secureStore)};
}

async::Task<services::HttpResponse> AuthenticationManager::RegisterDeviceAsync(
    const engine::DeviceIdentity& device) {
    // Dereferences _endpoint untested: GetJwtAsync has already returned when there is none.
    return _http.SendAsync(services::HttpRequest{
        "POST",
        *_endpoint + RegistrationPath,
        {{"Content-Type", "application/json"}},
        nlohmann::json{{"deviceId", device.id}, {"deviceSecret", device.secret}}.dump()});
}

// Gives the response body as the token, or nothing when there is no endpoint or an HTTP request
// fails. Such failures are logged and recorded here and not thrown on; other exception types pass
// through.
async::Task<std::optional<std::string>> AuthenticationManager::GetJwtAsync() {
    if (!_endpoint)
        co_return std::nullopt;
    // Read once, so the registration and both token requests carry the same identifier and secret.
    const engine::DeviceIdentity device = DeviceCredentials();
    // Escaped: an identifier is data, never more of the query. The secret goes in a header,
    // which no address bar, proxy log or referrer shows.
    const std::string url =
        *_endpoint + TokenPath + "?deviceId=" + services::EscapeQueryValue(device.id);
    const ResilientClient::Headers proof = {{SecretHeader, device.secret}};
    std::exception_ptr failure;
    try {
        auto response = co_await WhileAlive(_alive, _tokenClient.GetAsync(url, proof));
        if (response && response->status == 401) {
            // Not known there yet (a first start, or a cloud that lost it): register, ask again.
            const services::HttpResponse registered =
                co_await WhileAlive(_alive, RegisterDeviceAsync(device));
            if (!registered.IsSuccessStatusCode())
                throw services::HttpRequestError(engine::Format(
                    "The cloud did not register the device: status {0}", registered.status));
            // Asked just once more: a second 401 fails the status test below and ends as an error,
            // without another registration.
            response = co_await WhileAlive(_alive, _tokenClient.GetAsync(url, proof));
        }
        // An empty response means that no answer came in time, so it must be ruled out before the
        // status is read.
        if (!response)
            throw services::HttpRequestError("The token endpoint did not answer in time");
        if (!response->IsSuccessStatusCode())
            throw services::HttpRequestError(
                engine::Format("The token endpoint answered with status {0}", response->status));
        co_return response->body;
    } catch (const services::HttpRequestError&) {
        failure = std::current_exception();
    }
    engine::Debug::LogException(failure);
    _crashReporter.RecordException(failure);
    co_return std::nullopt;
}

void AuthenticationManager::OnFirebaseAccessibilityChanged(
    const FirebaseAccessibilityChangedEventArgs& args) {
    const User user = CurrentUser();
    // When the cloud is lost, or is back with a user still signed in, the same user is announced
    // as both new and old so that listeners refresh. Only a reachable cloud with nobody signed in
    // starts a sign-in, which raises the event itself.
    if (!args.firebaseIsAccessible || user)
        EventManager::UserLoginStatusChanged(user, user);
    else
        async::FireAndForget(LogoutAndLoginAsync(false));
}

}  // namespace glimvale
