#pragma once

#include "core/extensions/DateTime.h"
#include "core/extensions/Timestamp.h"

namespace Orvek::Extensions {

// Arithmetic on cloud timestamps, done on date-times, so results keep whole
// ticks (100 ns). A result outside years 1 to 9999 is an std::out_of_range.

// Moves `timestamp` by `seconds` rounded to whole milliseconds, halves away from
// zero. A non-finite `seconds` is an std::out_of_range too.
Timestamp AddSeconds(const Timestamp& timestamp, double seconds);

// ts1 minus ts2.
TimeSpan Minus(const Timestamp& ts1, const Timestamp& ts2);

// ts1 moved back by the span ts2.
Timestamp Minus(const Timestamp& ts1, TimeSpan ts2);

}  // namespace Orvek::Extensions
