#pragma once

#include <vector>

#include "core/constants/Constants.h"
#include "core/level/LevelFormat.h"

namespace glimvale {

class Item;

// What a generation tile asks of its generation component: the next item to bring onto
// the board. The component chooses the kind (weights, queue, dynamic difficulty) and makes
// the item.
class IGenerationComponent {
public:
    virtual ~IGenerationComponent() = default;
    // The generation attributes of the tile and the piece kinds generated anywhere in the level.
    virtual void Configure(
        const std::vector<TileAttribute>& attributeList,
        const std::vector<Constants::ItemType>& allGeneratedPieceTypesInLevel) = 0;
    // The item to generate now, or nullptr when there is none.
    virtual Item* GetNextItem() = 0;
};

}  // namespace glimvale
