#pragma once

#include <nlohmann/json_fwd.hpp>

#include "core/extensions/Timestamp.h"

namespace Orvek {

// The JSON form of cloud timestamps in the local save: an ISO 8601 UTC string
// with 100-nanosecond precision, such as "2024-03-05T07:08:09.5Z". It keeps no
// state, so one instance can serve every reader and writer.
class TimestampConverter {
public:
    // Writes one JSON string: the fraction only when there is one, its trailing
    // zeros removed, then "Z".
    void Write(nlohmann::json& writer, const Extensions::Timestamp& value) const;

    // Reads an ISO 8601 date-time string: ending in "Z" it is UTC, with an offset
    // such as "+02:00" it is that instant, with no zone it is device-local time.
    // Anything else (null included) is an std::invalid_argument; a date-time
    // whose instant falls outside years 1 to 9999 an std::out_of_range.
    Extensions::Timestamp Read(const nlohmann::json& reader) const;
};

}  // namespace Orvek
