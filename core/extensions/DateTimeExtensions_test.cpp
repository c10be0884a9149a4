/*
 * Checks the week and month functions against known calendar dates, most of them around March
 * 2024. Tables of cases cover the ordinary results, and separate expectations cover the kind and
 * the refused inputs. The week tests build their dates with At, and the month tests use a local
 * helper with a fixed minute and second.
 */
#include "core/extensions/DateTimeExtensions.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

namespace Orvek::Extensions {
namespace {

// Monday 4 March 2024 begins the week used below.
DateTime At(int day, int hour, int minute = 0, DateTimeKind kind = DateTimeKind::Utc) {
    return DateTime(2024, 3, day, hour, minute, 0, kind);
}

TEST(WeekBoundaries, StartOfWeekIsTheMidnightOfTheLatestStartDay) {
    struct Case {
        DateTime dateTime;
        DayOfWeek startOfWeek;
        DateTime expected;
    };
    const Case cases[] = {
        {At(4, 10), DayOfWeek::Monday, At(4, 0)},       // Monday 10:00, weeks from Monday
        {At(4, 10), DayOfWeek::Sunday, At(3, 0)},       // the Sunday before
        {At(10, 23, 59), DayOfWeek::Monday, At(4, 0)},  // a Sunday: six days back
        {At(4, 0), DayOfWeek::Monday, At(4, 0)},        // exactly midnight on the start day
        {At(9, 12), DayOfWeek::Saturday, At(9, 0)},
        {At(8, 12), DayOfWeek::Saturday, DateTime(2024, 3, 2, 0, 0, 0, DateTimeKind::Utc)},
        {DateTime(2024, 3, 1, 5, 0, 0, DateTimeKind::Utc), DayOfWeek::Wednesday,
         DateTime(2024, 2, 28, 0, 0, 0, DateTimeKind::Utc)},  // across a leap month's end
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StartOfWeek(c.dateTime, c.startOfWeek), c.expected)
            << c.dateTime.Day() << " " << c.dateTime.Hour() << ":" << c.dateTime.Minute();
    }
}

TEST(WeekBoundaries, TheResultKeepsTheKind) {
    // The expected midnight is built as Utc whatever `kind` is, so it serves for its ticks alone
    // and the kind is compared separately.
    for (DateTimeKind kind : {DateTimeKind::Utc, DateTimeKind::Local, DateTimeKind::Unspecified}) {
        const DateTime start = StartOfWeek(At(6, 15, 30, kind), DayOfWeek::Monday);
        EXPECT_EQ(start.Kind(), kind);
        EXPECT_EQ(start.Ticks(), At(4, 0).Ticks());
    }
}

TEST(WeekBoundaries, EndOfWeekIsTheMidnightOfTheWeeksLastDay) {
    // The 4th to the 10th are one whole week from Monday to Sunday, so all seven days must give
    // the same midnight, even the 10th itself at 18:00.
    for (int day = 4; day <= 10; ++day) {
        EXPECT_EQ(EndOfWeek(At(day, 18), DayOfWeek::Monday), At(10, 0)) << "March " << day;
    }
}

TEST(WeekBoundaries, RefusesWeekdaysThatNameNoDayAndWeeksBeforeYearOne) {
    EXPECT_THROW(StartOfWeek(At(4, 0), static_cast<DayOfWeek>(7)), std::out_of_range);
    EXPECT_THROW(StartOfWeek(At(4, 0), static_cast<DayOfWeek>(-1)), std::out_of_range);
    // 1 January of year 1 is a Monday; a week from Sunday would begin the day before.
    const DateTime first(0, DateTimeKind::Utc);
    EXPECT_EQ(StartOfWeek(first, DayOfWeek::Monday), first);
    EXPECT_THROW(StartOfWeek(first, DayOfWeek::Sunday), std::out_of_range);
    // The last day of year 9999 is a Friday, so a week from Friday starts on that very day and
    // StartOfWeek succeeds. It is the 6 days added by EndOfWeek that go past the last date.
    EXPECT_THROW(EndOfWeek(DateTime(DateTime::MaxTicks), DayOfWeek::Friday), std::out_of_range);
}

TEST(MonthArithmetic, DaysInMonthKnowsLeapYears) {
    struct Case {
        int year, month, days;
    };
    // 1900 and 2000 separate the century rules: both divide by 100, but only 2000 divides by 400
    // and has a 29 February.
    const Case cases[] = {{2024, 1, 31}, {2024, 2, 29}, {2023, 2, 28}, {1900, 2, 28},
                          {2000, 2, 29}, {2024, 4, 30}, {2024, 12, 31}};
    for (const Case& c : cases)
        EXPECT_EQ(DaysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
    EXPECT_THROW(DaysInMonth(2024, 0), std::out_of_range);
    EXPECT_THROW(DaysInMonth(2024, 13), std::out_of_range);
    EXPECT_THROW(DaysInMonth(0, 5), std::out_of_range);
}

TEST(MonthArithmetic, AddMonthsKeepsTheTimeOfDayAndClampsTheDay) {
    // The odd 30 minutes and 15 seconds make a lost or rounded time of day show up in every case,
    // even where the hour is left at 0.
    const auto utc = [](int year, int month, int day, int hour = 0) {
        return DateTime(year, month, day, hour, 30, 15, DateTimeKind::Utc);
    };
    struct Case {
        DateTime from;
        int months;
        DateTime expected;
    };
    const Case cases[] = {
        {utc(2024, 3, 4, 10), 1, utc(2024, 4, 4, 10)},
        {utc(2024, 12, 15), 1, utc(2025, 1, 15)},    // across a year's end
        {utc(2024, 1, 31), 1, utc(2024, 2, 29)},     // into a leap February
        {utc(2023, 1, 31), 1, utc(2023, 2, 28)},
        {utc(2024, 3, 31, 23), -1, utc(2024, 2, 29, 23)},
        {utc(2024, 1, 10), -13, utc(2022, 12, 10)},
        {utc(2024, 5, 31), 0, utc(2024, 5, 31)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AddMonths(c.from, c.months), c.expected) << c.from.Ticks() << " + " << c.months;
    EXPECT_EQ(AddMonths(DateTime(2024, 1, 1, 0, 0, 0, DateTimeKind::Local), 2).Kind(), DateTimeKind::Local);
    // Both land one month outside the accepted range. December 9999 plus 1 gives month index
    // 120000, the first one refused at the top; January of year 1 less 1 gives 11, just under the
    // lower limit of 12.
    EXPECT_THROW(AddMonths(utc(9999, 12, 1), 1), std::out_of_range);
    EXPECT_THROW(AddMonths(utc(1, 1, 1), -1), std::out_of_range);
}

}  // namespace
}  // namespace Orvek::Extensions
