/*
 * Checks the bounds of RangeList: the stop is left out, a start at or above it yields nothing, and
 * the top of the int range works.
 */
#include "core/extensions/IterationUtilities.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

namespace glimvale::IterationUtilities {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(RangeList, CountsFromStartUpToBeforeStop) {
    EXPECT_THAT(RangeList(3, 0), ElementsAre(0, 1, 2));
    EXPECT_THAT(RangeList(1, -2), ElementsAre(-2, -1, 0));
    EXPECT_THAT(RangeList(2, 5), IsEmpty());
    EXPECT_THAT(RangeList(4, 4), IsEmpty());
    constexpr int Max = std::numeric_limits<int>::max();
    // The fill's last increment lands on Max itself, so counting up to the largest int does not
    // overflow.
    EXPECT_THAT(RangeList(Max, Max - 2), ElementsAre(Max - 2, Max - 1));
}

}  // namespace
}  // namespace glimvale::IterationUtilities
