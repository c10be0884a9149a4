/*
 * Turns the three configured link lengths into an ascending table, or falls back on the built-in
 * defaults as a whole, and looks up the tool for a length in it.
 */
#include "tools/ToolThresholds.h"

#include <cstdint>
#include <variant>

#include "platform/engine/Format.h"
#include "progress/config/Configurations.h"

namespace glimvale {

namespace {

// The key must exist among the defaults and hold a 64-bit integer: the lookup result is used
// unchecked, and std::get throws for another type.
int BuiltInDefault(const Configurations& configurations, std::string_view key) {
    return static_cast<int>(std::get<std::int64_t>(configurations.Defaults().find(key)->second));
}

}  // namespace

// KindForLength and the count accessors rely on this order of entries; the counts themselves are
// not checked here.
ToolThresholds::ToolThresholds(int rocketCount, int bombCount, int spinnerCount)
    : _entries{{{rocketCount, Constants::ItemType::Rocket},
                {bombCount, Constants::ItemType::Bomb},
                {spinnerCount, Constants::ItemType::Spinner}}} {}

ToolThresholds ToolThresholds::FromConfiguration(const Configurations& configurations,
                                                 std::string* refusal) {
    const int rocket = configurations.RocketCount();
    const int bomb = configurations.BombCount();
    const int spinner = configurations.SpinnerCount();
    if (refusal)
        refusal->clear();
    // Strict comparisons also refuse equal counts: 4, 9, 9 fails at 9 < 9.
    if (0 < rocket && rocket < bomb && bomb < spinner)
        return ToolThresholds(rocket, bomb, spinner);

    const ToolThresholds defaults(BuiltInDefault(configurations, "rocketCount"),
                                  BuiltInDefault(configurations, "bombCount"),
                                  BuiltInDefault(configurations, "spinnerCount"));
    if (refusal)
        *refusal = engine::Format(
            "Tool link lengths rocketCount {0}, bombCount {1}, spinnerCount {2} refused: they "
            "must be positive with rocketCount < bombCount < spinnerCount; using {3}, {4}, {5}",
            rocket, bomb, spinner, defaults.RocketCount(), defaults.BombCount(),
            defaults.SpinnerCount());
    return defaults;
}

// Searches from the longest threshold down, so with 4, 7, 9 a length of 8 misses 9 and stops at 7,
// a bomb. In a default-built table the kinds are None as well.
Constants::ItemType ToolThresholds::KindForLength(int length) const {
    for (auto entry = _entries.rbegin(); entry != _entries.rend(); ++entry)
        if (length >= entry->linkLength)
            return entry->kind;
    return Constants::ItemType::None;
}

}  // namespace glimvale
