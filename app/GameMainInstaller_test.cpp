/*
 * Checks the installer's binding table in two ways: as plain data, against a full copy written out
 * here, and as behaviour, through a container that the installer has filled. The fixture prepares
 * the engine and installs the bindings but leaves Initialize() to the tests, so a test can first
 * count event handlers, choose a profile directory or bind cloud settings. Because the game's
 * events are static, effects on them are measured as differences in handler counts or by a handler
 * the test adds and removes itself. Tests that redirect the player data directory dispose the
 * container before they clear that setting.
 */
#include "app/GameMainInstaller.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/GameApplication.h"
#include "app/GameSceneManager.h"
#include "app/MessageQueueManager.h"
#include "core/scenes/Scenes.h"
#include "board/DynamicGenerationManager.h"
#include "core/events/EventManager.h"
#include "progress/auth/AuthenticationManager.h"
#include "progress/auth/FacebookLoginManager.h"
#include "core/level/LevelLibrary.h"
#include "core/state/CoroutineExecutionManager.h"
#include "core/state/WorkMonitor.h"
#include "platform/async/testing/AsyncTestSupport.h"
#include "platform/di/Container.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TemporaryDataDirectory.h"
#include "platform/engine/Time.h"
#include "platform/services/CloudSettings.h"
#include "platform/services/docdb/DocumentDatabase.h"
#include "platform/services/docdb/DocumentDatabaseError.h"
#include "platform/services/docdb/testing/TemporaryFolder.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/testing/LoopbackServer.h"
#include "progress/auth/AccessCheckMetadata.h"
#include "presentation/pool/PrefabLibrary.h"
#include "presentation/pool/SpriteLibrary.h"
#include "progress/auth/FirebaseAccessibilityChecker.h"
#include "progress/config/Configurations.h"
#include "progress/records/LifeManager.h"
#include "progress/records/Progress.h"
#include "progress/records/RecordJson.h"
#include "progress/testing/PlayerServices.h"
#include "liveops/events/ZuzidUvuzEventManager.h"
#include "liveops/store/IAPManager.h"

