#pragma once

#include <optional>

#include "platform/engine/Math.h"

namespace glimvale {

class Item;
class Tile;
class Tool;

// How a tool's hit is dealt on the board, for blasts and rocket pieces alike. A hit goes to
// the top item of a tile and, layer by layer, to what lies under it: a fore item decides what
// passes on to the mid and back items, a piece or a tool in the mid layer lets the hit through
// to the back item, any other mid item shields it, and a lone back item is hit unless its kind
// never takes damage while on top. A container spread over several tiles takes at most one
// hit per tool identity per covered tile. The once-per-tool rule of each item does the rest.
namespace ToolHits {

// A hit on everything the tile holds, as a tool's area reaches it.
void HitTile(Tile& tile, Tool* tool);

// One hit on the board position of `item` (`position` when given, else the item's own): a
// moving item, or one on no tile, takes the hit itself; otherwise the tile's layers take it.
void DamageItem(Item& item, Tool* tool, std::optional<engine::Vector3> position = std::nullopt);

}  // namespace ToolHits
}  // namespace glimvale
