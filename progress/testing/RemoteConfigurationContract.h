#pragma once

// The game's configuration as it starts on every backend: with no cloud, and with the
// game's server serving /config. Include this in exactly one test file of a test binary and
// instantiate it:
//
//     INSTANTIATE_TEST_SUITE_P(Sources, RemoteConfigurationContract,
//                              ::testing::Values(NoCloudConfiguration()), ConfigurationSourceName);

#include <clocale>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "core/events/EventManager.h"
#include "platform/async/ThreadPool.h"
#include "platform/async/testing/AsyncTestSupport.h"
#include "platform/engine/Debug.h"
#include "platform/engine/TemporaryDataDirectory.h"
#include "platform/services/HttpClient.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/docdb/testing/TemporaryFolder.h"
#include "progress/auth/testing/StubAuthenticationManager.h"
#include "progress/config/Configurations.h"

namespace glimvale::testing {

// Where the remote configuration comes from: the cloud's address serving `document`, or no
// cloud at all; `keepAlive` holds whatever serves it.
struct ServedConfiguration {
    std::optional<std::string> address;
    std::shared_ptr<void> keepAlive;
};

struct ConfigurationSource {
    std::string name;
    std::function<ServedConfiguration(const std::filesystem::path& folder,
                                      const std::string& document)>
        serve;
};

inline void PrintTo(const ConfigurationSource& source, std::ostream* out) {
    *out << source.name;
}
inline std::string ConfigurationSourceName(
    const ::testing::TestParamInfo<ConfigurationSource>& info) {
    return info.param.name;
}

inline ConfigurationSource NoCloudConfiguration() {
    return {"NoCloud", [](const std::filesystem::path&, const std::string&) {
                return ServedConfiguration{};
            }};
}

class RemoteConfigurationContract : public ::testing::TestWithParam<ConfigurationSource> {
protected:
    // What the cloud serves: usable values, one that is not a number, and the variant switch.
    static constexpr const char* Document = R"({
        "bombCount": 8, "spinnerCount": 10, "bombRadius": "3", "superBombRadius": "three",
        "LevelMoveCountOverride": "{\"Level 1\": 25}", "useVariantLevels": true,
        "dynamicGeneration": false})";

    // One start of the game on the test's profile: its remote configuration service and its
    // configuration, initialised.
    struct Start {
        Start(RemoteConfigurationContract& test)
            : service(test.http, test.served.address, test.profile.Path() / "RemoteConfig.json") {
            configurations.InstallDependencies(&test.authentication, &service);
            configurations.Initialize();
        }
        services::RemoteConfigService service;
        Configurations configurations;
    };

    bool Cloud() const { return served.address.has_value(); }

    bool InitializedWithin(const Configurations& configurations) {
        return main.PumpUntil([&] { return configurations.ConfigurationInitialized(); });
    }

    docdb::testing::TemporaryFolder folder;
    engine::TemporaryDataDirectory profile{"glimvale-configuration"};
    async::testing::MainThread main;
    async::ThreadPool pool{1};
    services::CurlHttpClient http{pool};
    ServedConfiguration served = GetParam().serve(folder.Path(), Document);
    StubAuthenticationManager authentication;
    engine::LogCapture log;
};

TEST_P(RemoteConfigurationContract, AStartAppliesTheDeviceValuesThenTheFetchedOnes) {
    // A device whose language writes decimals with a comma, where one is installed.
    const std::string previousLocale = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    {
        Configurations unstarted;
        EXPECT_EQ(unstarted.BombCount(), 0);
        EXPECT_EQ(unstarted.BombRadius(), 0.0f);
        EXPECT_FALSE(unstarted.DynamicGeneration());
        EXPECT_FALSE(unstarted.LevelMoveCountOverride());
        EXPECT_FALSE(unstarted.DefaultsInitialized());
    }

    // The cloud services start only after the first look, so a fast answer from the cloud
    // cannot land before it.
    async::TaskCompletionSource<bool> cloudStart;
    authentication.heldFirebaseInitialization = &cloudStart;
    Start first(*this);
    EXPECT_TRUE(first.configurations.DefaultsInitialized()) << "the cloud is not waited for";
    EXPECT_EQ(first.configurations.BombCount(), 7) << "nothing fetched before: the defaults";
    cloudStart.TrySetResult(true);
    authentication.heldFirebaseInitialization = nullptr;
    bool released = false;
    first.configurations.WaitForInitializationAsync([&](bool value) { released = value; });
    ASSERT_TRUE(InitializedWithin(first.configurations));
    EXPECT_TRUE(released);

    const Configurations& fetched = first.configurations;
    EXPECT_EQ(fetched.BombCount(), Cloud() ? 8 : 7);
    EXPECT_EQ(fetched.SpinnerCount(), Cloud() ? 10 : 9);
    EXPECT_EQ(fetched.BombRadius(), Cloud() ? 3.0f : 2.5f);
    EXPECT_EQ(fetched.SuperBombRadius(), 3.5f) << "a value that is not a number keeps its default";
    EXPECT_EQ(fetched.DynamicGeneration(), !Cloud());
    EXPECT_FALSE(fetched.UseVariantLevels()) << "the variant switch is never taken";
    if (Cloud()) {
        ASSERT_TRUE(fetched.LevelMoveCountOverride());
        EXPECT_EQ(fetched.LevelMoveCountOverride()->at("Level 1"), 25);
        EXPECT_TRUE(log.Contains("\"superBombRadius\"")) << "the warning names the key";
    } else {
        EXPECT_FALSE(fetched.LevelMoveCountOverride());
        EXPECT_EQ(log.Count(engine::LogType::Warning), 0u);
    }
    std::setlocale(LC_ALL, previousLocale.c_str());

    // The loading scene's time-out after the fetch: the built-in defaults, flags kept.
    EventManager::LoadingSceneTimeOut();
    EXPECT_EQ(first.configurations.BombCount(), 7);
    EXPECT_EQ(first.configurations.BombRadius(), 2.5f);
    EXPECT_FALSE(first.configurations.LevelMoveCountOverride());
    EXPECT_TRUE(first.configurations.ConfigurationInitialized());

    // The next start begins with what this one activated, before anything is fetched.
    Start second(*this);
    EXPECT_EQ(second.configurations.BombCount(), Cloud() ? 8 : 7);
    ASSERT_TRUE(InitializedWithin(second.configurations));
}

TEST_P(RemoteConfigurationContract, CloudServicesThatNeverStartHoldNothingBack) {
    async::TaskCompletionSource<bool> neverStarts;
    authentication.heldFirebaseInitialization = &neverStarts;
    Start start(*this);
    EXPECT_TRUE(start.configurations.DefaultsInitialized());
    EXPECT_FALSE(start.configurations.ConfigurationInitialized());

    main.Advance(Configurations::CloudStartUpLimit);
    ASSERT_TRUE(InitializedWithin(start.configurations)) << "fetched once the wait ran out";
    EXPECT_EQ(start.configurations.BombCount(), Cloud() ? 8 : 7);
}

}  // namespace glimvale::testing
