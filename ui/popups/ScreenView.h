#pragma once

#include <string>
#include <string_view>

#include "platform/services/Telemetry.h"

namespace glimvale {

// Tells the analytics service that a screen came into view.
inline void LogScreenView(services::IAnalytics* analytics, std::string_view screenName) {
    if (analytics)
        analytics->LogEvent(services::AnalyticsEvent("screen_view", {{"screen_name", std::string(screenName)}}));
}

}  // namespace glimvale
