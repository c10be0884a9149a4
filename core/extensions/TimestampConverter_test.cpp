/*
 * Checks the text form of timestamps in both directions, and what each direction refuses. The
 * fixture pins the device zone before a test and releases it afterwards, which makes texts without
 * a zone predictable. Its helpers wrap and unwrap the JSON value so that cases can compare plain
 * strings and timestamps; tests that need other JSON types or a failing write call the converter
 * directly.
 */
#include "core/extensions/TimestampConverter.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <stdexcept>
#include <string>

#include "core/extensions/DateTime.h"

namespace Orvek {
namespace {

using Extensions::DateTime;
using Extensions::DateTimeKind;
using Extensions::LocalTimeZone;
using Extensions::TimeSpan;
using Extensions::Timestamp;
using namespace std::chrono_literals;

// 2024-03-05T07:08:09Z.
constexpr std::int64_t BaseSeconds = 1'709'622'489;

class TimestampConverterTest : public ::testing::Test {
protected:
    // Texts without a zone are read two hours ahead of UTC, wherever the test runs.
    void SetUp() override { LocalTimeZone::SetFixedOffset(2h); }
    // The fixed offset is not part of the fixture object, so it would carry over into later tests
    // if it were not cleared.
    void TearDown() override { LocalTimeZone::SetFixedOffset(std::nullopt); }

    std::string Written(const Timestamp& timestamp) const {
        nlohmann::json value;
        converter.Write(value, timestamp);
        // A failure here does not stop the helper; the conversion below then throws on a value
        // that is not a string.
        EXPECT_TRUE(value.is_string());
        return value.get<std::string>();
    }
    Timestamp Read(const std::string& text) const { return converter.Read(nlohmann::json(text)); }

    TimestampConverter converter;
};

TEST_F(TimestampConverterTest, WritesUtcIsoTextWithATrimmedFraction) {
    struct Case {
        Timestamp timestamp;
        const char* text;
    };
    // Digits below a tick are cut, not rounded: 999,999,999 ns stays within its second, and 123 ns
    // is written as one tick. The last two rows are the first and last instants of the calendar.
    const Case cases[] = {
        {{BaseSeconds, 500'000'000}, "2024-03-05T07:08:09.5Z"},
        {{BaseSeconds, 0}, "2024-03-05T07:08:09Z"},
        {{BaseSeconds, 120'000'000}, "2024-03-05T07:08:09.12Z"},
        {{BaseSeconds, 999'999'999}, "2024-03-05T07:08:09.9999999Z"},
        {{BaseSeconds, 123}, "2024-03-05T07:08:09.0000001Z"},
        {{BaseSeconds, 99}, "2024-03-05T07:08:09Z"},  // below a tick
        {{-62'135'596'800, 0}, "0001-01-01T00:00:00Z"},
        {{253'402'300'799, 999'999'900}, "9999-12-31T23:59:59.9999999Z"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Written(c.timestamp), c.text);
}

TEST_F(TimestampConverterTest, WhatIsWrittenReadsBackToTheTick) {
    // The pair (-1, 999'999'900) is the last tick before 1970, which exercises negative seconds
    // with a positive fraction.
    for (const Timestamp timestamp : {Timestamp(BaseSeconds, 123), Timestamp(BaseSeconds, 0),
                                      Timestamp(-62'135'596'800, 0), Timestamp(-1, 999'999'900)}) {
        nlohmann::json value;
        converter.Write(value, timestamp);
        const Timestamp read = converter.Read(value);
        EXPECT_EQ(read.Seconds(), timestamp.Seconds());
        // Precision below 100 ns is lost in the text, so 123 comes back as 100.
        EXPECT_EQ(read.Nanoseconds(), timestamp.Nanoseconds() / 100 * 100);
    }
}

TEST_F(TimestampConverterTest, ReadsOffsetsAndLocalTimeAsTheInstantTheyName) {
    const Timestamp base(BaseSeconds, 0);
    EXPECT_EQ(Read("2024-03-05T09:08:09+02:00"), base);
    // A negative offset is added back: 01:38:09 plus 5:30 is 07:08:09.
    EXPECT_EQ(Read("2024-03-05T01:38:09-05:30"), base);
    EXPECT_EQ(Read("2024-03-05T07:08:09+00:00"), base);
    EXPECT_EQ(Read("2024-03-05T09:08:09"), base);  // device-local, two hours ahead
    EXPECT_EQ(Read("2024-03-05T07:08:09.123456789Z"), Timestamp(BaseSeconds, 123'456'700));
    // The fraction is read before the offset and is not changed by it: 07:08:09.5 at +02:00 is
    // 05:08:09.5 UTC.
    EXPECT_EQ(Read("2024-03-05T07:08:09.5+02:00"), Timestamp(BaseSeconds - 7200, 500'000'000));
}

TEST_F(TimestampConverterTest, RefusesValuesThatAreNotDateTimes) {
    // The number equals BaseSeconds, yet it is refused too, because only strings are accepted.
    const nlohmann::json notStrings[] = {nullptr, 1709622489, true, nlohmann::json::object(),
                                         nlohmann::json::array({2024, 3, 5})};
    for (const nlohmann::json& value : notStrings) {
        EXPECT_THROW(converter.Read(value), std::invalid_argument) << value.dump();
    }
    // The texts fail at different stages. "2024-03-05T07:08Z" breaks the chain of parts, "+24:00"
    // exceeds the offset's own limit, and "Zjunk" is left over at the end. February 30th, year 0
    // and hour 24 have the right shape and are refused only when the DateTime is built.
    const char* texts[] = {
        "",
        "2024-03-05",
        "2024-03-05 07:08:09Z",
        "2024-03-05T07:08Z",
        "2024-03-05T07:08:09.Z",
        "2024-03-05T07:08:09+2:00",
        "2024-03-05T07:08:09+02",
        "2024-03-05T07:08:09+24:00",
        "2024-03-05T07:08:09Zjunk",
        "2024-03-05T07:08:09z",
        "2024-02-30T00:00:00Z",
        "0000-01-01T00:00:00Z",
        "2024-03-05T24:00:00Z",
        "2024-03-05T07:60:09Z",
        "24-03-05T07:08:09Z",
        "+2024-03-05T07:08:09Z",
        "2024-03-05T07:08:09\xff",
    };
    for (const char* text : texts)
        EXPECT_THROW(Read(text), std::invalid_argument) << text;
}

TEST_F(TimestampConverterTest, RefusesInstantsOutsideTheCalendar) {
    // The wall times here are valid; it is the offset that moves them out. Midnight on the first
    // day at +01:00 is an hour before the calendar begins.
    EXPECT_THROW(Read("0001-01-01T00:00:00+01:00"), std::out_of_range);
    EXPECT_THROW(Read("9999-12-31T23:59:59-01:00"), std::out_of_range);
    EXPECT_THROW(Read("0001-01-01T01:00:00"), std::out_of_range);  // local, two hours ahead
    // Two hours into the first day, less the two-hour offset, is exactly the first instant and
    // still accepted.
    EXPECT_EQ(Read("0001-01-01T02:00:00"), Timestamp(-62'135'596'800, 0));

    nlohmann::json value;
    // One second past the last second of year 9999.
    EXPECT_THROW(converter.Write(value, Timestamp(253'402'300'800, 0)), std::out_of_range);
}

}  // namespace
}  // namespace Orvek