namespace glimvale {
namespace {

using Creation = GameMainInstaller::Creation;

// The application's binding table in full, in its order, with the moment of creation.
struct Expected {
    std::string_view className;
    Creation creation;
};
// Rows are compared by position, so a service added, removed, moved or given another moment of
// creation in the installer needs the same edit here.
constexpr Expected FullServiceTable[] = {
    {"AudioManager", Creation::OnFirstUse},
    {"AudioEventHandler", Creation::AtOnce},
    {"HapticManager", Creation::AtOnce},
    {"AuthenticationManager", Creation::OnFirstUse},
    {"ClientManager", Creation::OnFirstUse},
    {"DummyWorkMonitor", Creation::OnFirstUse},
    {"CoroutineExecutionManager", Creation::OnFirstUse},
    {"FacebookLoginManager", Creation::OnFirstUse},
    {"Progress", Creation::OnFirstUse},
    {"ProgressUtilities", Creation::OnFirstUse},
    {"BuyManager", Creation::OnFirstUse},
    {"LifeManager", Creation::OnFirstUse},
    {"MusicManager", Creation::OnFirstUse},
    {"DynamicGenerationManager", Creation::OnFirstUse},
    {"ZuzidUvuzEventManager", Creation::OnFirstUse},
    {"VerarudIvadodiEventManager", Creation::OnFirstUse},
    // Made at once so that a treasure pack delivered again at start is recorded.
    {"DovrasTreasureEventManager", Creation::AtOnce},
    {"IAPManager", Creation::OnFirstUse},
    {"PushNotificationManager", Creation::OnFirstUse},
    {"CrashlyticsManager", Creation::OnFirstUse},
    {"GameSceneManager", Creation::OnFirstUse},
    {"MessageQueueManager", Creation::OnFirstUse},
    {"FirebaseAccessibilityChecker", Creation::OnFirstUse},
    {"LaunchTrackerUtility", Creation::OnFirstUse},
    {"Configurations", Creation::OnFirstUse},
    {"TimeManager", Creation::OnFirstUse},
    {"ApplicationSettingsInstaller", Creation::AtOnce},
    {"HourlyTimer", Creation::AtOnce},
    {"DesktopNotificationManager", Creation::OnFirstUse},
    {"LocalNotificationManager", Creation::OnFirstUse},
    {"SupportService", Creation::OnFirstUse},
};
// A row holds the class name, then the resource name. A class may stand in several rows:
// PrizeBarConfiguration has four, told apart by their resource names alone.
constexpr std::string_view FullAssetTable[][2] = {
    {"PrefabLibrary", "Prefab Library"},
    {"LevelLibrary", "Level Library"},
    {"ThemeLibrary", "Theme Library"},
    {"NotificationSettings", "NotificationSettings"},
    {"AudioLibrary", "AudioLibrary"},
    {"BundleLibrary", "Bundle Library"},
    {"PrizeBarConfiguration", "Events/PrizeBar/ZuzidUvuzRed"},
    {"PrizeBarConfiguration", "Events/PrizeBar/ZuzidUvuzBlue"},
    {"PrizeBarConfiguration", "Events/PrizeBar/ZuzidUvuzYellow"},
    {"PrizeBarConfiguration", "Events/PrizeBar/ZuzidUvuzGreen"},
    {"SpriteLibrary", "Sprite Library"},
    {"VerarudIvadodiConfiguration", "Events/VerarudIvadodi/Verarud Ivadodi Configuration"},
    {"VerarudIvadodiEventConfiguration", "Events/VerarudIvadodi/VerarudIvadodiEventConfiguration"},
    {"TutorialLibrary", "Tutorial Library"},
    {"DovrasTreasureEventConfiguration", "Events/DovrasTreasure/DovrasTreasureEventConfiguration"},
    {"WebPages", "Web Pages"},
};

// The installer binds exactly the table's services and assets, in its order and at its
// moments.
TEST(GameMainInstallerTableTest, BindsTheTablesServicesAndAssetsInOrder) {
    std::vector<std::string> expected;
    // A row becomes one string, such as "AudioManager" or "AudioEventHandler at once". A failure
    // then prints readable rows, and a wrong moment of creation counts as much as a wrong name.
    for (const Expected& service : FullServiceTable)
        expected.push_back(std::string(service.className) +
                           (service.creation == Creation::AtOnce ? " at once" : ""));
    std::vector<std::string> bound;
    for (const auto& service : GameMainInstaller::ServiceBindings())
        bound.push_back(std::string(service.className) +
                        (service.creation == Creation::AtOnce ? " at once" : ""));
    // Comparing whole vectors also catches a missing row, an extra row and a changed order.
    EXPECT_EQ(bound, expected);

    std::vector<std::string> expectedAssets;
    for (const auto& [className, resourceName] : FullAssetTable)
        expectedAssets.push_back(std::string(className) + " " + std::string(resourceName));
    std::vector<std::string> boundAssets;
    for (const auto& asset : GameMainInstaller::ConfigurationAssetBindings())
        boundAssets.push_back(std::string(asset.className) + " " + std::string(asset.resourceName));
    EXPECT_EQ(boundAssets, expectedAssets);
}

// Gives a test an engine, a main-thread dispatcher, a temporary profile and a container with the
// application's bindings installed but not yet started.
class GameMainInstallerTest : public ::testing::Test {
protected:
    GameMainInstallerTest() {
        // The scenes get empty build functions: their names are then part of the build, which the
        // scene checks ask for, without any real content.
        for (std::string_view name :
             {Scenes::LoadingScene, Scenes::MainMenuScene, Scenes::LevelScene})
            engine::SceneManager::AddToBuild(std::string(name), [](engine::Scene&) {});
        // Starts from a value other than 60, so the frame rate expected after start cannot be left
        // over from earlier.
        engine::Application::SetTargetFrameRate(-1);
        GameApplication::PrepareEngine();
        GameMainInstaller::InstallBindings(container);
    }
    // Tests that dispose the container themselves come through here a second time, so Dispose has
    // to accept a repeated call.
    ~GameMainInstallerTest() override { container.Dispose(); }

