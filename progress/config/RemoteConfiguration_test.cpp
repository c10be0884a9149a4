// The configuration's start with no cloud set; server/ runs the same table against the
// game's server.

#include "progress/testing/RemoteConfigurationContract.h"

namespace glimvale {
namespace {

using testing::ConfigurationSourceName;
using testing::NoCloudConfiguration;
using testing::RemoteConfigurationContract;

INSTANTIATE_TEST_SUITE_P(Sources, RemoteConfigurationContract,
                         ::testing::Values(NoCloudConfiguration()), ConfigurationSourceName);

}  // namespace
}  // namespace glimvale
