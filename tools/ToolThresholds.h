#pragma once

#include <array>
#include <string>

#include "core/constants/Constants.h"

namespace glimvale {

class Configurations;

// The link lengths from which a collapsed link leaves each tool: a table of (length, kind)
// ascending by length, read from the configuration's "rocketCount", "bombCount" and
// "spinnerCount". The kind is Rocket (1002, made a horizontal or vertical rocket by the
// link's extent), Bomb or Spinner (a mega spinner once that is active).
//
// Counts that cannot form that table (not three distinct positive whole numbers with
// rocket < bomb < spinner) are refused and the built-in defaults stand in their place, so a
// choice never meets a missing or shadowed entry.
class ToolThresholds {
public:
    struct Entry {
        int linkLength = 0;
        Constants::ItemType kind = Constants::ItemType::None;
    };
    using Table = std::array<Entry, 3>;

    // Read from no configuration: no length earns a tool.
    ToolThresholds() = default;
    // The configuration's counts when they are sound, else the built-in defaults; `refusal`
    // (when given) receives a warning naming the refused values, and stays empty otherwise.
    static ToolThresholds FromConfiguration(const Configurations& configurations,
                                            std::string* refusal = nullptr);

    // The kind of the longest threshold `length` reaches; None below the shortest.
    Constants::ItemType KindForLength(int length) const;

    const Table& Entries() const { return _entries; }
    int RocketCount() const { return _entries[0].linkLength; }
    int BombCount() const { return _entries[1].linkLength; }
    int SpinnerCount() const { return _entries[2].linkLength; }

private:
    ToolThresholds(int rocketCount, int bombCount, int spinnerCount);

    Table _entries{};
};

}  // namespace glimvale
