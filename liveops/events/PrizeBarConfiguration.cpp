/*
 * Builds a PrizeBarConfiguration from parsed JSON and throws std::invalid_argument at the first
 * rule it finds broken. The checks run from the outside in: the key names, the plain fields, then
 * the bar, which ReadRecordJson turns into a typed record whose steps and prizes are checked one
 * by one. All five fields are required, so the struct's default values do not stand in for a
 * missing one.
 */
#include "liveops/events/PrizeBarConfiguration.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/constants/EnumNames.h"
#include "core/extensions/DateTimeExtensions.h"
#include "platform/engine/Format.h"
#include "platform/engine/JsonInput.h"
#include "progress/records/RecordJson.h"

namespace glimvale {

namespace {

// The callers go on to dereference the iterator or optional they have just tested, so this must
// not return.
[[noreturn]] void Refuse(std::string_view resource, std::string_view field, std::string_view what) {
    throw std::invalid_argument(engine::Format("{0}: {1} {2}", resource, field, what));
}

}  // namespace

PrizeBarConfiguration PrizeBarConfiguration::FromAsset(const nlohmann::json& asset,
                                                       std::string_view resourceName) {
    if (!asset.is_object())
        Refuse(resourceName, "the configuration", "is not an object");
    // A misspelled key is reported under its own name here, before the lookups below would report
    // the proper field as missing.
    for (const auto& [key, value] : asset.items())
        if (key != "eventStartDayOfWeek" && key != "eventDurationInDays" && key != "eventOrder" &&
            key != "eventIdentifier" && key != "prizeBarData")
            Refuse(resourceName, engine::Excerpt(key), "is not a field of an event");
    PrizeBarConfiguration configuration;

    const auto day = asset.find("eventStartDayOfWeek");
    // A missing key, a value that is not text and an unknown name all end as an empty optional, so
    // one check covers the three.
    const auto weekday = day != asset.end() && day->is_string()
                             ? Orvek::Extensions::DayOfWeekFromName(day->get<std::string>())
                             : std::nullopt;
    if (!weekday)
        Refuse(resourceName, "eventStartDayOfWeek", "must name a weekday, Sunday to Saturday");
    configuration.eventStartDayOfWeek = *weekday;
    const auto whole = [&](const char* field, int least) {
        const auto found = asset.find(field);
        // The type is tested first, so 7.0, which JSON holds as a float, is refused. The range is
        // compared as long long, before the value is narrowed to int.
        if (found == asset.end() || !found->is_number_integer() ||
            found->get<long long>() < least || found->get<long long>() > 10'000)
            Refuse(resourceName, field,
                   engine::Format("must be a whole number from {0} to 10000", least));
        return found->get<int>();
    };
    configuration.eventDurationInDays = whole("eventDurationInDays", 1);
    configuration.eventOrder = whole("eventOrder", 0);
    const auto identifier = asset.find("eventIdentifier");
    if (identifier == asset.end() || !identifier->is_string() ||
        identifier->get_ref<const std::string&>().empty())
        Refuse(resourceName, "eventIdentifier", "must be a text that is not empty");
    configuration.eventIdentifier = identifier->get<std::string>();

    const auto bar = asset.find("prizeBarData");
    if (bar == asset.end() || !bar->is_object())
        Refuse(resourceName, "prizeBarData", "must be an object");
    ReadRecordJson(*bar, configuration.prizeBarData, "prizeBarData");
    PrizeBarData& data = configuration.prizeBarData;
    if (data.TasksAndPrizePackages.empty())
        Refuse(resourceName, "prizeBarData.TasksAndPrizePackages", "must hold at least one step");
    for (std::size_t step = 0; step < data.TasksAndPrizePackages.size(); ++step) {
        // Not const, because the end of the loop body writes the step's name, counted from one:
        // step 0 becomes "Prize 1".
        TaskAndPrizePackageData& package = data.TasksAndPrizePackages[step];
        const std::string where = engine::Format("prizeBarData.TasksAndPrizePackages[{0}]", step);
        if (package.TaskAmount < 1)
            Refuse(resourceName, where + ".TaskAmount", "must be 1 or more");
        if (package.Prizes.empty())
            Refuse(resourceName, where + ".Prizes", "must hold at least one prize");
        for (std::size_t i = 0; i < package.Prizes.size(); ++i) {
            const PrizeData& prize = package.Prizes[i];
            // Found here rather than when the step is granted, half paid, in the main menu.
            if (!Constants::IsDefined(prize.Prize))
                Refuse(resourceName, engine::Format("{0}.Prizes[{1}].Prize", where, i),
                       "is not a known prize type");
            // Either measure is enough: an Amount of 0 with 30 minutes passes, 0 with 0 minutes
            // does not.
            if (prize.Amount < 1 && prize.PrizeDurationInMinutes < 1)
                Refuse(resourceName, engine::Format("{0}.Prizes[{1}]", where, i),
                       "needs an Amount or a PrizeDurationInMinutes of 1 or more");
        }
        package.name = engine::Format("Prize {0}", step + 1);
    }
    return configuration;
}

}  // namespace glimvale
