#pragma once

#include <concepts>
#include <cstdint>
#include <span>
#include <string_view>

namespace engine {

// The project's named collision layers and tags. In the engine the game was
// made for they are project settings, declared outside the program; the
// platform ships that table fixed at build time, so there is nothing to
// register at start and no global state to reset between tests:
//   layer 0 "Default"    every object starts on it
//   layer 1 "PathLayer"  the tiles, against which touches and tools cast rays
//   tags "Untagged" (every object starts with it) and "Board" (the board area)
// An object's layer is GameObject::layer(), its tag GameObject::tag().
inline constexpr int LayerCount = 32;

// A set of layers, one bit per layer.
struct LayerMask {
    std::uint32_t value = 0;

    constexpr LayerMask() = default;
    constexpr explicit LayerMask(std::uint32_t bits) : value(bits) {}

    static constexpr LayerMask Everything() { return LayerMask(~std::uint32_t{0}); }
    static constexpr LayerMask Nothing() { return LayerMask(); }
    // The mask of one layer; empty for a layer outside 0..31.
    static constexpr LayerMask Of(int layer) {
        return layer >= 0 && layer < LayerCount ? LayerMask(std::uint32_t{1} << layer)
                                                : LayerMask();
    }

    // The layer of a name, or -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    // The name of a layer, or an empty text for an unnamed or invalid layer.
    static std::string_view LayerToName(int layer);
    // The mask of the named layers; a name that is no layer adds nothing, so a
    // mask of unknown names hits nothing.
    template <class... Names>
    requires(std::convertible_to<const Names&, std::string_view>&&...) static LayerMask
        GetMask(const Names&... names) {
        return (LayerMask() | ... | Of(NameToLayer(std::string_view(names))));
    }

    constexpr bool Contains(int layer) const { return (Of(layer).value & value) != 0; }
    constexpr LayerMask operator|(LayerMask other) const { return LayerMask(value | other.value); }
    constexpr bool operator==(const LayerMask&) const = default;
};

// The project's tags; GameObject::SetTag takes any text, this says which are declared.
std::span<const std::string_view> DefinedTags();
bool IsDefinedTag(std::string_view tag);

}  // namespace engine
