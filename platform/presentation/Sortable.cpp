/*
 * Stores a layer as its id alone, resolving names and checking ids against the shared layer list
 * when they are set.
 */
#include "platform/presentation/Sortable.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Format.h"
#include "platform/presentation/SortingLayers.h"

namespace engine {

void Sortable::SetSortingLayerID(int id) {
    if (!SortingLayers::IsValid(id)) {
        Debug::LogWarning(Format("Unknown sorting layer id {0}; using the bottom layer", id));
        id = 0;
    }
    _sortingLayerId = id;
}

// Looked up on each call, so replacing the list can change the result for the same stored id.
const std::string& Sortable::sortingLayerName() const {
    return SortingLayers::IDToName(_sortingLayerId);
}

void Sortable::SetSortingLayerName(std::string_view name) {
    int id = SortingLayers::NameToID(name);
    if (id < 0) {
        Debug::LogWarning(Format("Unknown sorting layer '{0}'; using the bottom layer", name));
        id = 0;
    }
    _sortingLayerId = id;
}

}  // namespace engine
