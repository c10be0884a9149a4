#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <ratio>

namespace Orvek::Extensions {

// A signed count of 100-nanosecond ticks.
using TimeSpan = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };

enum class DayOfWeek {
    Sunday = 0,
    Monday = 1,
    Tuesday = 2,
    Wednesday = 3,
    Thursday = 4,
    Friday = 5,
    Saturday = 6,
};

// A calendar time: 100-nanosecond ticks since 0001-01-01T00:00:00, years 1 to
// 9999, with the zone it is read in. Every way out of that range is an
// std::out_of_range, never a wrapped value.
class DateTime {
public:
    static constexpr std::int64_t TicksPerMillisecond = 10'000;
    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    static constexpr std::int64_t TicksPerDay = TicksPerSecond * 86'400;
    static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31, last tick
    // 1970-01-01T00:00:00, where cloud timestamps count from.
    static constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;

    constexpr DateTime() = default;
    explicit DateTime(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind);

    std::int64_t Ticks() const { return _ticks; }
    DateTimeKind Kind() const { return _kind; }

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return static_cast<int>(_ticks / (TicksPerSecond * 3600) % 24); }
    int Minute() const { return static_cast<int>(_ticks / (TicksPerSecond * 60) % 60); }
    int Second() const { return static_cast<int>(_ticks / TicksPerSecond % 60); }
    // The part of the second below whole seconds, in ticks (0 to 9,999,999).
    std::int64_t SubSecondTicks() const { return _ticks % TicksPerSecond; }
    DayOfWeek Weekday() const;
    // Midnight at the start of the same day, same kind.
    DateTime Date() const { return DateTime(_ticks - _ticks % TicksPerDay, _kind); }

    friend DateTime operator+(const DateTime& dateTime, TimeSpan span);
    friend DateTime operator-(const DateTime& dateTime, TimeSpan span);
    // The difference of the tick counts; the kinds are not looked at.
    friend TimeSpan operator-(const DateTime& later, const DateTime& earlier) {
        return TimeSpan(later._ticks - earlier._ticks);
    }
    bool operator==(const DateTime&) const = default;

private:
    std::int64_t _ticks = 0;
    DateTimeKind _kind = DateTimeKind::Unspecified;
};

// The device's time zone, in which local and unspecified date-times are read.
// Its one setting is for tests: a fixed offset makes local conversions
// independent of the machine they run on.
class LocalTimeZone {
public:
    // Local time minus UTC at the given local wall-clock time (daylight saving included).
    static TimeSpan OffsetAt(const DateTime& localTime);
    // The local wall-clock time of a UTC date-time (a local or unspecified one is returned
    // as it is).
    static DateTime ToLocal(const DateTime& utcTime);

    // std::nullopt goes back to the system's zone; an offset must be less than a day.
    static void SetFixedOffset(std::optional<TimeSpan> offset);
};

}  // namespace Orvek::Extensions
