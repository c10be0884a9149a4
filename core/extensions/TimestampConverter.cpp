/*
 * Turns timestamps into ISO 8601 text and back. Writing goes through a UTC DateTime and lays out
 * fixed-width digits. Reading scans the text once from left to right, builds the wall-clock time
 * it shows, then subtracts the zone offset to get UTC ticks. Malformed text ends in an
 * std::invalid_argument that quotes it, while a well-formed text whose instant leaves the calendar
 * ends in std::out_of_range.
 */
#include "core/extensions/TimestampConverter.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/engine/Format.h"

namespace Orvek {
namespace {

using Extensions::DateTime;
using Extensions::DateTimeKind;
using Extensions::LocalTimeZone;
using Extensions::Timestamp;

constexpr int FractionDigits = 7;  // one digit per tick, down to 100 ns
constexpr std::size_t QuotedTextLength = 40;

// Fills from the last digit backwards and pads with zeros: 5 at width 2 gives "05". The value must
// not be negative, and the width must not exceed FractionDigits, the size of the buffer. Higher
// digits that do not fit the width are dropped.
void AppendDigits(std::string& text, std::int64_t value, int width) {
    char digits[FractionDigits];
    for (int i = width - 1; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    text.append(digits, static_cast<std::size_t>(width));
}

std::string ToIsoText(const DateTime& utc) {
    std::string text;
    text.reserve(sizeof("0000-00-00T00:00:00.0000000Z"));
    AppendDigits(text, utc.Year(), 4);
    text += '-';
    AppendDigits(text, utc.Month(), 2);
    text += '-';
    AppendDigits(text, utc.Day(), 2);
    text += 'T';
    AppendDigits(text, utc.Hour(), 2);
    text += ':';
    AppendDigits(text, utc.Minute(), 2);
    text += ':';
    AppendDigits(text, utc.Second(), 2);
    if (const std::int64_t fraction = utc.SubSecondTicks(); fraction != 0) {
        text += '.';
        AppendDigits(text, fraction, FractionDigits);
        // 5,000,000 ticks are written as ".5000000" and cut to ".5". The check for a nonzero
        // fraction guarantees a digit to stop at; without it a bare point would remain.
        text.erase(text.find_last_not_of('0') + 1);
    }
    text += 'Z';
    return text;
}

// Reads the text left to right; every method consumes only what it accepts.
class IsoTextReader {
public:
    explicit IsoTextReader(std::string_view text) : _text(text) {}

    bool AtEnd() const { return _position == _text.size(); }

    bool Skip(char expected) {
        if (AtEnd() || _text[_position] != expected)
            return false;
        ++_position;
        return true;
    }

    std::optional<char> SkipAnyOf(std::string_view accepted) {
        if (AtEnd() || accepted.find(_text[_position]) == std::string_view::npos)
            return {};
        return _text[_position++];
    }

    // Takes exactly that many digits, with no sign or space. After a failure part-way, the digits
    // before it stay consumed, so the caller cannot retry from the same place.
    std::optional<int> Number(int digits) {
        int value = 0;
        for (int i = 0; i < digits; ++i) {
            if (!IsDigit())
                return {};
            value = value * 10 + (_text[_position++] - '0');
        }
        return value;
    }

    // At least one digit; those past the seventh are cut, as ticks are.
    std::optional<std::int64_t> FractionTicks() {
        if (!IsDigit())
            return {};
        std::int64_t ticks = 0;
        for (int i = 0; i < FractionDigits; ++i) {
            // Missing digits count as zeros, which scales the fraction to ticks: "5" becomes
            // 5,000,000.
            ticks = ticks * 10 + (IsDigit() ? _text[_position++] - '0' : 0);
        }
        while (IsDigit())
            ++_position;
        return ticks;
    }

private:
    // Comparing the character directly keeps the locale out of it, and a byte such as 0xFF is
    // simply not a digit.
    bool IsDigit() const { return !AtEnd() && _text[_position] >= '0' && _text[_position] <= '9'; }

    // A view of the caller's characters, which must outlive the reader.
    std::string_view _text;
    std::size_t _position = 0;
};

// Quotes at most QuotedTextLength characters, followed by "..." when the text was longer.
[[noreturn]] void ThrowNotADateTime(std::string_view text) {
    const bool clipped = text.size() > QuotedTextLength;
    throw std::invalid_argument(engine::Format("\"{0}{1}\" is not an ISO 8601 date-time",
                                               text.substr(0, QuotedTextLength),
                                               clipped ? "..." : ""));
}

// The instant a date-time text names, as UTC ticks.
DateTime ParseIsoText(std::string_view text) {
    IsoTextReader reader(text);
    // Each part is read only if the one before it succeeded, so a failure anywhere leaves `second`
    // empty and one check covers the whole chain. Only the digit counts are checked here; month 13
    // gets through to the DateTime constructor.
    const auto year = reader.Number(4);
    const bool dateRead = year && reader.Skip('-');
    const auto month = dateRead ? reader.Number(2) : std::nullopt;
    const auto day = month && reader.Skip('-') ? reader.Number(2) : std::nullopt;
    const auto hour = day && reader.Skip('T') ? reader.Number(2) : std::nullopt;
    const auto minute = hour && reader.Skip(':') ? reader.Number(2) : std::nullopt;
    const auto second = minute && reader.Skip(':') ? reader.Number(2) : std::nullopt;
    if (!second)
        ThrowNotADateTime(text);

    std::int64_t fractionTicks = 0;
    if (reader.Skip('.')) {
        const auto fraction = reader.FractionTicks();
        if (!fraction)
            ThrowNotADateTime(text);
        fractionTicks = *fraction;
    }

    std::optional<Extensions::TimeSpan> offset;  // none: device-local time
    if (reader.Skip('Z')) {
        offset = Extensions::TimeSpan::zero();
    } else if (const auto sign = reader.SkipAnyOf("+-")) {
        const auto offsetHours = reader.Number(2);
        const auto offsetMinutes =
            offsetHours && reader.Skip(':') ? reader.Number(2) : std::nullopt;
        // offsetMinutes has a value only if offsetHours has one, so testing it first allows both
        // to be dereferenced.
        if (!offsetMinutes || *offsetHours > 23 || *offsetMinutes > 59)
            ThrowNotADateTime(text);
        const Extensions::TimeSpan magnitude =
            std::chrono::hours(*offsetHours) + std::chrono::minutes(*offsetMinutes);
        offset = *sign == '-' ? -magnitude : magnitude;
    }
    // Refuses trailing text as well as unknown zone marks such as "z", which the branches above
    // leave unread.
    if (!reader.AtEnd())
        ThrowNotADateTime(text);

    DateTime wallTime;
    // Only the wall time is built inside the try: a range error here means the text names no real
    // date or time. One raised by the offset shift below must reach the caller as
    // std::out_of_range.
    try {
        wallTime =
            DateTime(*year, *month, *day, *hour, *minute, *second, DateTimeKind::Unspecified) +
            Extensions::TimeSpan(fractionTicks);
    } catch (const std::out_of_range&) {
        ThrowNotADateTime(text);  // such as February 30th, or year 0
    }
    if (!offset)
        offset = LocalTimeZone::OffsetAt(wallTime);
    // The offset is how far the wall time runs ahead of UTC, so it is subtracted: 09:08:09+02:00
    // becomes 07:08:09.
    return DateTime(wallTime.Ticks() - offset->count(), DateTimeKind::Utc);
}

}  // namespace

void TimestampConverter::Write(nlohmann::json& writer, const Timestamp& value) const {
    // For a timestamp outside the calendar, ToDateTime throws before the assignment, so `writer`
    // keeps its old value.
    writer = ToIsoText(value.ToDateTime());
}

Timestamp TimestampConverter::Read(const nlohmann::json& reader) const {
    if (!reader.is_string()) {
        throw std::invalid_argument(
            engine::Format("A timestamp must be a date-time string, not {0}", reader.type_name()));
    }
    // The parsed date-time is already UTC, so FromDateTime applies no further zone shift.
    return Timestamp::FromDateTime(ParseIsoText(reader.get_ref<const std::string&>()));
}

}  // namespace Orvek
