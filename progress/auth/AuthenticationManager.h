#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/async/Task.h"
#include "platform/di/Container.h"
#include "platform/di/Lifecycle.h"
#include "platform/engine/DeviceIdentity.h"
#include "platform/services/CloudServices.h"
#include "platform/services/CloudSettings.h"
#include "platform/services/HttpClient.h"
#include "platform/services/SecureStore.h"
#include "platform/services/SocialSdk.h"
#include "platform/services/Telemetry.h"
#include "progress/auth/IAuthenticationManager.h"
#include "progress/cloud/ResilientClient.h"

namespace glimvale {

struct FirebaseAccessibilityChangedEventArgs;

// Starts the cloud services and the social SDK, signs the player in (a custom token that the
// token endpoint issues for the device, or the social network's credential) and keeps the
// handle of the authentication service. With no token endpoint set, or none answering, the
// player plays signed out. Main thread only.
class AuthenticationManager final : public IAuthenticationManager,
                                    public di::IInitializable,
                                    public di::IDisposable {
public:
    // Past this the start-up goes on signed out; the sign-in keeps trying behind it.
    static constexpr std::chrono::seconds StartUpSignInLimit{10};
    static constexpr const char* TokenPath = "/getJWT";
    static constexpr const char* RegistrationPath = "/registerDevice";
    // The header that proves the device to the token endpoint.
    static constexpr const char* SecretHeader = "X-Device-Secret";

    // Without `secureStore` the device is the engine's device identity; with it, the
    // identity and secret kept there.
    using Inject = di::Inject<services::ICloudServices&, services::ISocialSdk&,
                              services::IHttpClient&, services::ICrashReporter&,
                              services::IAnalytics&, const services::CloudSettings*,
                              services::ISecureStore*, docdb::DocumentDatabase*, di::Container&>;
    AuthenticationManager(services::ICloudServices& cloud, services::ISocialSdk& social,
                          services::IHttpClient& http, services::ICrashReporter& crashReporter,
                          services::IAnalytics& analytics, const services::CloudSettings* settings,
                          services::ISecureStore* secureStore, docdb::DocumentDatabase* database,
                          di::Container& diContainer);
    ~AuthenticationManager() override;

    void Initialize() override;
    void Dispose() override;

    bool AuthenticationInitialized() const override { return _authenticationInitialized; }
    bool FirebaseInitialized() const override { return _firebaseInitialized; }
    services::IAuthenticationService* auth() const override { return _auth; }
    docdb::DocumentDatabase* db() const override { return _firebaseInitialized ? _database : nullptr; }
    bool IsAuthenticated() const override;
    async::Task<bool> IsFirebaseAccessible() override;
    async::Task<bool> IsFirebaseAccessibleAndAuthenticated() override;
    async::Task<std::shared_ptr<const CloudUser>> LogoutAndLoginAsync(bool force) override;
    async::Task<bool> WaitForAuthenticationInitializationAsync() override;
    async::Task<bool> WaitForFirebaseInitializationAsync() override;

    // The token the endpoint issues for this device, which proves itself with its secret; a
    // device the endpoint does not know yet is registered first. None on a network or HTTP
    // error, or with no endpoint set.
    async::Task<std::optional<std::string>> GetJwtAsync();

private:
    using User = std::shared_ptr<const CloudUser>;

    std::shared_ptr<const CloudUser> CurrentUser() const;
    async::Task<void> InitializeAsync();
    async::Task<void> StartUpAsync();
    async::Task<void> StartSocialSdkAsync();
    async::Task<void> StartCloudServicesAsync();
    void OnSocialSdkInitComplete();
    async::Task<User> SignInWithTokenAsync(std::string token);
    engine::DeviceIdentity DeviceCredentials();
    async::Task<services::HttpResponse> RegisterDeviceAsync(const engine::DeviceIdentity& device);
    void OnFirebaseAccessibilityChanged(const FirebaseAccessibilityChangedEventArgs& args);

    services::ICloudServices& _cloud;
    services::ISocialSdk& _social;
    services::ICrashReporter& _crashReporter;
    services::IAnalytics& _analytics;
    std::optional<std::string> _endpoint;
    services::ISecureStore* _secureStore;
    docdb::DocumentDatabase* _database;
    di::Container& _diContainer;
    services::IHttpClient& _http;
    ResilientClient _tokenClient;
    services::IAuthenticationService* _auth = nullptr;
    async::TaskCompletionSource<bool> _authenticationInitializedSource;
    async::TaskCompletionSource<bool> _firebaseInitializedSource;
    async::TaskCompletionSource<bool> _socialInitializedSource;
    bool _authenticationInitialized = false;
    bool _firebaseInitialized = false;
    bool _subscribed = false;
    bool _disposed = false;
    // False once the manager is gone; its methods still running end when they resume.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace glimvale
