#pragma once

#include "core/extensions/DateTime.h"

namespace Orvek::Extensions {

// The midnight that begins the day on which the week holding `dateTime` starts,
// for weeks that start on `startOfWeek`; same kind as `dateTime`. A weekday
// outside Sunday to Saturday, or a week that would start before year 1, is an
// std::out_of_range.
DateTime StartOfWeek(const DateTime& dateTime, DayOfWeek startOfWeek);

// StartOfWeek plus 6 days: the midnight that begins the week's last day.
DateTime EndOfWeek(const DateTime& dateTime, DayOfWeek startOfWeek);

}  // namespace Orvek::Extensions
