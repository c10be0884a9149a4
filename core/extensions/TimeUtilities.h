#pragma once

#include <chrono>
#include <cstdint>

#include "core/extensions/DateTime.h"

namespace glimvale::TimeUtilities {

// The duration of that many minutes, seconds and milliseconds; each part may
// exceed its usual range (90 seconds is one and a half minutes). 32-bit parts
// cannot overflow the 64-bit tick count.
constexpr Orvek::Extensions::TimeSpan TimeSpan(std::int32_t minutes, std::int32_t seconds,
                                               std::int32_t milliseconds) {
    return std::chrono::minutes(minutes) + std::chrono::seconds(seconds) +
           std::chrono::milliseconds(milliseconds);
}

}  // namespace glimvale::TimeUtilities
