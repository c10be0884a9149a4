#pragma once

#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace glimvale {

// The hours of the day in which a reminder may come, both included (asset
// "NotificationSettings": {"minAllowedHour": 9, "maxAllowedHour": 21}).
struct NotificationSettings {
    static constexpr std::string_view ResourceName = "NotificationSettings";

    int minAllowedHour = 0;
    int maxAllowedHour = 23;

    // Throws std::invalid_argument naming the field for an hour that is missing, not a whole
    // number from 0 to 23, or a range that is empty (min above max).
    static NotificationSettings FromAsset(const nlohmann::json& asset);
};

}  // namespace glimvale
