#pragma once

// The one board test world: a level scene in miniature on an engine of its own, for the board,
// item, level and application tests and for benchmarks (so no test framework here; the
// GoogleTest fixture is board/testing/BoardSceneTest.h). It holds the services a board is made
// with, a template library, the level camera and the board template of the level scene, and
// loads boards on demand. The templates are the shipped ones (or a copy a test changed), or
// templates made in code with AddTemplate. Levels are written in the shipped level form, a grid
// of keys with a legend, on top of a default legend (LevelPicture.h). The randomness is seeded.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "board/Board.h"
#include "board/BoardComponentTypes.h"
#include "board/BoardStateController.h"
#include "board/BoardTemplate.h"
#include "board/DynamicGenerationManager.h"
#include "board/FallManagerComponent.h"
#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "board/testing/LevelPicture.h"
#include "board/testing/TestPrefabLibrary.h"
#include "core/constants/Constants.h"
#include "core/level/LevelFormat.h"
#include "core/level/LevelLibrary.h"
#include "items/Item.h"
#include "items/Piece.h"
#include "items/states/BasicItemStates.h"
#include "level/GameContext.h"
#include "level/LevelView.h"
#include "level/LevelManagerComponent.h"
#include "level/SessionManager.h"
#include "level/hud/LevelUIManager.h"
#include "level/hud/MagicBallPanelController.h"
#include "platform/di/Container.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "platform/engine/TemporaryDataDirectory.h"
#include "platform/physics/Physics2DWorld.h"
#include "platform/ui/EventSystem.h"
#include "platform/presentation/Camera.h"
#include "platform/presentation/SortingLayers.h"
#include "presentation/pool/PlatformComponentTypes.h"
#include "board/BoardChecker.h"
#include "board/ItemHandlerComponent.h"
#include "platform/engine/SceneManager.h"
#include "presentation/pool/PoolManager.h"
#include "presentation/pool/PrefabLibrary.h"
#include "progress/config/Configurations.h"
#include "progress/records/LifeManager.h"
#include "progress/records/Progress.h"
#include "progress/records/ProgressUtilities.h"
#include "progress/records/TimeManager.h"
#include "tools/Tool.h"
#include "ui/meters/ProgressBar.h"
#include "ui/popups/LevelPanelController.h"
#include "ui/popups/LevelPopUps.h"

namespace glimvale::testing {

class BoardScene {
public:
    static constexpr float FrameSeconds = 0.02f;

    // The shipped template library, as the program loads it.
    static std::shared_ptr<const PrefabLibraryAsset> ShippedTemplates() {
        return engine::Resources::Load<PrefabLibraryAsset>(PrefabLibraryAsset::ResourceName);
    }
    // No template library: templates made in code, a piece of every colour that falls and
    // links, a statue and a bomb; a test adds or replaces others with AddTemplate.
    static constexpr std::nullptr_t TemplatesMadeInCode = nullptr;

    explicit BoardScene(std::shared_ptr<const PrefabLibraryAsset> templates = ShippedTemplates(),
                        int seed = 5) {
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
        container.Bind<ProgressUtilities>();
        container.Bind<Configurations>();
        container.Bind<DynamicGenerationManager>();
        container.Bind<LevelLibrary>().FromResource(std::string(LevelLibrary::MainResourceName));
        if (templates) {
            container.Bind<PrefabLibrary>().AlsoAs<IPrefabLibrary>().FromFactory(
                [templates](di::Container&) { return std::make_unique<PrefabLibrary>(templates); });
        } else {
            container.Bind<TestPrefabLibrary>().AlsoAs<IPrefabLibrary>().FromInstance(library);
            AddBasicTemplates();
        }
        container.Initialize();
        if (templates) {
            container.Resolve<PrefabLibrary>().Initialize();
            container.AddComponent<PoolManager>(engine::GameObject::Create("Pool Manager"));
        }
        auto& cameraObject = engine::GameObject::Create("Level Camera");
        camera = &cameraObject.AddComponent<engine::Camera>();
        view.camera = camera;
        view.PublishIn(engine.ActiveScene());
        boardTemplate = &BuildBoardTemplate();
    }

    ~BoardScene() {
        view.Withdraw();
        engine::Random::UnseedGeneratorSource();
        engine::SortingLayers::Reset();
    }
    BoardScene(const BoardScene&) = delete;
    BoardScene& operator=(const BoardScene&) = delete;

    static Orvek::Extensions::Timestamp FixedClock() {
        return Orvek::Extensions::Timestamp(1700000000, 0);
    }

    // A template made in code, switched on under a holder that is off as the template library
    // keeps them, with its main sprite on a child object.
    template <class T = Item>
    T& AddTemplate(Constants::ItemType itemType, int health = 1,
                   Constants::ItemOrder itemOrder = Constants::ItemOrder::Mid) {
        return library.AddTemplate<T>(itemType, health, itemOrder);
    }

    // A configured board, made the way the level scene makes it, without a level yet.
    // The level's popups, for plays to a level's end: a won level runs its closing run once the
    // win screen has played, as in the game. Without them a test raises the screen's cue itself.
    LevelPanelController& AddLevelPopUps() {
        LevelPanelController& popUps = BuildLevelPopUps(container);
        container.AddComponent<LevelUIManager>(engine::GameObject::Create("Level UI Manager"))
            .levelPanelController = &popUps;
        return popUps;
    }

