/*
 * Checks the calendar, its tick arithmetic and the conversions between date-times and timestamps.
 * The limits are tested from both sides: the first and last tick are accepted, and one step beyond
 * them throws. Conversions of local times depend on a process-wide offset or on the TZ variable,
 * so the tests that change either one put it back through a guard object or a fixture.
 */
#include "core/extensions/Timestamp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

#include "core/extensions/DateTime.h"

namespace Orvek::Extensions {
namespace {

using namespace std::chrono_literals;

// Local date-times are read in this offset for the whole test.
class FixedLocalOffset {
public:
    // The offset is shared by the whole process. The destructor clears it instead of bringing back
    // an earlier value, so when two guards overlap, the first to end removes the offset for both.
    explicit FixedLocalOffset(TimeSpan offset) { LocalTimeZone::SetFixedOffset(offset); }
    ~FixedLocalOffset() { LocalTimeZone::SetFixedOffset(std::nullopt); }
};

DateTime Utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return DateTime(year, month, day, hour, minute, second, DateTimeKind::Utc);
}

TEST(DateTimeCalendar, TicksCountFromTheFirstDayOfYearOne) {
    const DateTime first = Utc(1, 1, 1);
    EXPECT_EQ(first.Ticks(), 0);
    EXPECT_EQ(first.Weekday(), DayOfWeek::Monday);
    EXPECT_EQ(Utc(1970, 1, 1).Ticks(), DateTime::UnixEpochTicks);
    // 9,999,999 ticks are one short of a second, which makes this the last tick of year 9999.
    EXPECT_EQ((Utc(9999, 12, 31, 23, 59, 59) + TimeSpan(9'999'999)).Ticks(), DateTime::MaxTicks);

    const DateTime leapDay = Utc(2024, 2, 29, 7, 8, 9) + TimeSpan(1234);
    EXPECT_EQ(leapDay.Year(), 2024);
    EXPECT_EQ(leapDay.Month(), 2);
    EXPECT_EQ(leapDay.Day(), 29);
    EXPECT_EQ(leapDay.Hour(), 7);
    EXPECT_EQ(leapDay.Minute(), 8);
    EXPECT_EQ(leapDay.Second(), 9);
    EXPECT_EQ(leapDay.SubSecondTicks(), 1234);
    EXPECT_EQ(leapDay.Weekday(), DayOfWeek::Thursday);
    EXPECT_EQ(leapDay.Date(), Utc(2024, 2, 29));
}

TEST(DateTimeCalendar, RefusesDatesAndTimesThatDoNotExist) {
    struct Case {
        int year, month, day, hour, minute, second;
    };
    // Each row breaks a single field: 2023 has no 29 February, April ends on the 30th, and hour 24
    // and minute 60 are one past their ranges.
    const Case cases[] = {
        {2023, 2, 29, 0, 0, 0}, {0, 1, 1, 0, 0, 0},     {10000, 1, 1, 0, 0, 0},
        {2024, 13, 1, 0, 0, 0}, {2024, 0, 1, 0, 0, 0},  {2024, 4, 31, 0, 0, 0},
        {2024, 1, 1, 24, 0, 0}, {2024, 1, 1, 0, 60, 0}, {2024, 1, 1, 0, 0, -1},
    };
    for (const Case& c : cases) {
        EXPECT_THROW(
            DateTime(c.year, c.month, c.day, c.hour, c.minute, c.second, DateTimeKind::Utc),
            std::out_of_range)
            << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":" << c.minute;
    }
}

TEST(DateTimeCalendar, ArithmeticNeverLeavesTheCalendar) {
    const DateTime last(DateTime::MaxTicks, DateTimeKind::Utc);
    EXPECT_THROW(last + TimeSpan(1), std::out_of_range);
    EXPECT_THROW(Utc(1, 1, 1) - TimeSpan(1), std::out_of_range);
    // Spans that would overflow the tick count fail the same way.
    EXPECT_THROW(last + TimeSpan::max(), std::out_of_range);
    // Minus the smallest span would be a huge step forward that the tick type cannot hold, so it
    // has to be refused before any negation.
    EXPECT_THROW(Utc(1, 1, 1) - TimeSpan::min(), std::out_of_range);
    EXPECT_THROW(DateTime(-1), std::out_of_range);
    EXPECT_THROW(DateTime(DateTime::MaxTicks + 1), std::out_of_range);
    // 2024 is a leap year, so 29 February lies between the two dates.
    EXPECT_EQ(Utc(2024, 3, 1) - Utc(2024, 2, 28), std::chrono::days(2));
}

TEST(TimestampConversion, ToDateTimeIsUtcAndKeepsWholeTicks) {
    const Timestamp epoch(0, 0);
    EXPECT_EQ(epoch.ToDateTime(), Utc(1970, 1, 1));
    // Nanoseconds count forward from the second even before 1970: this is 1 ns before the epoch.
    // Cutting goes down to the earlier tick, not toward zero, which would give the epoch itself.
    EXPECT_EQ(Timestamp(-1, 999'999'999).ToDateTime().Ticks(), DateTime::UnixEpochTicks - 1);

    // 123 ns: the 23 below a tick are dropped, both ways.
    const Timestamp fine(1'709'622'489, 123);
    EXPECT_EQ(fine.ToDateTime().SubSecondTicks(), 1);
    EXPECT_EQ(Timestamp::FromDateTime(fine.ToDateTime()), Timestamp(1'709'622'489, 100));
}

TEST(TimestampConversion, OnlyTimestampsInsideTheCalendarBecomeDateTimes) {
    EXPECT_THROW(Timestamp(0, -1), std::out_of_range);
    EXPECT_THROW(Timestamp(0, 1'000'000'000), std::out_of_range);

    const Timestamp first = Timestamp::FromDateTime(Utc(1, 1, 1));
    const Timestamp last = Timestamp::FromDateTime(DateTime(DateTime::MaxTicks, DateTimeKind::Utc));
    EXPECT_EQ(first, Timestamp(-62'135'596'800, 0));
    // A tick is 100 ns, so the last one starts at 999,999,900 ns.
    EXPECT_EQ(last, Timestamp(253'402'300'799, 999'999'900));
    EXPECT_THROW(Timestamp(first.Seconds() - 1, 0).ToDateTime(), std::out_of_range);
    EXPECT_THROW(Timestamp(last.Seconds() + 1, 0).ToDateTime(), std::out_of_range);
    // Turning this many seconds into ticks would overflow 64 bits, so the range has to be checked
    // before the multiplication.
    EXPECT_THROW(Timestamp(std::numeric_limits<std::int64_t>::max(), 0).ToDateTime(),
                 std::out_of_range);
}

TEST(TimestampConversion, LocalAndUnspecifiedTimesAreReadInTheDevicesZone) {
    // Two hours ahead of UTC, 9:00 local is 7:00 UTC. The UTC date-time at the end must not be
    // shifted.
    FixedLocalOffset zone(2h);
    const Timestamp expected = Timestamp::FromDateTime(Utc(2024, 3, 5, 7));
    EXPECT_EQ(Timestamp::FromDateTime(DateTime(2024, 3, 5, 9, 0, 0, DateTimeKind::Local)),
              expected);
    EXPECT_EQ(Timestamp::FromDateTime(DateTime(2024, 3, 5, 9, 0, 0, DateTimeKind::Unspecified)),
              expected);
    EXPECT_EQ(Timestamp::FromDateTime(Utc(2024, 3, 5, 7)), expected);
}

TEST(TimestampConversion, ALocalTimeJustBeforeTheCalendarStillGivesAValidTimestamp) {
    // Midnight on the first day, one hour ahead of UTC, lies 3600 s before the first UTC moment.
    // The timestamp can hold that, with the 5 ticks as 500 ns, but there is no date-time for it to
    // turn back into.
    FixedLocalOffset zone(1h);
    const Timestamp early =
        Timestamp::FromDateTime(DateTime(1, 1, 1, 0, 0, 0, DateTimeKind::Local) + TimeSpan(5));
    EXPECT_EQ(early.Seconds(), -62'135'596'800 - 3600);
    EXPECT_EQ(early.Nanoseconds(), 500);
    EXPECT_THROW(early.ToDateTime(), std::out_of_range);
}

// Without a fixed offset the system's zone decides, daylight saving included.
// The zone is set through TZ for this test only.
class SystemZoneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The value is copied into a string because setenv may invalidate the pointer that getenv
        // returned.
        const char* zone = std::getenv("TZ");
        if (zone)
            _savedZone = zone;
        // In POSIX notation -1 means one hour ahead of UTC. Summer time runs from the last Sunday
        // of March to the last Sunday of October, so the test needs no installed zone data.
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        tzset();
    }
    void TearDown() override {
        // A variable that was not set is removed again, since an empty TZ is not the same as none.
        // tzset then makes the C library read the change.
        if (_savedZone) {
            setenv("TZ", _savedZone->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    std::optional<std::string> _savedZone;
};

TEST_F(SystemZoneTest, LocalTimesFollowTheSystemZonesRules) {
    EXPECT_EQ(LocalTimeZone::OffsetAt(DateTime(2024, 1, 15, 12, 0, 0, DateTimeKind::Local)), 1h);
    EXPECT_EQ(LocalTimeZone::OffsetAt(DateTime(2024, 7, 15, 12, 0, 0, DateTimeKind::Local)), 2h);
    EXPECT_EQ(Timestamp::FromDateTime(DateTime(2024, 7, 15, 12, 0, 0, DateTimeKind::Local)),
              Timestamp::FromDateTime(Utc(2024, 7, 15, 10)));

    // Declared last because it stays in force to the end of the body; it is gone before TearDown
    // restores TZ.
    FixedLocalOffset fixed(-3h);  // a fixed offset wins over the system's zone
    EXPECT_EQ(LocalTimeZone::OffsetAt(DateTime(2024, 7, 15, 12, 0, 0, DateTimeKind::Local)), -3h);
}

TEST(TimestampConversion, AFixedOffsetMustBeLessThanADay) {
    // Exactly one day is refused in both directions, so the limit itself is excluded.
    EXPECT_THROW(LocalTimeZone::SetFixedOffset(24h), std::out_of_range);
    EXPECT_THROW(LocalTimeZone::SetFixedOffset(-24h), std::out_of_range);
}

}  // namespace
}  // namespace Orvek::Extensions
