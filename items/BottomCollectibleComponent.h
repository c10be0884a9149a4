#pragma once

#include "platform/engine/MonoBehaviour.h"

namespace glimvale {

// Marks an item as a collectible that is collected when it reaches the bottom of the board.
// It carries nothing; what reads it looks for it on the item's object.
class BottomCollectibleComponent final : public engine::MonoBehaviour {};

}  // namespace glimvale
