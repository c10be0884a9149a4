/*
 * Converts between tick counts, calendar fields and local time, keeping every constructed
 * date-time between 0 and MaxTicks ticks. Calendar work goes through the day count of std::chrono,
 * shifted between day 0 of the ticks and the Unix epoch. Arithmetic detects integer overflow first
 * and then leaves the range check to the tick constructor. Local conversion takes its offset from
 * one process-wide atomic setting or, when none is set, from the C library's zone rules.
 */
#include "core/extensions/DateTime.h"

#include <atomic>
#include <ctime>
#include <limits>
#include <stdexcept>

#include "platform/engine/Format.h"

namespace Orvek::Extensions {
namespace {

using std::chrono::sys_days;
using std::chrono::year_month_day;

// Day 0 of the ticks (0001-01-01) counted from the system clock's epoch (1970-01-01).
constexpr std::int64_t DaysBeforeUnixEpoch = DateTime::UnixEpochTicks / DateTime::TicksPerDay;

[[noreturn]] void ThrowOutOfRange() {
    throw std::out_of_range("The date-time is outside years 1 to 9999");
}

std::int64_t CheckedTicks(std::int64_t ticks) {
    if (ticks < 0 || ticks > DateTime::MaxTicks)
        ThrowOutOfRange();
    return ticks;
}

// Ticks are never negative here, so the division rounds down to the start of the day. Tick 0 gives
// day -719162, which is 0001-01-01.
sys_days DayOf(std::int64_t ticks) {
    return sys_days(std::chrono::days(ticks / DateTime::TicksPerDay - DaysBeforeUnixEpoch));
}

year_month_day CivilDate(std::int64_t ticks) {
    return year_month_day(DayOf(ticks));
}

// The fixed offset in ticks, or this value while the system's zone is used.
constexpr std::int64_t SystemZone = std::numeric_limits<std::int64_t>::min();
// Relaxed order is enough because no other data is published with this value.
std::atomic<std::int64_t> g_fixedOffsetTicks{SystemZone};

TimeSpan SystemOffsetAt(const DateTime& localTime) {
    std::tm fields{};
    fields.tm_year = localTime.Year() - 1900;
    fields.tm_mon = localTime.Month() - 1;
    fields.tm_mday = localTime.Day();
    fields.tm_hour = localTime.Hour();
    fields.tm_min = localTime.Minute();
    fields.tm_sec = localTime.Second();
    fields.tm_isdst = -1;  // let the zone's rules decide
    const std::time_t utcSeconds = std::mktime(&fields);
    if (utcSeconds == static_cast<std::time_t>(-1))
        return TimeSpan::zero();  // no rules: UTC
    // Dropping the sub-second part makes the division exact, also before 1970, where it would
    // otherwise round towards zero. For 1970-01-01 14:00 in a zone two hours ahead, this is 50400
    // while mktime gives 43200, so the offset is 7200 seconds.
    const std::int64_t localSeconds =
        (localTime.Ticks() - localTime.SubSecondTicks() - DateTime::UnixEpochTicks) /
        DateTime::TicksPerSecond;
    return std::chrono::seconds(localSeconds - static_cast<std::int64_t>(utcSeconds));
}

}  // namespace

DateTime::DateTime(std::int64_t ticks, DateTimeKind kind)
    : _ticks(CheckedTicks(ticks)), _kind(kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second,
                   DateTimeKind kind)
    : _kind(kind) {
    const year_month_day date{std::chrono::year(year), std::chrono::month(unsigned(month)),
                              std::chrono::day(unsigned(day))};
    const bool validTime =
        hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
    // The plain int checks must stay beside ok(): the chrono types store narrow values, so a month
    // of 257 could pass as 1. ok() adds the month lengths and leap years, refusing 30 February.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31 || !date.ok() ||
        !validTime) {
        throw std::out_of_range(
            engine::Format("{0}-{1}-{2} {3}:{4}:{5} is not a valid date and time", year, month, day,
                           hour, minute, second));
    }
    const std::int64_t days = sys_days(date).time_since_epoch().count() + DaysBeforeUnixEpoch;
    _ticks = days * TicksPerDay + ((hour * 60 + minute) * 60 + second) * TicksPerSecond;
}

int DateTime::Year() const {
    return static_cast<int>(CivilDate(_ticks).year());
}
int DateTime::Month() const {
    return static_cast<int>(unsigned(CivilDate(_ticks).month()));
}
int DateTime::Day() const {
    return static_cast<int>(unsigned(CivilDate(_ticks).day()));
}

DayOfWeek DateTime::Weekday() const {
    // The cast relies on DayOfWeek numbering Sunday as 0 to Saturday as 6, as c_encoding does.
    return static_cast<DayOfWeek>(std::chrono::weekday(DayOf(_ticks)).c_encoding());
}

DateTime operator+(const DateTime& dateTime, TimeSpan span) {
    std::int64_t ticks = 0;
    // Catches a sum that does not fit 64 bits; one that fits but leaves years 1 to 9999 is refused
    // by the constructor below.
    if (__builtin_add_overflow(dateTime._ticks, span.count(), &ticks))
        ThrowOutOfRange();
    return DateTime(ticks, dateTime._kind);
}

DateTime operator-(const DateTime& dateTime, TimeSpan span) {
    std::int64_t ticks = 0;
    if (__builtin_sub_overflow(dateTime._ticks, span.count(), &ticks))
        ThrowOutOfRange();
    return DateTime(ticks, dateTime._kind);
}

TimeSpan LocalTimeZone::OffsetAt(const DateTime& localTime) {
    const std::int64_t fixed = g_fixedOffsetTicks.load(std::memory_order_relaxed);
    return fixed == SystemZone ? SystemOffsetAt(localTime) : TimeSpan(fixed);
}

DateTime LocalTimeZone::ToLocal(const DateTime& utcTime) {
    if (utcTime.Kind() != DateTimeKind::Utc)
        return utcTime;
    // The offset is known at local times: guess the local time with the offset at the UTC
    // wall-clock time, then take the offset at the guess (right except within an hour of a
    // change of daylight saving).
    const DateTime asLocal(utcTime.Ticks(), DateTimeKind::Local);
    const DateTime guess = asLocal + OffsetAt(asLocal);
    // The second offset is added to the UTC reading, not to the guess, which already contains one.
    // With a two-hour offset, 12:00 UTC gives a guess of 14:00 and a result of 14:00. Either
    // addition throws if it passes the end of year 9999.
    return asLocal + OffsetAt(guess);
}

void LocalTimeZone::SetFixedOffset(std::optional<TimeSpan> offset) {
    if (offset && std::chrono::abs(*offset) >= std::chrono::hours(24)) {
        throw std::out_of_range("A time-zone offset must be less than a day");
    }
    g_fixedOffsetTicks.store(offset ? offset->count() : SystemZone, std::memory_order_relaxed);
}

}  // namespace Orvek::Extensions
