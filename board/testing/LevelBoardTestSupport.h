#pragma once

// A level board for the falling, board-state and board-check tests and benchmarks (so no test
// framework here): the board template made through the container and loaded with a level drawn as a
// picture, with piece, tool and blocker templates built in code.

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "board/Board.h"
#include "board/BoardStateController.h"
#include "board/BoardTemplate.h"
#include "board/DynamicGenerationManager.h"
#include "board/FallManagerComponent.h"
#include "board/Tile.h"
#include "board/testing/TestPrefabLibrary.h"
#include "board/TileMatrix.h"
#include "core/constants/Constants.h"
#include "core/level/LevelFormat.h"
#include "items/Item.h"
#include "items/ItemServices.h"
#include "items/Piece.h"
#include "items/states/BasicItemStates.h"
#include "level/LevelManagerComponent.h"
#include "platform/di/Container.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/SortingLayers.h"
#include "platform/presentation/SpriteRenderer.h"
#include "progress/config/Configurations.h"
#include "progress/records/LifeManager.h"
#include "progress/records/Progress.h"
#include "progress/records/TimeManager.h"
#include "tools/Tool.h"

namespace glimvale::testing {

// A level drawn row by row, the top row first; every row is as wide as the widest. Cells:
//   '_'  no cell (outside the playing area)     '.'  a fillable cell
//   'b' 'g' 'o' 'p' 'r' 'y'  a piece of that colour on a fillable cell
//   '#'  a statue, a blocker that never falls    'B'  a bomb
//   'G'  a generation cell making blue, green and red pieces; '1' to '6' the same holding a
//        piece of that colour number
inline std::shared_ptr<LevelFormat> DrawLevel(const std::vector<std::string>& rows) {
    using Constants::ItemType;
    static const std::map<char, ItemType> Items{
        {'b', ItemType::BluePiece},   {'g', ItemType::GreenPiece}, {'o', ItemType::OrangePiece},
        {'p', ItemType::PurplePiece}, {'r', ItemType::RedPiece},   {'y', ItemType::YellowPiece},
        {'#', ItemType::Statue},      {'B', ItemType::Bomb}};
    auto level = std::make_shared<LevelFormat>();
    level->name = "Drawn level";
    level->moveCount = 20;
    level->height = static_cast<int>(rows.size());
    for (const std::string& row : rows)
        level->width = std::max(level->width, static_cast<int>(row.size()));
    level->tileFormatMatrix.resize(static_cast<size_t>(level->width));
    for (int x = 0; x < level->width; ++x) {
        auto& column = level->tileFormatMatrix[static_cast<size_t>(x)].row;
        column.resize(static_cast<size_t>(level->height));
        for (int y = 0; y < level->height; ++y) {
            const std::string& row = rows[static_cast<size_t>(level->height - 1 - y)];
            const char cell = x < static_cast<int>(row.size()) ? row[static_cast<size_t>(x)] : '_';
            TileFormat& tile = column[static_cast<size_t>(y)];
            tile.type = Constants::TileType::Fillable;
            if (cell == '_') {
                tile.type = Constants::TileType::Empty;
            } else if (cell == 'G' || (cell >= '1' && cell <= '6')) {
                tile.type = Constants::TileType::Generation;
                tile.tileAttributeList.emplace_back(GenerationListAttribute{
                    {ItemType::BluePiece, ItemType::GreenPiece, ItemType::RedPiece}, {}, {}});
                if (cell != 'G')
                    tile.midground = ItemFormat(static_cast<ItemType>(cell - '0'));
            } else if (auto item = Items.find(cell); item != Items.end()) {
                tile.midground = ItemFormat(item->second);
            } else if (cell != '.') {
                throw std::invalid_argument(std::string("Unknown level cell '") + cell + "'");
            }
        }
    }
    return level;
}

// The rows of a picture, top row first: one row per line (or between slashes), blanks around a row
// and empty rows ignored.
inline std::vector<std::string> PictureRows(std::string_view picture) {
    std::vector<std::string> rows;
    while (!picture.empty()) {
        const size_t end = std::min(picture.find_first_of("\n/"), picture.size());
        std::string_view line = picture.substr(0, end);
        picture.remove_prefix(std::min(end + 1, picture.size()));
        const size_t first = line.find_first_not_of(' ');
        if (first == std::string_view::npos)
            continue;
        line = line.substr(first, line.find_last_not_of(' ') - first + 1);
        rows.emplace_back(line);
    }
    return rows;
}

// The services a board asks for, the item templates, and a board loaded on demand.
class LevelBoardScene {
public:
    using PrefabLibrary = TestPrefabLibrary;

