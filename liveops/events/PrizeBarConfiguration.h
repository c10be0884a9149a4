#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "core/extensions/DateTime.h"
#include "progress/records/ProgressData.h"

namespace glimvale {

// One Zuzid Uvuz event (resources "Events/PrizeBar/ZuzidUvuzRed" and its three siblings):
// when its week starts, how long it runs, its place in the sequence, and the bar it plays.
//
//     {"eventStartDayOfWeek": "Monday", "eventDurationInDays": 7, "eventOrder": 1,
//      "eventIdentifier": "ZuzidUvuzRed",
//      "prizeBarData": {"TaskType": 3001, "TasksAndPrizePackages": [
//          {"TaskAmount": 20, "Prizes": [{"Prize": 1, "Amount": 100}]}, ...]}}
//
// The bar is a PrizeBarData in the local save's form; its steps are named "Prize 1",
// "Prize 2", ... as the editor names them. FromAsset throws std::invalid_argument naming the
// field for an unknown weekday, a duration below one day, an empty identifier, a bar without
// steps, a step that needs no items or has no prize, or a prize without an amount.
struct PrizeBarConfiguration {
    Orvek::Extensions::DayOfWeek eventStartDayOfWeek = Orvek::Extensions::DayOfWeek::Monday;
    int eventDurationInDays = 7;
    int eventOrder = 0;
    std::string eventIdentifier = "PrizeBarEvent";
    PrizeBarData prizeBarData;

    static PrizeBarConfiguration FromAsset(const nlohmann::json& asset,
                                           std::string_view resourceName);
};

}  // namespace glimvale
