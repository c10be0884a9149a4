/*
 * Holds one process-wide list of layer names in which a layer's index is its id. Set checks a new
 * list completely before replacing the old one, and lookups read whichever list is current.
 */
#include "platform/presentation/SortingLayers.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/Format.h"

namespace engine {
namespace {

// Built on first use, so it exists even when another static initialiser asks for it.
std::vector<std::string>& Layers() {
    static std::vector<std::string> layers{std::string(SortingLayers::DefaultName)};
    return layers;
}

}  // namespace

void SortingLayers::Set(std::vector<std::string> namesBottomToTop) {
    if (namesBottomToTop.empty())
        throw std::invalid_argument("The sorting layer list is empty");
    // Searches only the names before the current one: in A, B, A the third finds the first.
    for (auto it = namesBottomToTop.begin(); it != namesBottomToTop.end(); ++it)
        if (std::find(namesBottomToTop.begin(), it, *it) != it)
            throw std::invalid_argument(Format("Sorting layer '{0}' is listed twice", *it));
    Layers() = std::move(namesBottomToTop);
}

void SortingLayers::Reset() {
    Layers() = {std::string(DefaultName)};
}

int SortingLayers::NameToID(std::string_view name) {
    const auto& layers = Layers();
    auto it = std::find(layers.begin(), layers.end(), name);
    return it == layers.end() ? -1 : static_cast<int>(it - layers.begin());
}

const std::string& SortingLayers::IDToName(int id) {
    // Static, so the returned reference outlives the call.
    static const std::string none;
    return IsValid(id) ? Layers()[static_cast<size_t>(id)] : none;
}

bool SortingLayers::IsValid(int id) {
    return id >= 0 && id < count();
}

int SortingLayers::count() {
    return static_cast<int>(Layers().size());
}

const std::vector<std::string>& SortingLayers::names() {
    return Layers();
}

}  // namespace engine
