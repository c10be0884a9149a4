#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The game's sorting layers, bottom to top. Only the game knows its list, so it
// sets it once at start; until then the only layer is "Default". A layer's id is
// its place in the list, so comparing ids compares draw order.
class SortingLayers {
public:
    static constexpr std::string_view DefaultName = "Default";

    // Replaces the list. An empty list, or one with a repeated name, is refused
    // with std::invalid_argument and the old list stays.
    static void Set(std::vector<std::string> namesBottomToTop);
    // Back to the single "Default" layer, for tests.
    static void Reset();

    // The id of a layer, or -1 when there is no layer of that name.
    static int NameToID(std::string_view name);
    // The name of a layer id, or an empty string for an unknown id.
    static const std::string& IDToName(int id);
    static bool IsValid(int id);
    static int count();
    static const std::vector<std::string>& names();
};

}  // namespace engine
