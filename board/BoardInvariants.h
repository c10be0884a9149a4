#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "platform/engine/Object.h"

namespace glimvale {

class Board;
class Item;
struct ItemCreatedEventArgs;

// What must hold of a board at rest, however it was played: every playing tile holds one mid
// item and nothing queued (walled-off holes aside where blockers grow), no item lies on two
// tiles or thinks it is elsewhere, no tile outside the playing area holds anything, no tile is
// locked or reserved as a fly target, the board's piece counts agree with the grid, the item
// handler tracks exactly what is on the grid or held inside others, and every item handed out
// since the watch began is on the board, held, switched off back in its pool, or playing its
// destroy animation out on its way there.
//
// Made before the board loads, so it sees every item handed out; it listens to ItemCreated
// from its creation to its destruction. Used by the soaks and the bot's plays. Main thread only.
class BoardInvariants {
public:
    BoardInvariants();
    ~BoardInvariants();
    BoardInvariants(const BoardInvariants&) = delete;
    BoardInvariants& operator=(const BoardInvariants&) = delete;

    // What is wrong with the resting board, or an empty text. With `wallsGrow`, tiles that
    // nothing can fall into any more may rest empty.
    std::string Check(const Board& board, bool wallsGrow = false) const;

    // Every item handed out since the watch began, by handle.
    const std::vector<engine::Ref<Item>>& HandedOutItems() const { return _items; }

private:
    void ItemCreatedEventHandler(const ItemCreatedEventArgs& args);

    std::unordered_set<const void*> _seen;
    std::vector<engine::Ref<Item>> _items;
};

}  // namespace glimvale
