// The leaderboard screen on the embedded store; server/ plays the same table on the game's server.
#include "ui/menu/testing/LeaderboardContract.h"

namespace glimvale::testing {
namespace {

INSTANTIATE_TEST_SUITE_P(Stores, LeaderboardContract, ::testing::Values(EmbeddedCloudBackend()),
                         CloudBackendName);

}  // namespace
}  // namespace glimvale::testing
