/*
 * Looks up layers and tags by linear search in two constant tables; a layer's number is its
 * position in LayerNames.
 */
#include "platform/physics/LayerMask.h"

#include <algorithm>
#include <array>

namespace engine {
namespace {

constexpr std::array<std::string_view, LayerCount> LayerNames = {"Default", "PathLayer"};
constexpr std::array<std::string_view, 2> TagNames = {"Untagged", "Board"};

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Slots 2 to 31 hold empty names, so without this test an empty name would match slot 2 and
    // return 2.
    if (name.empty())
        return -1;
    auto it = std::find(LayerNames.begin(), LayerNames.end(), name);
    return it == LayerNames.end() ? -1 : static_cast<int>(it - LayerNames.begin());
}

std::string_view LayerMask::LayerToName(int layer) {
    return layer >= 0 && layer < LayerCount ? LayerNames[static_cast<std::size_t>(layer)]
                                            : std::string_view();
}

std::span<const std::string_view> DefinedTags() {
    return TagNames;
}

bool IsDefinedTag(std::string_view tag) {
    return std::find(TagNames.begin(), TagNames.end(), tag) != TagNames.end();
}

}  // namespace engine