    // Members are destroyed in reverse order of declaration, so the engine, declared first,
    // outlives the dispatcher, the profile and the container. Keep it above whatever uses it.
    engine::Engine engine;
    async::testing::MainThread main;
    // The progress service reads the player's save: from a profile of the test's own.
    engine::TemporaryDataDirectory playerProfile{"glimvale-installer-test"};
    di::Container container;
};

TEST_F(GameMainInstallerTest, ServicesWithAStartUpStepExistFromTheStartTheOthersFromFirstUse) {
    // The signals and events outlive a single container and may already have listeners, so the
    // counts before the start are the baseline and the checks below expect baseline plus a number.
    const std::size_t sceneLoadListeners = engine::SceneManager::sceneLoaded().ListenerCount();
    const std::size_t timeOutHandlers = EventManager::OnLoadingSceneTimeOut.HandlerCount();
    const std::size_t sceneChangeHandlers = EventManager::OnSceneChange.HandlerCount();
    const std::size_t purchaseHandlers = EventManager::OnInAppPurchaseCompleted.HandlerCount();
    container.Initialize();
    // The treasure hears a purchase the store delivers again before any screen exists.
    EXPECT_EQ(EventManager::OnInAppPurchaseCompleted.HandlerCount(), purchaseHandlers + 1);

    EXPECT_EQ(engine::Application::targetFrameRate(), 60);  // the settings ran at once
    // The music hears loaded scenes from the start.
    EXPECT_EQ(engine::SceneManager::sceneLoaded().ListenerCount(), sceneLoadListeners + 2);
    EXPECT_EQ(EventManager::OnLoadingSceneTimeOut.HandlerCount(), timeOutHandlers + 1);
    // Sound by event and the music hear scene changes from the start, and the sound
    // services, made at start, made the shared routine runner and the sound sources; the
    // routine queue waits for its first use.
    EXPECT_EQ(EventManager::OnSceneChange.HandlerCount(), sceneChangeHandlers + 2);
    EXPECT_NE(engine::GameObject::Find("DummyWorkMonitorCoroutineRunner"), nullptr);
    EXPECT_NE(engine::GameObject::Find("AudioSources"), nullptr);

    // This first Resolve makes the queue, which adds the third scene-change handler. Resolving it
    // again below must give the same object.
    auto& queue = container.Resolve<CoroutineExecutionManager>();
    EXPECT_EQ(EventManager::OnSceneChange.HandlerCount(), sceneChangeHandlers + 3);
    EXPECT_EQ(&container.Resolve<CoroutineExecutionManager>(), &queue);
    // Both sides are compared as interface pointers, since a base class part may lie at another
    // address than the whole object.
    EXPECT_EQ(&container.Resolve<IWorkMonitorable>(),
              static_cast<IWorkMonitorable*>(&container.Resolve<DummyWorkMonitor>()));
}

TEST_F(GameMainInstallerTest, ServesTheBuiltServicesAndTheLevelLibrary) {
    container.Initialize();
    EXPECT_TRUE(container.Resolve<Configurations>().DefaultsInitialized());
    // The profile is the test's own and holds no save, so level 0 and no infinite life are a new
    // player's starting values.
    EXPECT_EQ(container.Resolve<Progress>().PlayerLevel(), 0);
    EXPECT_FALSE(container.Resolve<LifeManager>().InfiniteLifeIsActive());
    // Starting the container must leave this flag set; it is cleared later, when the first loading
    // scene has been handled.
    EXPECT_TRUE(container.Resolve<GameSceneManager>().LoadingSceneAtAppStart());

    const auto& library = container.Resolve<const LevelLibrary>();
    EXPECT_FALSE(library.levelList.empty());
    EXPECT_EQ(&container.Resolve<const LevelLibrary>(), &library);
}

// The gift box raises its events once per reward object: whatever the game has listening
// may sound or show, never grant, or a box of three would pay three times.
TEST_F(GameMainInstallerTest, TheGiftBoxsEventsPerObjectChangeNothingOfTheProgress) {
    container.Initialize();
    const Progress& progress = container.Resolve<Progress>();
    // Both managers are bound for first use, so they are resolved for the effect alone: they have
    // to exist before the events are raised, or their reactions would go untested.
    container.Resolve<ZuzidUvuzEventManager>();
    container.Resolve<IAPManager>();
    // Two checks work together: the log shows changes that the progress announces, while the JSON
    // text taken before and after also shows a change made without an announcement.
    testing::ProgressEventLog changes(&progress);
    const std::string before = WriteRecordJson(progress.progressData()).dump();
    for (int object = 0; object < 3; ++object) {
        EventManager::ShowRewardAfterOpenChest();
        EventManager::OpenChestAnimationCompleted();
    }
    EXPECT_TRUE(changes.lines.empty());
    EXPECT_EQ(WriteRecordJson(progress.progressData()).dump(), before);
}

TEST_F(GameMainInstallerTest, DynamicGenerationTakesTheConfiguredPercentageAtStart) {
    container.Initialize();
    // Pins the configured value, so changing the percentage in the configuration means changing
    // this number too.
    EXPECT_EQ(container.Resolve<DynamicGenerationManager>()
                  .EnhancedDynamicGenerationReductionPercentage(),
              50);
}

TEST_F(GameMainInstallerTest, BuildsTheTemplateLibraryAtStartAndServesTheSpriteLibrary) {
    container.Initialize();
    // Read before the library is resolved below, so that the start itself, and not this test's
    // Resolve, has to have filled the tables.
    EXPECT_TRUE(PrefabLibrary::Tables().IsFilled());
    const auto& library = container.Resolve<PrefabLibrary>();
    EXPECT_EQ(&container.Resolve<const IPrefabLibrary>(),
              static_cast<const IPrefabLibrary*>(&library));
    EXPECT_NE(library.GetPrefabFromItemType(Constants::ItemType::BluePiece, 0), nullptr);

    const auto& sprites = container.Resolve<const SpriteLibrary>();
    EXPECT_EQ(&container.Resolve<const SpriteLibrary>(), &sprites);
    EXPECT_FALSE(sprites.GetSprite(SpriteTag::AwardBomb).empty());
}

TEST_F(GameMainInstallerTest, TheReachabilityCheckerProbesTheEmbeddedStoreInTheProfile) {
    docdb::testing::TemporaryFolder profile;
    // Set before the start, so that services which open files while the container starts already
    // find this folder.
    engine::PlayerPrefs::SetDataDirectory(profile.Path());
    container.Initialize();  // the checker counts physics steps from the start

    auto& checker = container.Resolve<FirebaseAccessibilityChecker>();
    // Dividing the threshold by the length of a physics step gives the number of ticks needed. The
    // cast drops a fraction, so the loop adds one: a threshold of 5 s with steps of 0.02 s, for
    // example, would give 250 ticks plus 1.
    const float steps = FirebaseAccessibilityChecker::FirebaseCheckThresholdWhenOfflineInSeconds /
                        engine::Time::fixedDeltaTime();
    for (int step = 0; step < static_cast<int>(steps) + 1; ++step)
        checker.FixedTick();
    // The probe answers asynchronously, so the main thread has to be pumped until the checker has
    // taken in the result.
    EXPECT_TRUE(main.PumpUntil([&] { return checker.FirebaseIsAccessible(); }));
    EXPECT_TRUE(
        std::filesystem::exists(profile / std::string(GameMainInstaller::DocumentStoreFileName)));

    // The services must end while the folder still exists. `profile` is a local and is gone before
    // the fixture's destructor runs, so disposing there would come too late.
    container.Dispose();
    engine::PlayerPrefs::SetDataDirectory({});
}

TEST_F(GameMainInstallerTest, WithACloudTheDocumentsAreTheServersAndNeedASignedInPlayer) {
    docdb::testing::TemporaryFolder profile;
    engine::PlayerPrefs::SetDataDirectory(profile.Path());
    services::CloudSettings cloud;
    cloud.endpoint = "http://127.0.0.1:1";  // nobody serves here
    // Bound after the installer has run and before anything is resolved: the installer's bindings
    // have to look for cloud settings when a service is made, not when it is bound.
    container.Bind<services::CloudSettings>().FromInstance(cloud);

    auto& database = container.Resolve<docdb::DocumentDatabase>();
    auto read = database.GetAsync(AccessCheckMetadata::Reference());
    // An ASSERT, because Result() below may be read only from a completed task.
    ASSERT_TRUE(main.PumpUntilCompleted(read));
    try {
        // Result() is expected to throw the read's error, so the next line is reached only when a
        // value came back. The code must be PermissionDenied: a connection error would mean that
        // the missing sign-in was not what stopped the read.
        read.Result();
        ADD_FAILURE() << "a read without anyone signed in was answered";
    } catch (const docdb::DocumentDatabaseError& error) {
        EXPECT_EQ(error.Code(), docdb::ErrorCode::PermissionDenied) << error.what();
    }
    // No file of the embedded store may appear, which shows that the database served here is not
    // the local one.
    EXPECT_FALSE(
        std::filesystem::exists(profile / std::string(GameMainInstaller::DocumentStoreFileName)));
    container.Dispose();
    engine::PlayerPrefs::SetDataDirectory({});
}

// A cloud that holds back its /config answer (30 s) never holds up the game's end: the fetch
// under way is given up as the services end.
TEST_F(GameMainInstallerTest, LeavingGivesUpAConfigurationFetchTheCloudHoldsBack) {
    using namespace std::chrono_literals;
    // The server's handler and the test run on different threads, hence the atomics. They are
    // declared before the server because its handler refers to them and must not outlive them.
    std::atomic<bool> asked = false;
    std::atomic<bool> done = false;
    services::testing::LoopbackServer server([&](httplib::Server& routes) {
        routes.Get("/config", [&](const httplib::Request&, httplib::Response& response) {
            asked = true;
            // Waits 3000 times 10 ms, which is 30 s, unless `done` ends the wait earlier.
            for (int waited = 0; waited < 3000 && !done; ++waited)
                std::this_thread::sleep_for(10ms);
            response.set_content("{}", "application/json");
        });
    });
    services::CloudSettings cloud;
    cloud.endpoint = server.Address();
    container.Bind<services::CloudSettings>().FromInstance(cloud);

    const auto fetch = container.Resolve<services::IRemoteConfig>().FetchAsync(0s);
    // Waits up to 10 s for the request to arrive. Disposing before that could pass without a fetch
    // being under way, and would prove nothing.
    for (const auto giveUp = std::chrono::steady_clock::now() + 10s;
         !asked && std::chrono::steady_clock::now() < giveUp;)
        std::this_thread::yield();
    ASSERT_TRUE(asked) << "the configuration was never asked for";
    const auto leaving = std::chrono::steady_clock::now();
    container.Dispose();
    // The server holds its answer for 30 s, so ending within 1 s is possible only if the fetch is
    // abandoned rather than waited for.
    EXPECT_LT(std::chrono::steady_clock::now() - leaving, 1s);
    // An abandoned fetch still has to complete, as a failure, so that code waiting for it is not
    // left hanging.
    ASSERT_TRUE(main.PumpUntilCompleted(fetch));
    EXPECT_TRUE(fetch.IsFaulted()) << "nothing was fetched";
    // Lets the handler leave its loop at the next 10 ms check instead of sitting out the rest of
    // the 30 s.
    done = true;
}

TEST_F(GameMainInstallerTest, SignInSettlesAtStartAndWithoutACloudPlaysSignedOut) {
    docdb::testing::TemporaryFolder profile;
    engine::PlayerPrefs::SetDataDirectory(profile.Path());
    int initialized = 0;
    struct Counter {
        int& count;
        void On(const EventArgsBase&) { ++count; }
    } counter{initialized};
    // Subscribed before the start, since the event is raised during Initialize() or the pump after
    // it.
    EventManager::OnAuthenticationInitialized.Subscribe(&counter, &Counter::On);
    container.Initialize();
    main.dispatcher.Pump();

    auto& authentication = container.Resolve<IAuthenticationManager>();
    // One object must stand behind both interfaces; with two, a sign-in seen through one would be
    // missing from the other.
    EXPECT_EQ(static_cast<IFirebaseAccessibility*>(&authentication),
              &container.Resolve<IFirebaseAccessibility>());
    // Initialized means that the sign-in state is settled, not that someone is signed in: without
    // a cloud both flags are true and the player stays signed out.
    EXPECT_TRUE(authentication.AuthenticationInitialized());
    EXPECT_TRUE(authentication.FirebaseInitialized());
    EXPECT_FALSE(authentication.IsAuthenticated());
    // Exactly one announcement, so that listeners do not run their start-up work twice.
    EXPECT_EQ(initialized, 1);
    EXPECT_NE(&container.Resolve<IFacebookLoginManager>(), nullptr);

    // The event is static and the counter lives on this test's stack, so a handler left behind
    // would point to a dead object.
    EventManager::OnAuthenticationInitialized.Unsubscribe(&counter, &Counter::On);
    container.Dispose();
    engine::PlayerPrefs::SetDataDirectory({});
}

// Every service and asset of the list is what the container serves under its class, one
// shared instance each; the four prize-bar configurations are four.
TEST_F(GameMainInstallerTest, TheContainerServesEveryBindingOfTheList) {
    container.Initialize();
    for (const auto& service : GameMainInstaller::ServiceBindings()) {
        SCOPED_TRACE(std::string(service.className));
        // `resolve` is null by default in a binding, and calling it would crash the whole run; the
        // ASSERT ends this test instead.
        ASSERT_NE(service.resolve, nullptr) << "the list cannot find it";
        // Resolving makes the services still waiting for their first use, so the whole list is
        // constructed here, dependencies included.
        const void* made = service.resolve(container);
        EXPECT_NE(made, nullptr);
        EXPECT_EQ(service.resolve(container), made);
    }
    // Collects the addresses served so far. Two rows answered by the same object, such as two
    // prize-bar rows found by class alone, show up as a repeated address.
    std::vector<const void*> assets;
    for (const auto& asset : GameMainInstaller::ConfigurationAssetBindings()) {
        SCOPED_TRACE(std::string(asset.resourceName));
        ASSERT_NE(asset.resolve, nullptr) << "the list cannot find it";
        const void* loaded = asset.resolve(container, asset.resourceName);
        EXPECT_NE(loaded, nullptr);
        EXPECT_EQ(asset.resolve(container, asset.resourceName), loaded);
        EXPECT_EQ(std::find(assets.begin(), assets.end(), loaded), assets.end()) << "served twice";
        assets.push_back(loaded);
    }
}

}  // namespace
}  // namespace glimvale
