#include "app/GameMainInstaller.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/ApplicationSettingsInstaller.h"
#include "app/GameSceneManager.h"
#include "platform/engine/SceneManager.h"
#include "app/MessageQueueManager.h"
#include "board/BoardChecker.h"
#include "board/DynamicGenerationManager.h"
#include "core/level/LevelLibrary.h"
#include "core/level/TutorialFlow.h"
#include "core/state/CoroutineExecutionManager.h"
#include "core/state/WorkMonitor.h"
#include "liveops/events/DovrasTreasureEventManager.h"
#include "liveops/events/OfferEventConfigurations.h"
#include "liveops/events/PrizeBarConfiguration.h"
#include "liveops/events/VerarudIvadodiEventManager.h"
#include "liveops/events/ZuzidUvuzEventManager.h"
#include "ui/timers/HourlyTimer.h"
#include "liveops/store/BundleLibrary.h"
#include "liveops/store/IAPManager.h"
#include "ui/store/PaymentProcessUI.h"
#include "platform/di/Container.h"
#include "platform/di/Lifecycle.h"
#include "platform/async/ThreadPool.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/Authentication.h"
#include "platform/services/CloudServices.h"
#include "platform/services/CloudSettings.h"
#include "platform/services/CrashReports.h"
#include "platform/services/Haptics.h"
#include "platform/services/HttpClient.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/SocialSdk.h"
#include "platform/services/Telemetry.h"
#include "platform/services/TestStore.h"
#include "platform/engine/Resources.h"
#include "platform/services/docdb/CachedDocumentStore.h"
#include "platform/services/docdb/DocumentDatabase.h"
#include "platform/services/docdb/RemoteDocumentStore.h"
#include "platform/services/docdb/SqliteDocumentStore.h"
#include "presentation/audio/AudioLibrary.h"
#include "presentation/audio/AudioManager.h"
#include "presentation/audio/MusicManager.h"
#include "presentation/audio/events/AudioEventHandler.h"
#include "presentation/haptics/HapticManager.h"
#include "presentation/pool/PrefabLibrary.h"
#include "presentation/pool/SpriteLibrary.h"
#include "core/constants/WebPages.h"
#include "level/tutorial/TutorialManager.h"
#include "ops/crash/CrashlyticsManager.h"
#include "ops/notifications/DesktopNotificationManager.h"
#include "ops/notifications/LaunchTrackerUtility.h"
#include "ops/notifications/LocalNotificationManager.h"
#include "ops/notifications/NotificationSettings.h"
#include "ops/notifications/PushNotificationManager.h"
#include "ops/support/SupportService.h"
#include "platform/backends/LibnotifyNotices.h"
#include "platform/services/PushMessaging.h"
#include "platform/services/SupportSdk.h"
#include "progress/auth/AccessCheckMetadata.h"
#include "progress/auth/AuthenticationManager.h"
#include "progress/auth/FacebookLoginManager.h"
#include "progress/auth/FirebaseAccessibilityChecker.h"
#include "progress/cloud/ClientManager.h"
#include "progress/config/Configurations.h"
#include "progress/records/LifeManager.h"
#include "progress/records/Progress.h"
#include "progress/records/ProgressData.h"
#include "progress/records/ProgressUtilities.h"
#include "progress/records/TimeManager.h"
#include "store/gold/BuyManager.h"
#include "ui/themes/ThemeFormat.h"