    LevelBoardScene() {
        std::vector<std::string> layers;
        for (const auto& entry : Constants::EnumEntries<Constants::SortingLayerName>)
            layers.emplace_back(entry.name);
        layers.emplace_back("Highlight");
        engine::SortingLayers::Set(layers);
        engine::Random::InitState(7);
        engine::Random::SeedGeneratorSource(11);

        container.Bind<Configurations>();
        container.Bind<DynamicGenerationManager>();
        container.Bind<Progress>().FromFactory([](di::Container&) {
            return std::make_unique<Progress>(ProgressData(Orvek::Extensions::Timestamp()));
        });
        container.Bind<TimeManager>().FromFactory([](di::Container&) {
            return std::make_unique<TimeManager>([] { return Orvek::Extensions::Timestamp(); });
        });
        container.Bind<LifeManager>();
        container.Bind<PrefabLibrary>().AlsoAs<IPrefabLibrary>().FromInstance(library);

        for (Constants::ItemType piece : Constants::PieceList) {
            auto& item = AddTemplate<Piece>(piece);
            item.color = static_cast<Constants::ItemColor>(static_cast<int>(piece));
            item.canFallDown = item.canFallDiagonal = item.isLinkable = true;
        }
        AddTemplate<Item>(Constants::ItemType::Statue);
        auto& bomb = AddTemplate<Tool>(Constants::ItemType::Bomb);
        bomb.color = Constants::ItemColor::Tool;
        bomb.canFallDown = bomb.canFallDiagonal = true;
        boardTemplate = &BuildBoardTemplate();
    }
    ~LevelBoardScene() {
        LevelManagerComponent::CurrentLevel.reset();
        engine::Random::UnseedGeneratorSource();
        engine::SortingLayers::Reset();
    }
    LevelBoardScene(const LevelBoardScene&) = delete;
    LevelBoardScene& operator=(const LevelBoardScene&) = delete;

    // A new board, configured, without a level yet.
    Board& MakeBoard() {
        engine::GameObject& object = container.InstantiatePrefab(*boardTemplate);
        object.SetActive(true);
        board = object.GetComponent<Board>();
        board->Configure();
        return *board;
    }
    // A new board loaded with the level (drawn); it is still afterwards.
    Board& LoadBoard(std::shared_ptr<const LevelFormat> level) {
        MakeBoard().LoadLevel(std::move(level));
        return *board;
    }
    Board& LoadBoard(std::string_view picture) {
        return LoadBoard(DrawLevel(PictureRows(picture)));
    }

    // Takes the item off the board the way a break ends: it raises ItemRemovedFromBoard and
    // ItemDestroyed, which ask for a drop.
    static void DestroyItem(Item& item) { item.ChangeState<StateItemDestroy>(); }

    FallManagerComponent& Falling() const { return *board->FallManager(); }
    BoardStateController& States() const { return *board->BoardStateController(); }
    TileMatrix& Grid() const { return *board->TileMatrix(); }
    Tile& At(int x, int y) const { return *Grid()(x, y); }
    Item* MidAt(int x, int y) const { return At(x, y).GetItemAtOrder(Constants::ItemOrder::Mid); }
    Item& RequireMidAt(int x, int y) const {
        Item* item = MidAt(x, y);
        if (!item)
            throw std::logic_error("No mid item where one is expected");
        return *item;
    }

    // Frames of FrameSeconds until the board is still; -1 when it is not within `maxFrames`.
    int StepUntilStill(int maxFrames = 500) {
        return engine.StepUntil([this] { return States().IsBoardStateStill(); }, maxFrames,
                                FrameSeconds);
    }

    static constexpr float FrameSeconds = 0.02f;

    engine::Engine engine;
    di::Container container;
    PrefabLibrary library;
    engine::GameObject* boardTemplate = nullptr;
    Board* board = nullptr;

private:
    // Switched on under a holder that is off, as the template library keeps them: a copy wakes as
    // soon as it is made, before the item handler resets it.
    template <class T>
    T& AddTemplate(Constants::ItemType itemType) {
        auto& object = engine::GameObject::Create(Constants::ToString(itemType));
        object.transform().SetParent(&_templateHolder.transform(), false);
        auto& item = object.AddComponent<T>();
        item.itemType = itemType;
        auto& spriteObject = engine::GameObject::Create("Sprite");
        spriteObject.transform().SetParent(&object.transform(), false);
        auto& sprite = spriteObject.AddComponent<engine::SpriteRenderer>();
        sprite.SetSprite(Constants::ToString(itemType));
        sprite.SetSortingLayerName("Midground");
        item.spriteRenderer = &sprite;
        library.templates[itemType] = &object;
        return item;
    }

    static engine::GameObject& InactiveObject(std::string name) {
        engine::GameObject& object = engine::GameObject::Create(std::move(name));
        object.SetActive(false);
        return object;
    }

    engine::GameObject& _templateHolder = InactiveObject("Item Templates");
};

}  // namespace glimvale::testing
