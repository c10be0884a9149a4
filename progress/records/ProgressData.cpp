/*
 * Works out a timed bonus's window after another grant, returning a new record and leaving the
 * given one unchanged.
 */
#include "progress/records/ProgressData.h"

#include <cmath>
#include <stdexcept>

#include "core/extensions/TimestampExtensions.h"
#include "platform/engine/Format.h"

namespace glimvale {

BonusData BonusData::Extended(const std::optional<BonusData>& current, Timestamp now,
                              std::chrono::duration<double> duration) {
    const double seconds = duration.count();
    // NaN is not below 0, so the sign test alone would miss it; zero passes.
    if (!std::isfinite(seconds) || seconds < 0) {
        throw std::invalid_argument(
            engine::Format("Invalid bonus duration '{0}' seconds", seconds));
    }
    // The end still counts as active: 15 minutes granted at 10:30 to a bonus of 10:00 to 10:30
    // give 10:00 to 10:45.
    if (current && current->BonusIsActive(now)) {
        return BonusData(current->StartTimestamp,
                         Orvek::Extensions::AddSeconds(current->EndTimestamp, seconds));
    }
    return BonusData(now, Orvek::Extensions::AddSeconds(now, seconds));
}

}  // namespace glimvale
