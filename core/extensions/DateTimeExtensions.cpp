/*
 * Calendar arithmetic on DateTime values: week bounds, English weekday names, month lengths and
 * month shifts. EndOfWeek builds on StartOfWeek and so shares its weekday check, while AddMonths
 * takes its limit for the day from DaysInMonth. The functions keep no state. Bad numbers end in an
 * exception, but an unknown weekday name gives an empty optional.
 */
#include "core/extensions/DateTimeExtensions.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/Format.h"

namespace Orvek::Extensions {

DateTime StartOfWeek(const DateTime& dateTime, DayOfWeek startOfWeek) {
    // The weekday usually comes from an event's configuration: refuse a value
    // that names no day instead of counting from it.
    const int start = static_cast<int>(startOfWeek);
    if (start < 0 || start > 6) {
        throw std::out_of_range(
            engine::Format("Weekday {0} is not between 0 (Sunday) and 6 (Saturday)", start));
    }
    // The 7 keeps the remainder from going negative: a Sunday (0) in weeks from Monday (1) gives
    // (0 - 1 + 7) % 7 = 6 days back.
    const int daysSinceStart = (static_cast<int>(dateTime.Weekday()) - start + 7) % 7;
    return (dateTime - std::chrono::days(daysSinceStart)).Date();
}

DateTime EndOfWeek(const DateTime& dateTime, DayOfWeek startOfWeek) {
    return StartOfWeek(dateTime, startOfWeek) + std::chrono::days(6);
}

std::optional<DayOfWeek> DayOfWeekFromName(std::string_view name) {
    constexpr std::string_view Names[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                          "Thursday", "Friday", "Saturday"};
    for (int i = 0; i < 7; ++i)
        if (Names[i] == name)
            return static_cast<DayOfWeek>(i);
    return std::nullopt;
}

int DaysInMonth(int year, int month) {
    if (year < 1 || year > 9999 || month < 1 || month > 12)
        throw std::out_of_range(engine::Format("Month {0} of year {1} is not a calendar month", month, year));
    constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : Days[month - 1];
}

DateTime AddMonths(const DateTime& dateTime, int months) {
    // Counts months from year 0 so that division by 12 gives the year back, in 64 bits so that no
    // int `months` overflows. January 2024 less 13 months is 24288 - 13 = 24275, which is year
    // 2022, remainder 11: December.
    const long long monthIndex = static_cast<long long>(dateTime.Year()) * 12 + (dateTime.Month() - 1) + months;
    if (monthIndex < 12 || monthIndex >= 10'000LL * 12)
        throw std::out_of_range(engine::Format("{0} months from the date leave years 1 to 9999", months));
    const int year = static_cast<int>(monthIndex / 12);
    const int month = static_cast<int>(monthIndex % 12) + 1;
    const int day = std::min(dateTime.Day(), DaysInMonth(year, month));
    const TimeSpan timeOfDay = dateTime - dateTime.Date();
    return DateTime(year, month, day, 0, 0, 0, dateTime.Kind()) + timeOfDay;
}

}  // namespace Orvek::Extensions
