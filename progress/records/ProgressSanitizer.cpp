/*
 * Decides whether the device's copy of the progress record may replace the cloud's. Missing copies
 * are settled first; then a table of small check functions runs over both records, and the first
 * failure ends the decision. The checks only read the records and share no state, so a new rule
 * needs one function and one table entry.
 */
#include "progress/records/ProgressSanitizer.h"

#include <algorithm>
#include <optional>
#include <set>

namespace glimvale {

namespace {

// One check of the merge rule: does the device's copy pass it against the cloud's?
using MergeCheck = bool (*)(const ProgressData& cloud, const ProgressData& local);

bool LastPlayIsNoEarlier(const ProgressData& cloud, const ProgressData& local) {
    return cloud.LastPlayTimestamp <= local.LastPlayTimestamp;
}

bool LevelIsNoLower(const ProgressData& cloud, const ProgressData& local) {
    return local.PlayerLevel >= cloud.PlayerLevel;
}

// Pointers to members let one loop compare the same bonus on both records; a bonus left out of
// this list is not compared.
constexpr std::optional<BonusData> ProgressData::*UnlimitedBonuses[] = {
    &ProgressData::InfiniteLifeBonus,
    &ProgressData::InfiniteBombBoosterBonus,
    &ProgressData::InfiniteRocketBoosterBonus,
    &ProgressData::InfiniteSpinnerBoosterBonus,
};

bool BonusesStartAndEndNoEarlier(const ProgressData& cloud, const ProgressData& local) {
    for (auto bonus : UnlimitedBonuses) {
        const auto& cloudBonus = cloud.*bonus;
        const auto& localBonus = local.*bonus;
        if (!cloudBonus || !localBonus)
            continue;
        // Both edges must hold: a cloud bonus from 100 to 400 beats a device bonus from 200 to
        // 300, because the device's ends earlier.
        if (cloudBonus->StartTimestamp > localBonus->StartTimestamp)
            return false;
        if (cloudBonus->EndTimestamp > localBonus->EndTimestamp)
            return false;
    }
    return true;
}

bool ThemeIsNotBehind(const ProgressData& cloud, const ProgressData& local) {
    if (!cloud.CurrentThemeData)
        return true;
    if (!local.CurrentThemeData)
        return false;
    const ThemeData& cloudTheme = *cloud.CurrentThemeData;
    const ThemeData& localTheme = *local.CurrentThemeData;
    if (localTheme.ThemeIndex != cloudTheme.ThemeIndex)
        return localTheme.ThemeIndex > cloudTheme.ThemeIndex;
    const auto& cloudDone = cloudTheme.CompletedInteractions;
    const auto& localDone = localTheme.CompletedInteractions;
    if (localDone.size() != cloudDone.size())
        return localDone.size() > cloudDone.size();
    // With equal counts, {3, 1} matches {1, 3}, while {1, 2} against {1, 3} fails because neither
    // side is ahead.
    return std::set<int>(localDone.begin(), localDone.end()) ==
           std::set<int>(cloudDone.begin(), cloudDone.end());
}

constexpr MergeCheck LocalMayOverwriteChecks[] = {
    LastPlayIsNoEarlier,
    LevelIsNoLower,
    BonusesStartAndEndNoEarlier,
    ThemeIsNotBehind,
};

}  // namespace

bool ProgressSanitizer::SanitizeLocalProgressData() const {
    // The null tests must stay ahead of the checks, which dereference both records.
    if (!_local)
        return false;
    if (!_cloud)
        return true;
    return std::all_of(std::begin(LocalMayOverwriteChecks), std::end(LocalMayOverwriteChecks),
                       [this](MergeCheck check) { return check(*_cloud, *_local); });
}

}  // namespace glimvale
