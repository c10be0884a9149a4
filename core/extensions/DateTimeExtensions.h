#pragma once

#include <optional>
#include <string_view>

#include "core/extensions/DateTime.h"

namespace Orvek::Extensions {

// The midnight that begins the day on which the week holding `dateTime` starts,
// for weeks that start on `startOfWeek`; same kind as `dateTime`. A weekday
// outside Sunday to Saturday, or a week that would start before year 1, is an
// std::out_of_range.
DateTime StartOfWeek(const DateTime& dateTime, DayOfWeek startOfWeek);

// StartOfWeek plus 6 days: the midnight that begins the week's last day.
DateTime EndOfWeek(const DateTime& dateTime, DayOfWeek startOfWeek);

// The weekday of an English name, "Sunday" to "Saturday"; none for any other text.
std::optional<DayOfWeek> DayOfWeekFromName(std::string_view name);

// The number of days of `month` (1 to 12) in `year` (1 to 9999); std::out_of_range otherwise.
int DaysInMonth(int year, int month);

// The same time of day `months` calendar months later (earlier when negative), same kind. A
// day the target month lacks becomes its last day (31 January + 1 month = 28 or 29 February);
// a result outside years 1 to 9999 is an std::out_of_range.
DateTime AddMonths(const DateTime& dateTime, int months);

}  // namespace Orvek::Extensions
