#pragma once

#include <compare>
#include <cstdint>

#include "core/extensions/DateTime.h"

namespace Orvek::Extensions {

// The cloud database's time value, the form of every stored time: whole seconds
// since 1970-01-01T00:00:00 UTC and the nanoseconds within that second.
class Timestamp {
public:
    static constexpr std::int32_t NanosecondsPerSecond = 1'000'000'000;

    constexpr Timestamp() = default;
    // std::out_of_range unless 0 <= nanoseconds < 1,000,000,000.
    Timestamp(std::int64_t seconds, std::int32_t nanoseconds);

    std::int64_t Seconds() const { return _seconds; }
    std::int32_t Nanoseconds() const { return _nanoseconds; }

    // A local or unspecified date-time is read in the device's zone first. The
    // nanoseconds come out as a multiple of 100.
    static Timestamp FromDateTime(const DateTime& dateTime);
    // The UTC date-time of this instant, the nanoseconds cut to whole ticks;
    // std::out_of_range outside years 1 to 9999.
    DateTime ToDateTime() const;

    auto operator<=>(const Timestamp&) const = default;

private:
    std::int64_t _seconds = 0;
    std::int32_t _nanoseconds = 0;
};

}  // namespace Orvek::Extensions
