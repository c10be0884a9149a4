// The game's cloud services, run against a real server: the same test tables as on the
// embedded store.

#include <gtest/gtest.h>

#include "liveops/store/testing/PurchaseFlowContract.h"
#include "progress/testing/ClientManagerContract.h"
#include "progress/testing/ProgressSyncContract.h"
#include "progress/testing/RemoteConfigurationContract.h"
#include "server/testing/ServedCloud.h"
#include "ui/menu/testing/LeaderboardContract.h"

namespace server {
namespace {

using glimvale::testing::ClientManagerContract;
using glimvale::testing::CloudBackendName;
using glimvale::testing::ConfigurationSource;
using glimvale::testing::ConfigurationSourceName;
using glimvale::testing::ProgressSyncContract;
using glimvale::testing::LeaderboardContract;
using glimvale::testing::PurchaseFlowContract;
using glimvale::testing::RemoteConfigurationContract;
using testing::ServedCloud;

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ClientManagerContract);
INSTANTIATE_TEST_SUITE_P(Cloud, ClientManagerContract, ::testing::ValuesIn(ServedCloud::Backends()),
                         CloudBackendName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ProgressSyncContract);
INSTANTIATE_TEST_SUITE_P(Cloud, ProgressSyncContract, ::testing::ValuesIn(ServedCloud::Backends()),
                         CloudBackendName);
// Two devices delivering one store transaction grant it once on the real server too.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(PurchaseFlowContract);
INSTANTIATE_TEST_SUITE_P(Cloud, PurchaseFlowContract, ::testing::ValuesIn(ServedCloud::Backends()),
                         CloudBackendName);
// The leaderboard screen on the top-ten query of the real server.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(LeaderboardContract);
INSTANTIATE_TEST_SUITE_P(Cloud, LeaderboardContract, ::testing::ValuesIn(ServedCloud::Backends()),
                         CloudBackendName);

// The server's /config, serving the table's document.
std::vector<ConfigurationSource> ServerConfigurations() {
    if (!testing::TestDatabaseUrl())
        return {};
    return {{"Server", [](const std::filesystem::path& folder, const std::string& document) {
                 testing::ServerProcessOptions options;
                 options.remoteConfig = document;
                 auto cloud = std::make_shared<ServedCloud>(folder, std::move(options));
                 return glimvale::testing::ServedConfiguration{cloud->Server().Address(), cloud};
             }}};
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RemoteConfigurationContract);
INSTANTIATE_TEST_SUITE_P(Cloud, RemoteConfigurationContract,
                         ::testing::ValuesIn(ServerConfigurations()), ConfigurationSourceName);

}  // namespace
}  // namespace server

