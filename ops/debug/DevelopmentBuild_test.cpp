#include "ops/debug/DevelopmentBuild.h"

#include <gtest/gtest.h>

namespace glimvale {
namespace {

// Developer features follow the build: on in a development build, off in a release build.
TEST(DevelopmentBuildTest, DeveloperFeaturesAreOnExactlyInADevelopmentBuild) {
    EXPECT_EQ(IsDevelopmentBuild(), GLIMVALE_DEVELOPMENT_BUILD == 1);
    DebugManager::Log("anything", 3, 4.5);  // accepted and dropped
}

}  // namespace
}  // namespace glimvale
