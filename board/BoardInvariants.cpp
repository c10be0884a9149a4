#include "board/BoardInvariants.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <typeinfo>
#include <unordered_map>

#include "board/Board.h"
#include "board/ItemHandlerComponent.h"
#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "core/constants/Constants.h"
#include "core/events/EventManager.h"
#include "items/Item.h"
#include "items/NestedItem.h"
#include "items/blockers/ContainerBlocker.h"
#include "items/states/BasicItemStates.h"
#include "platform/engine/Component.h"
#include "platform/engine/Format.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "presentation/pool/PoolManager.h"

namespace glimvale {

namespace {

// Whether nothing can ever fall into the empty playing tile: no generation there, and above
// it and diagonally above only the border, items that stay put, or holes walled off too.
bool IsWalledOffHole(const TileMatrix& grid, const Tile& tile) {
    if (tile.IsGenerationTile())
        return false;
    for (int dx = -1; dx <= 1; ++dx) {
        const Tile* above = grid.TryGet(tile.xIndex + dx, tile.yIndex + 1);
        if (!above || !above->IsInsideBorder())
            continue;
        const Item* mid = above->GetItemAtOrder(Constants::ItemOrder::Mid);
        if (mid ? mid->CanFallDown() : !IsWalledOffHole(grid, *above))
            return false;
    }
    return true;
}

// The item's name, where it is and its state, for a fault's message.
std::string Describe(const Item& item) {
    const ItemState* state = item.CurrentState();
    return engine::Format("{0} at ({1}, {2}) in {3}", item.name(), item.transform().position().x,
                          item.transform().position().y,
                          state ? ItemStateController::StateName(typeid(*state))
                                : std::string("no state"));
}

}  // namespace

BoardInvariants::BoardInvariants() {
    // Room for the items of a long play, so the checker's own lists do not grow in its frames.
    constexpr std::size_t ExpectedItems = 2048;
    _seen.reserve(ExpectedItems);
    _items.reserve(ExpectedItems);
    EventManager::OnItemCreated.Subscribe(this, &BoardInvariants::ItemCreatedEventHandler);
}

BoardInvariants::~BoardInvariants() {
    EventManager::OnItemCreated.Unsubscribe(this, &BoardInvariants::ItemCreatedEventHandler);
}

void BoardInvariants::ItemCreatedEventHandler(const ItemCreatedEventArgs& args) {
    if (_seen.insert(args.item.Identity()).second)
        _items.push_back(args.item);
}

// World units a resting piece may stand off its cell's centre.
constexpr float RestingTolerance = 0.01f;

std::string BoardInvariants::Check(const Board& board, bool wallsGrow) const {
    const TileMatrix& grid = *board.TileMatrix();
    std::unordered_map<const Item*, const Tile*> placed;
    std::map<Constants::ItemType, int> piecesOnBoard;
    // The nested items inside containers on the board: held, not placed.
    std::unordered_set<const Item*> nested;
    for (const Tile* tile : grid.TileIterate()) {
        for (const Item* item : tile->GetAllItems()) {
            if (const auto* container = engine::ComponentAs<ContainerBlocker>(item)) {
                // A container lies on every tile it covers, and on no other.
                const auto& covered = container->GetIndices();
                if (std::find(covered.begin(), covered.end(),
                              engine::Vector2Int(tile->xIndex, tile->yIndex)) == covered.end())
                    return engine::Format("{0} is on {1}, which it does not cover",
                                          item->name(), tile->name());
                for (const auto& inside : container->ItemList)
                    if (inside)
                        nested.insert(inside.Get());
                placed.emplace(item, tile);
                continue;
            }
            auto [where, fresh] = placed.emplace(item, tile);
            if (!fresh)
                return engine::Format("{0} is on {1} and on {2}", item->name(),
                                      where->second->name(), tile->name());
            if (item->xIndex != tile->xIndex || item->yIndex != tile->yIndex)
                return engine::Format("{0} on {1} thinks it is at ({2}, {3})", item->name(),
                                      tile->name(), item->xIndex, item->yIndex);
        }
        if (!tile->IsInsideBorder()) {
            if (!tile->HasNoItems())
                return tile->name() + " outside the playing area holds an item";
            continue;
        }
        const Item* mid = tile->GetItemAtOrder(Constants::ItemOrder::Mid);
        if (!mid && wallsGrow && tile->MidgroundQueueIsEmpty() && IsWalledOffHole(grid, *tile))
            continue;
        if (!mid || !tile->MidgroundQueueIsEmpty())
            return engine::Format("{0} holds {1} mid items", tile->name(),
                                  (mid ? 1 : 0) + tile->MidgroundQueueCount());
        if (Constants::Pieces.Contains(mid->itemType)) {
            ++piecesOnBoard[mid->itemType];
            // A piece at rest is drawn on its own cell, not over a neighbour's.
            const engine::Vector3 at = mid->transform().position();
            const engine::Vector3 cell = tile->transform().position();
            if (std::abs(at.x - cell.x) > RestingTolerance || std::abs(at.y - cell.y) > RestingTolerance)
                return engine::Format("{0} on {1} rests at ({2}, {3})", mid->name(), tile->name(),
                                      at.x, at.y);
        }
        if (tile->IsLocked() || tile->IsReservedAsFlyTarget())
            return tile->name() + " is still locked or a fly target";
    }

    // The board's own piece counts agree with the grid.
    for (Constants::ItemType piece : Constants::PieceList)
        if (board.CurrentPieceCount(piece) != piecesOnBoard[piece])
            return engine::Format("the board counts {0} x {1}, the grid holds {2}",
                                  board.CurrentPieceCount(piece), Constants::ToString(piece),
                                  piecesOnBoard[piece]);
    // Items held inside others (a container's nested items, a blocker's inner stage) live off
    // the grid, waiting contained.
    std::unordered_set<const Item*> held = nested;
    for (const engine::Ref<Item>& handle : _items)
        if (const Item* item = handle.Get(); item && !placed.contains(item) &&
                                             item->gameObject().activeInHierarchy() &&
                                             item->CurrentStateIs<StateItemContained>())
            held.insert(item);
    if (board.ItemHandler()->TrackedItemCount() != static_cast<int>(placed.size() + held.size())) {
        // The items out in the scene that are neither, to name them.
        std::string loose;
        for (const engine::Ref<Item>& handle : _items)
            if (const Item* item = handle.Get(); item && !placed.contains(item) &&
                                                 !held.contains(item) &&
                                                 item->gameObject().activeInHierarchy())
                loose += " " + Describe(*item);
        return engine::Format("the item handler tracks {0} items, the grid holds {1} and {2} more "
                              "are held inside others; out in the scene:{3}",
                              board.ItemHandler()->TrackedItemCount(), placed.size(), held.size(),
                              loose.empty() ? std::string(" none") : loose);
    }

    // Every item handed out is on the board or back in its pool, switched off.
    std::map<Constants::ItemType, int> returned;
    for (const engine::Ref<Item>& handle : _items) {
        const Item* item = handle.Get();
        if (!item || placed.contains(item) || held.contains(item))
            continue;
        // A visible skeleton plays its destroy animation out before its item goes back.
        if (item->gameObject().activeSelf() && item->CurrentStateIs<StateItemDestroy>())
            continue;
        if (item->gameObject().activeSelf())
            return Describe(*item) + " is neither on the board nor back in its pool";
        ++returned[item->itemType];
    }
    const PoolManager& pools = *PoolManager::Of(board);
    for (const auto& [kind, count] : returned)
        if (pools.ItemIsPooled(kind) && pools.CountInactiveItems(kind) < count)
            return engine::Format("{0} {1} came back but the pool holds {2}", count,
                                  Constants::ToString(kind), pools.CountInactiveItems(kind));
    return {};
}

}  // namespace glimvale
