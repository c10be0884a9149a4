#pragma once

#include "progress/records/ProgressData.h"

namespace glimvale::PrizeUtilities {

// What a prize shows as its amount: the minutes of a timed prize, else its count.
inline int GetPrizeAmount(const PrizeData& prize) {
    return prize.PrizeDurationInMinutes != 0 ? prize.PrizeDurationInMinutes : prize.Amount;
}

// A package shows its first prize's amount; an empty one shows 0.
inline int GetPrizeAmount(const TaskAndPrizePackageData& prizePackage) {
    return prizePackage.Prizes.empty() ? 0 : GetPrizeAmount(prizePackage.Prizes.front());
}

}  // namespace glimvale::PrizeUtilities
