#pragma once

// A level scene in miniature for the board tests and benchmarks: the services a board is made
// with, the shipped template library and a pool manager, the level camera, and the board
// template of the level scene. Levels are written in the shipped level form (a grid of keys
// and a legend) or taken from the shipped library.

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "board/Board.h"
#include "board/BoardComponentTypes.h"
#include "board/BoardStateController.h"
#include "board/BoardTemplate.h"
#include "board/DynamicGenerationManager.h"
#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "core/level/LevelFormat.h"
#include "core/level/LevelLibrary.h"
#include "items/Item.h"
#include "items/Piece.h"
#include "level/GameContext.h"
#include "platform/di/Container.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "platform/presentation/Camera.h"
#include "platform/presentation/SortingLayers.h"
#include "presentation/pool/PlatformComponentTypes.h"
#include "presentation/pool/PoolManager.h"
#include "presentation/pool/PrefabLibrary.h"
#include "progress/config/Configurations.h"
#include "progress/records/LifeManager.h"
#include "progress/records/Progress.h"
#include "progress/records/TimeManager.h"

namespace glimvale::testing {

// A level in the shipped form: `grid` top row first, every key a cell of the legend.
inline std::shared_ptr<const LevelFormat> MakeLevel(const std::vector<std::string>& grid,
                                                    nlohmann::json legend,
                                                    nlohmann::json tasks = nlohmann::json::array(),
                                                    int moves = 20,
                                                    std::string name = "Test Level") {
    const std::string& first = grid.front();
    const int width = static_cast<int>((first.size() + 1) / 2);
    nlohmann::json asset = {
        {"width", width},
        {"height", static_cast<int>(grid.size())},
        {"grid", grid},
        {"legend", std::move(legend)},
        {"levelTasks", std::move(tasks)},
        {"isBonusLevel", false},
        {"moveCount", moves},
        {"removeFromGenerationList", nlohmann::json::array()},
        {"levelDifficulty", "Easy"},
        {"magicBallMaxFillStep", 10},
    };
    return std::make_shared<const LevelFormat>(LevelFormat::FromAsset(asset, "Levels/" + name));
}

// Legend entries used by most tests.
inline nlohmann::json Cell(std::string_view type, std::string_view midground = "") {
    nlohmann::json cell = {{"type", type}};
    if (!midground.empty())
        cell["midground"] = midground;
    return cell;
}

inline nlohmann::json GenerationCell(std::initializer_list<std::string_view> kinds,
                                     std::string_view midground = "RandomPiece") {
    nlohmann::json list = nlohmann::json::array();
    for (std::string_view kind : kinds)
        list.push_back(kind);
    return {{"type", "Generation"},
            {"midground", midground},
            {"tileAttributeList",
             {{{"kind", "GenerationListAttribute"},
               {"generationList", list},
               {"generationQueue", nlohmann::json::array()},
               {"weights", nlohmann::json::array()}}}}};
}

// The services, libraries, pools, camera and board template of a level scene, on an engine of
// its own. The randomness is seeded.
class BoardTestScene {
public:
    static constexpr float FrameSeconds = 0.02f;

    // The shipped template library, as the program loads it.
    static std::shared_ptr<const PrefabLibraryAsset> ShippedTemplates() {
        return engine::Resources::Load<PrefabLibraryAsset>(PrefabLibraryAsset::ResourceName);
    }

