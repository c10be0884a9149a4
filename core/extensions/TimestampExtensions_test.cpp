/*
 * Pins down timestamp arithmetic: how seconds are rounded to milliseconds, how nanoseconds are cut
 * to ticks, and which moves throw instead of leaving the calendar.
 */
#include "core/extensions/TimestampExtensions.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace Orvek::Extensions {
namespace {

using namespace std::chrono_literals;

// 2024-03-05T07:08:09Z.
const Timestamp Base(1'709'622'489, 0);

TEST(TimestampArithmetic, AddSecondsRoundsToWholeMillisecondsHalvesAwayFromZero) {
    struct Case {
        double seconds;
        TimeSpan moved;
    };
    // 0.0625 s is exactly 62.5 ms in binary, a true half, so it goes to 63. 1.0004 s is 1000.4 ms
    // and falls back to 1000.
    const Case cases[] = {
        {1.0004, 1s},   {0.0625, 63ms}, {-0.0625, -63ms}, {0.0004, 0ms},
        {-0.0004, 0ms}, {-1.0, -1s},    {90.5, 90'500ms}, {86'400.0 * 365, 8760h},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Minus(AddSeconds(Base, c.seconds), Base), c.moved) << c.seconds;
    }
}

TEST(TimestampArithmetic, AddSecondsKeepsTheTimestampToWholeTicks) {
    EXPECT_EQ(AddSeconds(Timestamp(10, 123), 0.0), Timestamp(10, 100));
    // The 50 ns below a tick go first, leaving 999,999,900 ns. Adding 1 ms carries into the next
    // second: 11 s and 999,900 ns.
    EXPECT_EQ(AddSeconds(Timestamp(10, 999'999'950), 0.001), Timestamp(11, 999'900));
    EXPECT_EQ(AddSeconds(Timestamp(0, 0), -0.5), Timestamp(-1, 500'000'000));
}

TEST(TimestampArithmetic, AddSecondsRefusesNonFiniteAndOutOfCalendarMoves) {
    const double refused[] = {
        std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::max(),
        -std::numeric_limits<double>::max(),
        1e300,
        400.0 * 365 * 86'400 * 10'000,  // more than the calendar holds
    };
    for (double seconds : refused) {
        EXPECT_THROW(AddSeconds(Base, seconds), std::out_of_range) << seconds;
    }
    const Timestamp last(253'402'300'799, 0);
    EXPECT_THROW(AddSeconds(last, 1.0), std::out_of_range);
    // 999.4 ms round down to 999, so the move stays inside the calendar's last second.
    EXPECT_EQ(AddSeconds(last, 0.9994), Timestamp(253'402'300'799, 999'000'000));
    EXPECT_THROW(AddSeconds(Timestamp(-62'135'596'800, 0), -0.001), std::out_of_range);
}

TEST(TimestampArithmetic, MinusGivesSpansAndMovesBack) {
    EXPECT_EQ(Minus(Base, Base), TimeSpan::zero());
    // The 50 ns are lost in the date-time, so the span is exactly 90.25 s and moving back by it
    // lands on Base again.
    const Timestamp later(Base.Seconds() + 90, 250'000'050);
    EXPECT_EQ(Minus(later, Base), 90s + 250ms);
    EXPECT_EQ(Minus(Base, later), -(90s + 250ms));

    EXPECT_EQ(Minus(later, 90s + 250ms), Base);
    EXPECT_EQ(Minus(Base, -30min), Timestamp(Base.Seconds() + 1800, 0));
    EXPECT_THROW(Minus(Timestamp(-62'135'596'800, 0), TimeSpan(1)), std::out_of_range);
    // The smallest span has no positive counterpart, so it cannot be handled by negating it and
    // adding.
    EXPECT_THROW(Minus(Base, TimeSpan::min()), std::out_of_range);
}

}  // namespace
}  // namespace Orvek::Extensions
