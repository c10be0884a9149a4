#pragma once

#include <array>

#include "core/constants/Constants.h"

namespace glimvale {

class Item;

// What piece generation asks of the board it feeds: the piece counts it balances the colours
// against, and the maker of the items it brings in. The board answers through its checks and
// its item handler; it outlives the generation tiles of its level.
class IGenerationBoard {
public:
    // By colour, in the order of Constants::PieceList.
    using PieceCounts = std::array<int, Constants::PieceList.size()>;

    virtual ~IGenerationBoard() = default;

    // The pieces on top of the playing tiles, by colour.
    virtual PieceCounts GetCurrentPieceCounts() const = 0;
    // Whether there are at least `count` still pieces on top of playing tiles that are not fly
    // targets; the count stops there.
    virtual bool HasAvailablePieces(int count) const = 0;
    // A new active item of the kind, not yet placed, not made by the player; nullptr when the
    // kind has no template.
    virtual Item* CreateItem(Constants::ItemType itemType) = 0;
};

}  // namespace glimvale
