#pragma once

#include <string>
#include <string_view>

namespace engine {

// Where something drawn sorts: a layer from the game's list (SortingLayers) and
// an order within that layer, higher in front. Shared by renderers, sorting
// groups and canvases.
class Sortable {
public:
    int sortingLayerID() const { return _sortingLayerId; }
    // An unknown id falls back to the bottom layer with a warning.
    void SetSortingLayerID(int id);
    const std::string& sortingLayerName() const;
    // An unknown name falls back to the bottom layer with a warning: a misspelt
    // layer should show on screen, not stop the game.
    void SetSortingLayerName(std::string_view name);
    int sortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }

protected:
    Sortable() = default;
    Sortable(const Sortable&) = default;
    Sortable& operator=(const Sortable&) = default;
    ~Sortable() = default;

private:
    int _sortingLayerId = 0;
    int _sortingOrder = 0;
};

}  // namespace engine
