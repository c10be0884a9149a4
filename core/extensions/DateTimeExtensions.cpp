#include "core/extensions/DateTimeExtensions.h"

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
    const int daysSinceStart = (static_cast<int>(dateTime.Weekday()) - start + 7) % 7;
    return (dateTime - std::chrono::days(daysSinceStart)).Date();
}

DateTime EndOfWeek(const DateTime& dateTime, DayOfWeek startOfWeek) {
    return StartOfWeek(dateTime, startOfWeek) + std::chrono::days(6);
}

}  // namespace Orvek::Extensions
