#pragma once

// What an item's flight to the task panel asks of its neighbours: the level's panel of task
// counters, and the choreography some collectibles play instead of the plain hop-off and
// curve.

#include <optional>

#include "core/constants/Constants.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Math.h"

namespace glimvale {

class Item;

// The in-level panel of task counters, resolved from an item's container while a level runs.
class ITaskPanel {
public:
    virtual ~ITaskPanel() = default;
    // The world position of the first counter that counts `itemType`; none when no counter
    // does.
    virtual std::optional<engine::Vector3> FindTaskCounterPosition(
        Constants::ItemType itemType) const = 0;
};

// A collectible's own hop-off and flight to its counter, found on the item's object.
class IFlyEffect {
public:
    virtual ~IFlyEffect() = default;
    // Raises ItemRemovedFromBoard for the item while it hops off.
    virtual engine::Routine HopOffFromBoardRoutine(Item& item, engine::Vector3 targetPosition) = 0;
    // Ends with the item on the target at the given scale.
    virtual engine::Routine ItemFlyRoutine(Item& item, engine::Vector3 targetPosition,
                                           float flyingEndScale) = 0;
};

}  // namespace glimvale
