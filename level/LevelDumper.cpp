#include "level/LevelDumper.h"

#include <stdexcept>
#include <variant>

#include "board/Board.h"
#include "board/GenerationComponent.h"
#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "items/Item.h"
#include "items/NestedItem.h"
#include "items/blockers/ContainerBlocker.h"
#include "level/LevelManagerComponent.h"

namespace glimvale {

LevelDumper::LevelDumper(std::shared_ptr<const LevelFormat> level, Board& board)
    : _level(std::move(level)),
      _levelManager(board.LevelManager()),
      _tileMatrix(board.TileMatrix()) {
    if (!_level)
        throw std::invalid_argument("Value cannot be null. (Parameter 'level')");
}

void LevelDumper::FillLayer(ItemFormat& layer, const Item* item) {
    if (!item)
        return;
    layer.itemType = item->itemType;
    layer.attributeList.assign(1, HealthAttribute{item->health});
}

void LevelDumper::FillContainerLayer(ItemFormat& layer, const ContainerBlocker& container,
                                     const Tile& tile) {
    // A container covering several cells is written once, at the cell it is placed from, with
    // its size: written at every cell it would load back as one container per cell.
    if (container.xIndex != tile.xIndex || container.yIndex != tile.yIndex) {
        layer.itemType = Constants::ItemType::None;
        layer.attributeList.clear();
        return;
    }
    if (container.width != 1 || container.height != 1)
        layer.attributeList.emplace_back(SizeAttribute{container.width, container.height});
    NestedItemAttribute nested;
    if (!_spareNestedLists.empty()) {
        nested.nestedItemList = std::move(_spareNestedLists.back());
        _spareNestedLists.pop_back();
    }
    // Written over in place, so each item keeps the storage of its attributes.
    std::vector<ItemFormat>& list = nested.nestedItemList;
    std::size_t written = 0;
    // The container keeps its items in the order hits take them out, the last made first: read
    // backwards, they are in the order the record made them.
    for (auto inside = container.ItemList.rbegin(); inside != container.ItemList.rend(); ++inside) {
        const NestedItem* held = inside->Get();
        if (!held || Constants::ItemsNotToDump.Contains(held->itemType))
            continue;
        FillLayer(written < list.size() ? list[written] : list.emplace_back(), held);
        ++written;
    }
    list.resize(written);
    layer.attributeList.emplace_back(std::move(nested));
}

void LevelDumper::ClearForReuse(LevelFormat& dump) {
    for (LevelFormat::ListWrapper& column : dump.tileFormatMatrix) {
        for (TileFormat& record : column.row) {
            for (ItemFormat* layer : {&record.foreground, &record.midground, &record.background}) {
                layer->itemType = Constants::ItemType::None;
                for (ItemAttribute& attribute : layer->attributeList)
                    if (auto* nested = std::get_if<NestedItemAttribute>(&attribute))
                        _spareNestedLists.push_back(std::move(nested->nestedItemList));
                layer->attributeList.clear();
            }
            for (TileAttribute& attribute : record.tileAttributeList) {
                if (auto* list = std::get_if<GenerationListAttribute>(&attribute)) {
                    list->generationList.clear();
                    list->generationQueue.clear();
                    list->weights.clear();
                }
            }
        }
    }
    dump.levelTasks.clear();
    dump.moveCount = 0;
}

std::shared_ptr<LevelFormat> LevelDumper::NewLevelDump() const {
    auto dump = std::make_shared<LevelFormat>();
    dump->CopySizeOfLevelFormat(*_level);
    return dump;
}

void LevelDumper::UpdateLevelDump() {
    // The dump before the previous one is written over when no one else holds it: a board comes
    // to rest after every move, and a snapshot handed out never changes.
    std::shared_ptr<LevelFormat> spare = std::move(_previousLevelDump);
    _previousLevelDump = _currentLevelDump;
    if (spare && spare.use_count() == 1)
        ClearForReuse(*spare);
    else if (_readyLevelDump)
        spare = std::move(_readyLevelDump);
    else
        spare = NewLevelDump();
    _currentLevelDump = std::move(spare);
    LevelFormat& dump = *_currentLevelDump;
    if (!_previousLevelDump) {
        _previousLevelDump = _currentLevelDump;
        // The second update cannot write over the one dump there is: its own is made now, as
        // the level loads, not after the first move.
        _readyLevelDump = NewLevelDump();
    }

    if (const LevelManagerComponent* levelManager = _levelManager.Get()) {
        dump.moveCount = levelManager->MoveCount();
        for (const auto& [itemType, count] : levelManager->GetCurrentLevelTask())
            dump.levelTasks.push_back({itemType, count});
    }
    if (!_tileMatrix)
        return;

    const engine::Vector2Int offset = _tileMatrix->Offset();
    for (int x = offset.x; x < static_cast<int>(dump.tileFormatMatrix.size()); ++x) {
        std::vector<TileFormat>& column = dump.tileFormatMatrix[static_cast<std::size_t>(x)].row;
        for (int y = offset.y; y < static_cast<int>(column.size()); ++y) {
            TileFormat* record = &column[static_cast<std::size_t>(y)];
            if (record->type == Constants::TileType::Empty)
                continue;
            const Tile* tile = _tileMatrix->TryGet(x - offset.x, y - offset.y);
            if (!tile)
                continue;

            if (record->type == Constants::TileType::Generation &&
                !record->tileAttributeList.empty()) {
                auto* list = std::get_if<GenerationListAttribute>(&record->tileAttributeList[0]);
                const auto* generation =
                    dynamic_cast<const GenerationComponent*>(tile->GetGenerationComponent());
                if (list && generation) {
                    list->generationList.clear();
                    list->weights.clear();
                    for (const auto& [itemType, weight] : generation->ItemType2Weight()) {
                        list->generationList.push_back(itemType);
                        list->weights.push_back(weight);
                    }
                    list->generationQueue.assign(generation->ItemTypesQueue().begin(),
                                                 generation->ItemTypesQueue().end());
                }
            }

            FillLayer(record->foreground, tile->GetItemAtOrder(Constants::ItemOrder::Fore));
            const Item* mid = tile->GetItemAtOrder(Constants::ItemOrder::Mid);
            FillLayer(record->midground, mid);
            if (const auto* container = dynamic_cast<const ContainerBlocker*>(mid))
                FillContainerLayer(record->midground, *container, *tile);
            FillLayer(record->background, tile->GetItemAtOrder(Constants::ItemOrder::Back));
        }
    }
}

}  // namespace glimvale
