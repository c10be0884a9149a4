#include "core/extensions/TimestampExtensions.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Orvek::Extensions {
namespace {

// One millisecond more than the whole calendar: a move this long leaves it from
// any start, so larger ones are cut to it before they become an integer.
constexpr double OutOfCalendarMilliseconds =
    double(DateTime::MaxTicks / DateTime::TicksPerMillisecond + 1);

}  // namespace

Timestamp AddSeconds(const Timestamp& timestamp, double seconds) {
    const DateTime dateTime = timestamp.ToDateTime();
    if (!std::isfinite(seconds))
        throw std::out_of_range("Seconds to add must be a finite number");
    const double milliseconds = std::clamp(seconds * 1000.0 + (seconds >= 0.0 ? 0.5 : -0.5),
                                           -OutOfCalendarMilliseconds, OutOfCalendarMilliseconds);
    const auto wholeMilliseconds = static_cast<std::int64_t>(milliseconds);  // toward zero
    return Timestamp::FromDateTime(dateTime + std::chrono::milliseconds(wholeMilliseconds));
}

TimeSpan Minus(const Timestamp& ts1, const Timestamp& ts2) {
    return ts1.ToDateTime() - ts2.ToDateTime();
}

Timestamp Minus(const Timestamp& ts1, TimeSpan ts2) {
    return Timestamp::FromDateTime(ts1.ToDateTime() - ts2);
}

}  // namespace Orvek::Extensions
