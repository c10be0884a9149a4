/*
 * Checks that TimeSpan adds its parts whatever their size or sign.
 */
#include "core/extensions/TimeUtilities.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>

namespace glimvale::TimeUtilities {
namespace {

using namespace std::chrono_literals;

TEST(TimeUtilities, TimeSpanAddsPartsBeyondTheirUsualRange) {
    EXPECT_EQ(TimeSpan(1, 30, 0), 90s);
    EXPECT_EQ(TimeSpan(0, 90, 0), 90s);
    EXPECT_EQ(TimeSpan(0, 0, 1500), 1500ms);
    // A negative part subtracts: 120 s - 30 s + 0.25 s is 90.25 s.
    EXPECT_EQ(TimeSpan(2, -30, 250), 90'250ms);
    EXPECT_EQ(TimeSpan(0, 0, 0).count(), 0);
    // The largest parts still fit the tick count.
    constexpr int Max = std::numeric_limits<int>::max();
    // The expected value is summed as durations, which convert to the finer unit before adding; a
    // sum in plain int would overflow.
    EXPECT_EQ(TimeSpan(Max, Max, Max), std::chrono::minutes(Max) + std::chrono::seconds(Max) +
                                           std::chrono::milliseconds(Max));
}

}  // namespace
}  // namespace glimvale::TimeUtilities