    explicit BoardTestScene(
        std::shared_ptr<const PrefabLibraryAsset> templates = ShippedTemplates(), int seed = 5) {
        engine::SortingLayers::Set(Constants::GameSortingLayers());
        RegisterPlatformComponentTypes();
        RegisterBoardComponentTypes();
        engine::Random::InitState(seed);
        engine::Random::SeedGeneratorSource(static_cast<std::uint32_t>(seed) + 4u);

        container.Bind<TimeManager>().FromFactory(
            [](di::Container&) { return std::make_unique<TimeManager>(FixedClock); });
        container.Bind<Progress>().FromFactory(
            [](di::Container&) { return std::make_unique<Progress>(ProgressData(FixedClock())); });
        container.Bind<LifeManager>();
        container.Bind<Configurations>();
        container.Bind<DynamicGenerationManager>();
        container.Bind<PrefabLibrary>().AlsoAs<IPrefabLibrary>().FromFactory(
            [templates](di::Container&) { return std::make_unique<PrefabLibrary>(templates); });
        container.Bind<LevelLibrary>().FromResource(std::string(LevelLibrary::MainResourceName));
        container.Initialize();
        container.Resolve<PrefabLibrary>().Initialize();

        container.AddComponent<PoolManager>(engine::GameObject::Create("Pool Manager"));
        auto& cameraObject = engine::GameObject::Create("Level Camera");
        camera = &cameraObject.AddComponent<engine::Camera>();
        GameContext::LevelCamera = camera;
        boardTemplate = &BuildBoardTemplate();
    }

    ~BoardTestScene() {
        engine::Random::UnseedGeneratorSource();
        engine::SortingLayers::Reset();
    }
    BoardTestScene(const BoardTestScene&) = delete;
    BoardTestScene& operator=(const BoardTestScene&) = delete;

    static Orvek::Extensions::Timestamp FixedClock() {
        return Orvek::Extensions::Timestamp(1700000000, 0);
    }

    // A configured board, made the way the level scene makes it.
    Board& CreateBoard() {
        engine::GameObject& object = container.InstantiatePrefab(*boardTemplate);
        object.SetActive(true);
        Board& board = *object.GetComponent<Board>();
        board.Configure();
        return board;
    }

    Board& LoadBoard(std::shared_ptr<const LevelFormat> level) {
        Board& board = CreateBoard();
        board.LoadLevel(std::move(level));
        return board;
    }

    const LevelLibrary& Library() { return container.Resolve<const LevelLibrary>(); }

    // Steps frames until the board is in its still state with nothing at work; false when
    // that does not happen within `maxFrames`.
    bool StepUntilStill(Board& board, int maxFrames) {
        for (int frame = 0; frame < maxFrames; ++frame) {
            engine.StepFrames(1, FrameSeconds);
            if (board.BoardStateController()->IsBoardStateStill() && !board.HasWorkInProgress())
                return true;
        }
        return false;
    }

    // A path of `length` linkable pieces of one colour (of `color` unless None), each an
    // eight-neighbour of the one before, found depth first in board order; empty when the
    // board has none.
    static std::vector<Tile*> FindLink(const TileMatrix& grid, int length,
                                       Constants::ItemColor color = Constants::ItemColor::None) {
        std::vector<Tile*> path;
        for (int x = 0; x < grid.Width(); ++x)
            for (int y = 0; y < grid.Height(); ++y)
                if (ExtendLink(grid, grid(x, y), length, color, path))
                    return path;
        return {};
    }

    engine::Engine engine;
    di::Container container;
    engine::Camera* camera = nullptr;
    engine::GameObject* boardTemplate = nullptr;

private:
    static bool ExtendLink(const TileMatrix& grid, Tile* tile, int length,
                           Constants::ItemColor color, std::vector<Tile*>& path) {
        const Piece* piece = tile ? tile->GetTopDown<Piece>() : nullptr;
        if (!piece || !piece->IsLinkable() ||
            std::find(path.begin(), path.end(), tile) != path.end())
            return false;
        if (color != Constants::ItemColor::None && piece->color != color)
            return false;
        if (!path.empty() && path.front()->GetTopDown<Piece>()->color != piece->color)
            return false;
        path.push_back(tile);
        if (static_cast<int>(path.size()) == length)
            return true;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if ((dx || dy) && ExtendLink(grid, grid.TryGet(tile->xIndex + dx, tile->yIndex + dy),
                                             length, color, path))
                    return true;
        path.pop_back();
        return false;
    }
};

}  // namespace glimvale::testing
