/*
 * Converts between date-times counted in 100 ns ticks from year 1 and pairs of seconds and
 * nanoseconds counted from 1970. Both directions shift by the same epoch constant, so a UTC
 * date-time survives the round trip. The constructor limits only the nanoseconds, so the calendar
 * range is checked on the way back to a date-time.
 */
#include "core/extensions/Timestamp.h"

#include <stdexcept>

#include "platform/engine/Format.h"

namespace Orvek::Extensions {
namespace {

constexpr std::int64_t SecondsBeforeUnixEpoch = DateTime::UnixEpochTicks / DateTime::TicksPerSecond;
// The last whole second of year 9999, counted from 1970: 253,402,300,799.
constexpr std::int64_t MaxSeconds =
    DateTime::MaxTicks / DateTime::TicksPerSecond - SecondsBeforeUnixEpoch;
constexpr std::int32_t NanosecondsPerTick = 100;

}  // namespace

Timestamp::Timestamp(std::int64_t seconds, std::int32_t nanoseconds)
    : _seconds(seconds), _nanoseconds(nanoseconds) {
    // With this range each instant has a single representation, which the defaulted comparison
    // relies on. Times before 1970 have negative seconds, but their nanoseconds still count
    // forward.
    if (nanoseconds < 0 || nanoseconds >= NanosecondsPerSecond) {
        throw std::out_of_range(
            engine::Format("Nanoseconds {0} are not between 0 and 999999999", nanoseconds));
    }
}

Timestamp Timestamp::FromDateTime(const DateTime& dateTime) {
    std::int64_t utcTicks = dateTime.Ticks();
    if (dateTime.Kind() != DateTimeKind::Utc)
        utcTicks -= LocalTimeZone::OffsetAt(dateTime).count();
    // A local time at either end of the calendar may land just outside it: round
    // toward the past so the nanoseconds stay positive.
    std::int64_t wholeSeconds = utcTicks / DateTime::TicksPerSecond;
    std::int64_t subSecondTicks = utcTicks % DateTime::TicksPerSecond;
    // Integer division truncates toward zero: -1 tick gives 0 seconds and remainder -1, which
    // becomes second -1 and 9,999,999 ticks.
    if (subSecondTicks < 0) {
        --wholeSeconds;
        subSecondTicks += DateTime::TicksPerSecond;
    }
    return Timestamp(wholeSeconds - SecondsBeforeUnixEpoch,
                     static_cast<std::int32_t>(subSecondTicks) * NanosecondsPerTick);
}

DateTime Timestamp::ToDateTime() const {
    // Must come before the multiplication below, which very large seconds would overflow.
    if (_seconds < -SecondsBeforeUnixEpoch || _seconds > MaxSeconds) {
        throw std::out_of_range(
            engine::Format("The timestamp {0}s is outside years 1 to 9999", _seconds));
    }
    return DateTime((_seconds + SecondsBeforeUnixEpoch) * DateTime::TicksPerSecond +
                        _nanoseconds / NanosecondsPerTick,
                    DateTimeKind::Utc);
}

}  // namespace Orvek::Extensions
