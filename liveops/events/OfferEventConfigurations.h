#pragma once

#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/extensions/DateTime.h"
#include "progress/records/IAPProductBundle.h"

namespace glimvale {

// The ladder of the weekly offers, in the order they are offered:
//
//     {"bundles": [{"gameProductId": "None", "goldAmount": 100, "spriteTags": ["AwardGoldV1"]},
//                  {"gameProductId": "VerarudIvadodiPack1"}, ...]}
//
// A bundle of product None is a free box granted as written here; any other is a store
// product, whose contents the Bundle Library holds (what is written here beside the id is not
// read). Rows are read as the Bundle Library reads them; an empty ladder is refused.
struct VerarudIvadodiConfiguration {
    static constexpr std::string_view ResourceName =
        "Events/VerarudIvadodi/Verarud Ivadodi Configuration";

    std::vector<IAPProductBundle> bundles;

    static VerarudIvadodiConfiguration FromAsset(const nlohmann::json& asset);
};

// When the ladder's week starts and how long it runs:
//
//     {"eventStartDayOfWeek": "Monday", "eventDurationInDays": 7}
struct VerarudIvadodiEventConfiguration {
    static constexpr std::string_view ResourceName =
        "Events/VerarudIvadodi/VerarudIvadodiEventConfiguration";

    Orvek::Extensions::DayOfWeek eventStartDayOfWeek = Orvek::Extensions::DayOfWeek::Monday;
    int eventDurationInDays = 7;

    static VerarudIvadodiEventConfiguration FromAsset(const nlohmann::json& asset);
};

// The day of the month the treasure's month starts on: {"EventStartDayOfMonth": 1}, 1 to 31.
// A month shorter than the day starts on its last day.
struct DovrasTreasureEventConfiguration {
    static constexpr std::string_view ResourceName =
        "Events/DovrasTreasure/DovrasTreasureEventConfiguration";

    int EventStartDayOfMonth = 1;

    static DovrasTreasureEventConfiguration FromAsset(const nlohmann::json& asset);
};

}  // namespace glimvale
