// The game's cloud services, run against a real server: the same test tables as on the
// embedded store.

#include <gtest/gtest.h>

#include "progress/testing/ClientManagerContract.h"
#include "progress/testing/ProgressSyncContract.h"
#include "server/testing/ServedCloud.h"

namespace server {
namespace {

using glimvale::testing::ClientManagerContract;
using glimvale::testing::CloudBackendName;
using glimvale::testing::ProgressSyncContract;
using testing::ServedCloud;

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ClientManagerContract);
INSTANTIATE_TEST_SUITE_P(Cloud, ClientManagerContract, ::testing::ValuesIn(ServedCloud::Backends()),
                         CloudBackendName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ProgressSyncContract);
INSTANTIATE_TEST_SUITE_P(Cloud, ProgressSyncContract, ::testing::ValuesIn(ServedCloud::Backends()),
                         CloudBackendName);

}  // namespace
}  // namespace server

