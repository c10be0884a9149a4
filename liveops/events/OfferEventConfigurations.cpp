/*
 * Turns parsed JSON assets into the offer configurations, throwing std::invalid_argument for input
 * that breaks their rules. Each FromAsset checks the field names before it reads a value, so a
 * misspelt optional field is refused instead of quietly leaving its default in force.
 */
#include "liveops/events/OfferEventConfigurations.h"

#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "core/extensions/DateTimeExtensions.h"
#include "liveops/store/BundleLibrary.h"
#include "platform/engine/Format.h"
#include "platform/engine/JsonInput.h"

namespace glimvale {

namespace {

// Never returns, so callers may go on to dereference what they have just checked.
[[noreturn]] void Refuse(std::string_view field, std::string_view what) {
    throw std::invalid_argument(engine::Format("{0}: {1}", field, what));
}

// The object's fields must be among `known`.
void CheckFields(const nlohmann::json& asset, std::initializer_list<std::string_view> known) {
    // Checked before the loop because items() also walks an array, with the indices as keys.
    if (!asset.is_object())
        Refuse("the configuration", "is not an object");
    for (const auto& [key, value] : asset.items())
        if (std::find(known.begin(), known.end(), key) == known.end())
            Refuse(engine::Excerpt(key), "is not a field of the configuration");
}

// Both bounds are inclusive, and a missing field is refused too, so a caller with an optional
// field must test for it first. The range is checked as long long before narrowing: 4294967303
// would otherwise become 7 in a 32-bit int. A value written as 7.0 is not an integer here.
int WholeNumber(const nlohmann::json& asset, const char* field, int least, int most) {
    const auto found = asset.find(field);
    if (found == asset.end() || !found->is_number_integer() || found->get<long long>() < least ||
        found->get<long long>() > most)
        Refuse(field, engine::Format("must be a whole number from {0} to {1}", least, most));
    return found->get<int>();
}

}  // namespace

VerarudIvadodiConfiguration VerarudIvadodiConfiguration::FromAsset(const nlohmann::json& asset) {
    CheckFields(asset, {"bundles"});
    const auto rows = asset.find("bundles");
    if (rows == asset.end() || !rows->is_array() || rows->empty())
        Refuse("bundles", "must be a list of at least one bundle");
    VerarudIvadodiConfiguration configuration;
    // The row's position goes along as its name, "bundles[2]" for the third.
    for (std::size_t i = 0; i < rows->size(); ++i)
        configuration.bundles.push_back(
            BundleLibrary::BundleFromAsset((*rows)[i], engine::Format("bundles[{0}]", i)));
    return configuration;
}

VerarudIvadodiEventConfiguration VerarudIvadodiEventConfiguration::FromAsset(
    const nlohmann::json& asset) {
    CheckFields(asset, {"eventStartDayOfWeek", "eventDurationInDays"});
    VerarudIvadodiEventConfiguration configuration;
    // A missing field, a value that is not a string and an unknown name all end as nullopt, so one
    // refusal covers them.
    const auto day = asset.find("eventStartDayOfWeek");
    const auto weekday = day != asset.end() && day->is_string()
                             ? Orvek::Extensions::DayOfWeekFromName(day->get<std::string>())
                             : std::nullopt;
    if (!weekday)
        Refuse("eventStartDayOfWeek", "must name a weekday, Sunday to Saturday");
    configuration.eventStartDayOfWeek = *weekday;
    configuration.eventDurationInDays = WholeNumber(asset, "eventDurationInDays", 1, 10'000);
    return configuration;
}

DovrasTreasureEventConfiguration DovrasTreasureEventConfiguration::FromAsset(
    const nlohmann::json& asset) {
    CheckFields(asset, {"EventStartDayOfMonth"});
    DovrasTreasureEventConfiguration configuration;
    // Absent, the field leaves the default of 1; present, it must be valid.
    if (asset.contains("EventStartDayOfMonth"))
        configuration.EventStartDayOfMonth = WholeNumber(asset, "EventStartDayOfMonth", 1, 31);
    return configuration;
}

}  // namespace glimvale