    // A level scene's root, inactive, playing `level` with this world's camera and board
    // template: activating it creates the board and loads the level.
    GameContext& AddLevelSceneRoot(std::shared_ptr<const LevelFormat> level) {
        engine::GameObject& root = engine::GameObject::Create("Game Context");
        root.SetActive(false);
        auto& context = container.AddComponent<GameContext>(root);
        context.sceneCamera = camera;
        context.boardPrefab = boardTemplate;
        context.level = std::move(level);
        return context;
    }
    // A level drawn as a picture whose task (99 yellows) the board never finishes, so the
    // level runs on.
    static std::shared_ptr<const LevelFormat> EndlessLevel(std::string_view picture) {
        return MakeLevel(PictureRows(picture), {}, {{{"itemType", "YellowPiece"}, {"count", 99}}});
    }

    Board& CreateBoard() {
        engine::GameObject& object = container.InstantiatePrefab(*boardTemplate);
        object.SetActive(true);
        board = object.GetComponent<Board>();
        board->Configure();
        return *board;
    }
    // A new board loaded with the level; it is still afterwards once its work is done.
    Board& LoadBoard(std::shared_ptr<const LevelFormat> level) {
        CreateBoard().LoadLevel(std::move(level));
        return *board;
    }
    // The level drawn as a picture in the default legend (LevelPicture.h).
    Board& LoadBoard(std::string_view picture) { return LoadBoard(DrawLevel(picture)); }

    // Takes the item off the board the way a break ends: it raises ItemRemovedFromBoard and
    // ItemDestroyed, which ask for a drop.
    static void DestroyItem(Item& item) { item.ChangeState<StateItemDestroy>(); }

    // The last board's item handler and checks, and the active scene's pools.
    ItemHandlerComponent& Items() const { return *board->ItemHandler(); }
    BoardChecker& Checker() const { return *board->BoardChecker(); }
    static PoolManager& Pools() {
        if (PoolManager* pools = PoolManager::In(engine::SceneManager::GetActiveScene()))
            return *pools;
        throw std::logic_error("The scene has no pools: a board made on templates made in code");
    }

    // The last board made.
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

    // In its still state with nothing at work anywhere on the board.
    static bool IsStill(const Board& board) {
        return board.BoardStateController()->IsBoardStateStill() && !board.HasWorkInProgress();
    }

    // Steps frames until the board IsStill; false when that does not happen within `maxFrames`.
    bool StepUntilStill(Board& board, int maxFrames) {
        for (int frame = 0; frame < maxFrames; ++frame) {
            engine.StepFrames(1, FrameSeconds);
            if (IsStill(board))
                return true;
        }
        return false;
    }

    // Breaks every piece that can be broken now, all in the same frame.
    static void BreakEveryPiece(Board& board) {
        for (Tile* tile : board.TileMatrix()->GetAvailablePieceTiles())
            if (Item* piece = tile->GetItemAtOrder(Constants::ItemOrder::Mid))
                piece->Break();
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

    const LevelLibrary& Library() { return container.Resolve<const LevelLibrary>(); }

    // The session of a game started the normal way; the meter fills by its steps.
    SessionManager& AddSession() {
        return container.AddComponent<SessionManager>(engine::GameObject::Create("Session Manager"));
    }

    // The level screen's magic-ball meter with its bar, above the board, in a normal game's
    // session unless told otherwise; it finds the last board made, and the session's fill
    // steps, when it starts, at the next frame.
    MagicBallPanelController& AddMagicBallPanel(bool inASession = true) {
        if (inASession && !container.TryResolve<SessionManager>())
            AddSession();
        engine::GameObject& object = engine::GameObject::Create("Magic Ball Panel");
        object.SetActive(false);
        object.transform().SetPosition(engine::Vector3(4.0f, 12.0f, 0.0f));
        auto& bar = object.AddComponent<MagicBallProgressBar>();
        auto& panel = container.AddComponent<MagicBallPanelController>(object);
        panel.progressBar = &bar;
        object.SetActive(true);
        return panel;
    }

    // The shipped level with the most playing cells.
    std::shared_ptr<const LevelFormat> LargestShippedLevel() { return Library().LargestLevel(); }

    engine::Engine engine;
    // A level start saves the player's progress: on a profile of the scene's own.
    engine::TemporaryDataDirectory profile{"glimvale-board-test"};
    // Blasts and rocket pieces hit through trigger contacts.
    engine::Physics2DWorld physics;
    // The interface takes the presses that land on it before the board.
    engine::EventSystem events;
    di::Container container;
    TestPrefabLibrary library;  // the templates made in code
    engine::Camera* camera = nullptr;
    // The scene's level camera, as a level scene's game context publishes it.
    LevelView view;
    engine::GameObject* boardTemplate = nullptr;
    Board* board = nullptr;

private:
    void AddBasicTemplates() {
        for (Constants::ItemType piece : Constants::PieceList) {
            auto& item = AddTemplate<Piece>(piece);
            item.color = static_cast<Constants::ItemColor>(static_cast<int>(piece));
            item.canFallDown = item.canFallDiagonal = item.isLinkable = true;
        }
        AddTemplate<Item>(Constants::ItemType::Statue);
        auto& bomb = AddTemplate<Tool>(Constants::ItemType::Bomb);
        bomb.color = Constants::ItemColor::Tool;
        bomb.canFallDown = bomb.canFallDiagonal = true;
    }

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
                if ((dx || dy) &&
                    ExtendLink(grid, grid.TryGet(tile->xIndex + dx, tile->yIndex + dy), length,
                               color, path))
                    return true;
        path.pop_back();
        return false;
    }
};

}  // namespace glimvale::testing
