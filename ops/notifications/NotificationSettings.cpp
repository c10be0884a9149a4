/*
 * Turns the JSON asset into a checked range of hours, or throws with a message that names the
 * field at fault. Each hour is checked on its own first, and then the two are compared, so a
 * caller gets either a usable range or no settings at all.
 */
#include "ops/notifications/NotificationSettings.h"

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace glimvale {

namespace {

// A missing field and one of the wrong type get the same message. A value written as 9.0 is
// refused too, since JSON for Modern C++ holds it as a float.
int Hour(const nlohmann::json& asset, const char* field) {
    const auto found = asset.find(field);
    if (found == asset.end() || !found->is_number_integer())
        throw std::invalid_argument(std::string("NotificationSettings: \"") + field +
                                    "\" must be a whole number of hours");
    const int hour = found->get<int>();
    if (hour < 0 || hour > 23)
        throw std::invalid_argument(std::string("NotificationSettings: \"") + field + "\" is " +
                                    std::to_string(hour) + ", not an hour of the day (0 to 23)");
    return hour;
}

}  // namespace

NotificationSettings NotificationSettings::FromAsset(const nlohmann::json& asset) {
    if (!asset.is_object())
        throw std::invalid_argument("NotificationSettings must be an object");
    NotificationSettings settings;
    settings.minAllowedHour = Hour(asset, "minAllowedHour");
    settings.maxAllowedHour = Hour(asset, "maxAllowedHour");
    // Equal hours pass, as both ends are included: 9 and 9 allows the ninth hour alone, while 21
    // and 9 throws.
    if (settings.minAllowedHour > settings.maxAllowedHour)
        throw std::invalid_argument("NotificationSettings: \"minAllowedHour\" " +
                                    std::to_string(settings.minAllowedHour) + " is after \"maxAllowedHour\" " +
                                    std::to_string(settings.maxAllowedHour));
    return settings;
}

}  // namespace glimvale