namespace glimvale {

namespace {

using Creation = GameMainInstaller::Creation;

template <class Service>
const void* Resolved(di::Container& container) {
    return &container.Resolve<Service>();
}

template <class Asset>
const void* ResolvedAsset(di::Container& container, std::string_view) {
    return &container.Resolve<const Asset>();
}

template <class Service, class... Interfaces>
void BindService(di::Container& container, Creation creation) {
    auto binding = container.Bind<Service>().template AlsoAs<Interfaces...>();
    if (creation == Creation::AtOnce)
        binding.NonLazy();
}

// The player continues from the record saved on this device; a new player's life countdown
// starts now. Its cloud copy lives in the sign-in service's database, and a cloud copy that
// wins reloads the main menu through the scene service.
void BindProgress(di::Container& container, Creation creation) {
    auto binding = container.Bind<Progress>().FromFactory([](di::Container& services) {
        auto progress = std::make_unique<Progress>(
            Progress::ReadLocalSave(services.Resolve<TimeManager>().ReadDeviceClock()));
        if (auto* workers = services.TryResolve<async::ThreadPool>())
            progress->SetSaveWorkers(*workers);
        progress->SetCloudDependencies(
            services.Resolve<IAuthenticationManager>(), [&services](std::string_view scene) {
                services.Resolve<GameSceneManager>().ReloadOrLoadSceneAsync(scene);
            });
        return progress;
    });
    if (creation == Creation::AtOnce)
        binding.NonLazy();
}

// The signed-in player's session token for the game's server, read on any thread; none
// signed out.
std::function<std::optional<std::string>()> SessionTokenOf(di::Container& services) {
    auto* auth = dynamic_cast<services::TokenAuthenticationService*>(
        &services.Resolve<services::ICloudServices>().DefaultAuth());
    return [auth]() -> std::optional<std::string> {
        std::string token = auth ? auth->SessionToken() : std::string();
        return token.empty() ? std::nullopt : std::optional<std::string>(std::move(token));
    };
}

// The game's server (--cloud), read and written with the signed-in player's session token,
// behind a cache file in the profile that answers reads while the server cannot be reached.
std::unique_ptr<docdb::IDocumentStore> ServerStore(di::Container& services,
                                                   const std::string& address) {
    docdb::RemoteStoreOptions options;
    options.address = address;
    options.token = SessionTokenOf(services);
    docdb::SqliteStoreOptions cacheOptions;
    cacheOptions.orderedFields = {"PlayerLevel"};
    return std::make_unique<docdb::CachedDocumentStore>(
        std::make_unique<docdb::RemoteDocumentStore>(std::move(options)),
        engine::PlayerPrefs::DataDirectory() / GameMainInstaller::DocumentCacheFileName,
        std::move(cacheOptions));
}

// The cloud document database: the game's server when a cloud is set, else the embedded
// store, one file in the player's profile, made with the document the reachability probe
// reads and indexed for the leaderboard's order. Files are opened at the first read or write.
void BindDocumentDatabase(di::Container& container) {
    container.Bind<docdb::DocumentDatabase>().FromFactory([](di::Container& services) {
        const auto* cloud = services.TryResolve<services::CloudSettings>();
        if (cloud && cloud->endpoint)
            return std::make_unique<docdb::DocumentDatabase>(ServerStore(services, *cloud->endpoint));
        docdb::SqliteStoreOptions options;
        options.orderedFields = {"PlayerLevel"};
        options.initialDocuments = {{AccessCheckMetadata::Reference(), AccessCheckMetadata{}}};
        return std::make_unique<docdb::DocumentDatabase>(
            std::make_unique<docdb::SqliteDocumentStore>(
                engine::PlayerPrefs::DataDirectory() / GameMainInstaller::DocumentStoreFileName,
                std::move(options)));
    });
}

// What a phone's platform would give the services: the token that tells work still running
// whether they exist, workers for blocking requests, the HTTP
// client, the cloud services with their authentication service (custom tokens checked
// against the issuer's key from the cloud settings, the session kept in the profile), the
// remote configuration, the desktop's social SDK, the crash reporter (reports in the
// profile; the program has it catch fatal signals) and the analytics service (batches to the
// game's server with a cloud, else JSON lines in the profile; drained when it ends).
void BindPlatformServices(di::Container& container) {
    container.Bind<di::ServicesLifetime>();
    // A desktop cannot vibrate: the cues are recorded.
    container.Bind<services::RecordingHaptics>().AlsoAs<services::IHaptics>();
    container.Bind<async::ThreadPool>().FromFactory(
        [](di::Container&) { return std::make_unique<async::ThreadPool>(2); });
    container.Bind<services::CurlHttpClient>().AlsoAs<services::IHttpClient>().FromFactory(
        [](di::Container& services) {
            return std::make_unique<services::CurlHttpClient>(services.Resolve<async::ThreadPool>());
        });
    container.Bind<services::DesktopCloudServices>().AlsoAs<services::ICloudServices>().FromFactory(
        [](di::Container& services) {
            const auto* settings = services.TryResolve<services::CloudSettings>();
            return std::make_unique<services::DesktopCloudServices>(
                std::make_unique<services::TokenAuthenticationService>(
                    settings ? settings->issuer : std::nullopt,
                    engine::PlayerPrefs::DataDirectory() / GameMainInstaller::SessionFileName));
        });
    // Fetched from the cloud's /config when one is set; the activated values stay in the
    // profile for the next start.
    container.Bind<services::RemoteConfigService>().AlsoAs<services::IRemoteConfig>().FromFactory(
        [](di::Container& services) {
            const auto* settings = services.TryResolve<services::CloudSettings>();
            return std::make_unique<services::RemoteConfigService>(
                services.Resolve<services::IHttpClient>(),
                settings ? settings->endpoint : std::nullopt,
                engine::PlayerPrefs::DataDirectory() / GameMainInstaller::RemoteConfigFileName);
        });
    container.Bind<services::DesktopSocialSdk>().AlsoAs<services::ISocialSdk>();
    container.Bind<services::FileCrashReporter>().AlsoAs<services::ICrashReporter>().FromFactory(
        [](di::Container&) {
            return std::make_unique<services::FileCrashReporter>(
                engine::PlayerPrefs::DataDirectory() / GameMainInstaller::CrashReportFolderName);
        });
    container.Bind<services::AnalyticsService>().AlsoAs<services::IAnalytics>().FromFactory(
        [](di::Container& services) -> std::unique_ptr<services::AnalyticsService> {
            const auto* cloud = services.TryResolve<services::CloudSettings>();
            if (cloud && cloud->endpoint)
                return std::make_unique<services::AnalyticsService>(
                    std::make_unique<services::ServerAnalyticsBackend>(*cloud->endpoint,
                                                                       SessionTokenOf(services)));
            return std::make_unique<services::AnalyticsService>(
                std::make_unique<services::JsonLinesAnalyticsBackend>(
                    engine::PlayerPrefs::DataDirectory() / GameMainInstaller::AnalyticsFileName));
        });
    // The desktop's notices (libnotify; a line in the log where no service runs), no push
    // service (no token is ever issued), and the support site's help page in the browser,
    // with the support SDK's identifier and domain from the environment.
    container.Bind<backends::LibnotifyNotices>().AlsoAs<services::IDesktopNotices>().FromFactory(
        [](di::Container&) { return std::make_unique<backends::LibnotifyNotices>("Glimvale"); });
    container.Bind<services::DesktopPushMessaging>().AlsoAs<services::IPushMessaging>();
    container.Bind<services::DesktopSupportSdk>().AlsoAs<services::ISupportSdk>();
    container.Bind<SupportSettings>().FromFactory(
        [](di::Container&) { return std::make_unique<SupportSettings>(SupportSettings::FromEnvironment()); });
    // The store's payment screens show in the running scene, from the template it registers.
    container.Bind<PaymentScreens>().AlsoAs<IPaymentScreens>();
    // No platform store on the desktop: the local test store stands in, charging nothing.
    container.Bind<services::TestStore>().AlsoAs<services::IPurchaseService>().FromFactory(
        [](di::Container&) {
            return std::make_unique<services::TestStore>(
                *engine::Resources::Load<services::TestStoreCatalogue>(
                    GameMainInstaller::TestStoreCatalogueName));
        });
}

// The cloud client, which tells level assets the board's last power-up use.
// What the level asset upload and the crash reports say the player did last: the power-up
// move on the board of the scene in front.
std::string LastPowerUpMoveOfTheActiveScene() {
    const BoardChecker* checker = BoardChecker::In(engine::SceneManager::GetActiveScene());
    return checker ? checker->lastMove : std::string();
}

void BindClientManager(di::Container& container, Creation creation) {
    auto binding = container.Bind<ClientManager>().AlsoAs<IClientManager>().FromFactory(
        [](di::Container& services) {
            return std::make_unique<ClientManager>(services.Resolve<IAuthenticationManager>(),
                                                   LastPowerUpMoveOfTheActiveScene);
        });
    if (creation == Creation::AtOnce)
        binding.NonLazy();
}

// The four prize-bar events, by identifier.
constexpr std::string_view PrizeBarEvents[] = {"ZuzidUvuzBlue", "ZuzidUvuzGreen", "ZuzidUvuzRed",
                                               "ZuzidUvuzYellow"};

void BindZuzidUvuzEventManager(di::Container& container, Creation creation) {
    auto binding = container.Bind<ZuzidUvuzEventManager>().FromFactory([](di::Container& services) {
        const auto event = [&services](std::string_view id) -> const PrizeBarConfiguration& {
            return services.Resolve<const PrizeBarConfiguration>(id);
        };
        return std::make_unique<ZuzidUvuzEventManager>(
            event(PrizeBarEvents[0]), event(PrizeBarEvents[1]), event(PrizeBarEvents[2]),
            event(PrizeBarEvents[3]), services.Resolve<const SpriteLibrary>(),
            services.Resolve<Progress>(), services.Resolve<ProgressUtilities>(),
            services.Resolve<TimeManager>());
    });
    if (creation == Creation::AtOnce)
        binding.NonLazy();
}

// A prize-bar event under the identifier its resource is named after.
std::string_view PrizeBarId(std::string_view resourceName) {
    return resourceName.substr(resourceName.rfind('/') + 1);
}

void BindPrizeBarConfiguration(di::Container& container, std::string_view resourceName) {
    container.Bind<PrizeBarConfiguration>().WithId(std::string(PrizeBarId(resourceName))).FromResource(
        std::string(resourceName));
}

const void* ResolvedPrizeBarConfiguration(di::Container& container, std::string_view resourceName) {
    return &container.Resolve<const PrizeBarConfiguration>(PrizeBarId(resourceName));
}

template <class Asset>
void BindAsset(di::Container& container, std::string_view resourceName) {
    container.Bind<Asset>().FromResource(std::string(resourceName));
}

// The themes carry the flags the active-theme rule sets while the game runs, so the game works
// on its own copy of the shared asset.
void BindThemeLibrary(di::Container& container, std::string_view resourceName) {
    container.Bind<ThemeLibrary>().FromFactory([name = std::string(resourceName)](di::Container&) {
        return std::make_unique<ThemeLibrary>(*engine::Resources::Load<ThemeLibrary>(name));
    });
}

// The template library builds its templates in its start-up step, from the component types
// the application registered before installing.
void BindPrefabLibrary(di::Container& container, std::string_view resourceName) {
    container.Bind<PrefabLibrary>().AlsoAs<IPrefabLibrary>().FromFactory(
        [name = std::string(resourceName)](di::Container&) {
            return std::make_unique<PrefabLibrary>(
                engine::Resources::Load<PrefabLibraryAsset>(name));
        });
}

// The sound table keeps state of the run (the clip played last, loaded data), so each
// application plays from its own copy of the shared asset, initialised as it is made.
void BindAudioLibrary(di::Container& container, std::string_view resourceName) {
    container.Bind<AudioLibrary>().FromFactory([name = std::string(resourceName)](di::Container&) {
        auto library = std::make_unique<AudioLibrary>(*engine::Resources::Load<AudioLibrary>(name));
        library->Initialize();
        return library;
    });
}

// clang-format off
#define GLIMVALE_SERVICE(Class, creation, ...) \
    {#Class, Creation::creation, &BindService<Class __VA_OPT__(,) __VA_ARGS__>, &Resolved<Class>}
// clang-format on

// A service whose subsystem is not part of the program yet stands as a comment in its place.
constexpr GameMainInstaller::ServiceBinding Services[] = {
    // AudioManager has a start-up step and a tick, so the container makes it as it starts.
    GLIMVALE_SERVICE(AudioManager, OnFirstUse),
    GLIMVALE_SERVICE(AudioEventHandler, AtOnce),
    GLIMVALE_SERVICE(HapticManager, AtOnce),
    GLIMVALE_SERVICE(AuthenticationManager, OnFirstUse, IAuthenticationManager, IFirebaseAccessibility),
    {"ClientManager", Creation::OnFirstUse, &BindClientManager, &Resolved<ClientManager>},
    GLIMVALE_SERVICE(DummyWorkMonitor, OnFirstUse, IWorkMonitorable),
    GLIMVALE_SERVICE(CoroutineExecutionManager, OnFirstUse),
    GLIMVALE_SERVICE(FacebookLoginManager, OnFirstUse, IFacebookLoginManager),
    {"Progress", Creation::OnFirstUse, &BindProgress, &Resolved<Progress>},
    GLIMVALE_SERVICE(ProgressUtilities, OnFirstUse),
    {"BuyManager", Creation::OnFirstUse, &BindService<Utils::BuyManager>, &Resolved<Utils::BuyManager>},
    GLIMVALE_SERVICE(LifeManager, OnFirstUse),
    GLIMVALE_SERVICE(MusicManager, OnFirstUse),
    GLIMVALE_SERVICE(DynamicGenerationManager, OnFirstUse),
    {"ZuzidUvuzEventManager", Creation::OnFirstUse, &BindZuzidUvuzEventManager,
     &Resolved<ZuzidUvuzEventManager>},
    GLIMVALE_SERVICE(VerarudIvadodiEventManager, OnFirstUse),
    // The treasure records its packs' purchases, also those the store delivers again as the
    // program starts, before any of its screens exists: so it listens from the start.
    GLIMVALE_SERVICE(DovrasTreasureEventManager, AtOnce),
    GLIMVALE_SERVICE(IAPManager, OnFirstUse),
    GLIMVALE_SERVICE(PushNotificationManager, OnFirstUse),
    GLIMVALE_SERVICE(CrashlyticsManager, OnFirstUse),
    GLIMVALE_SERVICE(GameSceneManager, OnFirstUse, IGameSceneManager),
    GLIMVALE_SERVICE(MessageQueueManager, OnFirstUse, ISceneMessageQueue),
    GLIMVALE_SERVICE(FirebaseAccessibilityChecker, OnFirstUse),
    GLIMVALE_SERVICE(LaunchTrackerUtility, OnFirstUse),
    GLIMVALE_SERVICE(Configurations, OnFirstUse),
    GLIMVALE_SERVICE(TimeManager, OnFirstUse),
    GLIMVALE_SERVICE(ApplicationSettingsInstaller, AtOnce),
    // HourlyTimer, at once: it announces each full hour from the start.
    GLIMVALE_SERVICE(HourlyTimer, AtOnce),
    //
    // INotificationManager: on a desktop the manager that shows notices through the desktop's
    // service while the game runs (DummyNotificationManager stands for platforms with none;
    // there is no Android build).
    GLIMVALE_SERVICE(DesktopNotificationManager, OnFirstUse, INotificationManager),
    GLIMVALE_SERVICE(LocalNotificationManager, OnFirstUse),
    GLIMVALE_SERVICE(SupportService, OnFirstUse, ISupportService),
};

#undef GLIMVALE_SERVICE

#define GLIMVALE_ASSET(Class, resourceName) {#Class, resourceName, &BindAsset<Class>, &ResolvedAsset<Class>}

constexpr GameMainInstaller::AssetBinding Assets[] = {
    {"PrefabLibrary", PrefabLibraryAsset::ResourceName, &BindPrefabLibrary, &ResolvedAsset<PrefabLibrary>},
    GLIMVALE_ASSET(LevelLibrary, LevelLibrary::MainResourceName),
    // The themed areas, their tasks, rewards and scenes: a copy the run may change.
    {"ThemeLibrary", ThemeLibrary::ResourceName, &BindThemeLibrary, &ResolvedAsset<ThemeLibrary>},
    GLIMVALE_ASSET(NotificationSettings, NotificationSettings::ResourceName),
    {"AudioLibrary", AudioLibrary::ResourceName, &BindAudioLibrary, &ResolvedAsset<AudioLibrary>},
    GLIMVALE_ASSET(BundleLibrary, BundleLibrary::ResourceName),
    {"PrizeBarConfiguration", "Events/PrizeBar/ZuzidUvuzRed", &BindPrizeBarConfiguration, &ResolvedPrizeBarConfiguration},
    {"PrizeBarConfiguration", "Events/PrizeBar/ZuzidUvuzBlue", &BindPrizeBarConfiguration, &ResolvedPrizeBarConfiguration},
    {"PrizeBarConfiguration", "Events/PrizeBar/ZuzidUvuzYellow", &BindPrizeBarConfiguration, &ResolvedPrizeBarConfiguration},
    {"PrizeBarConfiguration", "Events/PrizeBar/ZuzidUvuzGreen", &BindPrizeBarConfiguration, &ResolvedPrizeBarConfiguration},
    GLIMVALE_ASSET(SpriteLibrary, SpriteLibrary::ResourceName),
    GLIMVALE_ASSET(VerarudIvadodiConfiguration, VerarudIvadodiConfiguration::ResourceName),
    GLIMVALE_ASSET(VerarudIvadodiEventConfiguration, VerarudIvadodiEventConfiguration::ResourceName),
    GLIMVALE_ASSET(TutorialLibrary, TutorialLibrary::ResourceName),
    GLIMVALE_ASSET(DovrasTreasureEventConfiguration, DovrasTreasureEventConfiguration::ResourceName),
    GLIMVALE_ASSET(WebPages, WebPages::ResourceName),
};

#undef GLIMVALE_ASSET

}  // namespace

std::span<const GameMainInstaller::ServiceBinding> GameMainInstaller::ServiceBindings() {
    return Services;
}

std::span<const GameMainInstaller::AssetBinding> GameMainInstaller::ConfigurationAssetBindings() {
    return Assets;
}

void GameMainInstaller::InstallBindings(di::Container& container) {
    BindPlatformServices(container);
    BindDocumentDatabase(container);
    for (const ServiceBinding& service : Services)
        service.bind(container, service.creation);
    for (const AssetBinding& asset : Assets)
        asset.bind(container, asset.resourceName);
}

}  // namespace glimvale
