#pragma once

#include <memory>
#include <string>
#include <vector>

#include "board/Board.h"
#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "core/constants/Constants.h"
#include "core/constants/DebugModeManager.h"
#include "core/level/LevelFormat.h"
#include "core/scenes/IGameSceneManager.h"
#include "level/LevelView.h"
#include "platform/di/Injectable.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Fwd.h"
#include "platform/engine/Object.h"
#include "platform/presentation/Fwd.h"
#include "progress/cloud/IClientManager.h"
#include "progress/records/ProgressUtilities.h"

namespace glimvale {

class ILevelBackgroundHandler;

// The root of the level scene. It publishes the scene's camera and background to the rest of
// the level, and at its start creates the board from the board template through the
// container, raises BoardCreated (which runs the steps queued for the level scene), and has
// the board configure itself and load the level. It offers the tutorials and the developer
// panels a few board operations: tile locks, the minimum link length, tools placed under the
// mouse, the upload of a level dump, quitting and reloading the level.
//
// Developer keys, read each frame only in a developer run (DebugModeManager): Left Alt with
// Left Control and R reloads the level (not while the level editor is open); in a game started
// through the loading scene (a SessionManager exists), Left Alt with Right Arrow raises the
// player level and reloads (the next level), Left Alt with Left Arrow reloads the same level.
class GameContext final : public di::Injectable<GameContext> {
public:
    // --- Scene values ---------------------------------------------------------------------
    engine::Ref<engine::GameObject> boardPrefab;
    engine::Ref<engine::Camera> sceneCamera;
    engine::Ref<ILevelBackgroundHandler> backgroundHandler;
    // The level to play; none: the level manager's choice of the player's next level.
    std::shared_ptr<const LevelFormat> level;


    // The scene service, the progress utilities, the cloud client and the developer switch
    // are optional: without them the operations that need them do nothing.
    void InstallDependencies(di::Container& container, ProgressUtilities* progressUtilities,
                             IGameSceneManager* gameSceneManager, IClientManager* clientManager,
                             const DebugModeManager* debugModeManager);

    // Publishes the scene's level view: its camera and background.
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    // The developer keys.
    void Update() override;

    // The board made at the start; none before it.
    Board* GetBoard() const { return _board.Get(); }

    // --- Board operations (none of them does anything before the board exists) -------------
    void LockBoard();
    void ReleaseLockBoard();
    // A cell outside the border is left alone.
    void LockTile(int x, int y);
    void ReleaseLockTile(int x, int y);
    // The shortest link that is played; below the default of 3 it is 3.
    void SetMinLinkLength(int length);
    void ResetMinLinkLength();
    std::vector<Constants::TilePosition> GetAllPlayableTilePositions() const;
    // The tiles holding an item of class T in any layer.
    template <class T>
    std::vector<Tile*> GetTileOfItems() const;
    std::vector<Tile*> GetTileOfBlockers() const;
    // The tile under the mouse, seen through the level camera; none without one there.
    Tile* GetTouchedTile() const;
    // The tile whose collider holds the screen point, seen through the scene's level camera;
    // none without a camera, a physics world or a tile there.
    static Tile* TileAtScreenPoint(const engine::Scene& scene, engine::Vector3 screen);
    // A new item of the kind, made by the player, on the tile under the mouse.
    void PlaceTool(Constants::ItemType toolType);
    // Waits for the next press of the primary mouse button and places a magic ball there.
    void PlaceMagicBall();
    // Uploads the board as it stood before the last move as a level asset with the
    // description; nothing without a cloud client or before the board's first rest.
    void DumpLevel(std::string description);
    void LevelQuit();
    void ReloadScene();

private:
    Tile* PlayableTile(int x, int y) const;
    engine::Routine PlaceMagicBallRoutine();
    bool SessionExists() const;

    engine::Ref<Board> _board;
    di::Container* _diContainer = nullptr;
    ProgressUtilities* _progressUtilities = nullptr;
    IGameSceneManager* _gameSceneManager = nullptr;
    IClientManager* _clientManager = nullptr;
    bool _developerKeys = false;
    LevelView _view;
};

template <class T>
std::vector<Tile*> GameContext::GetTileOfItems() const {
    std::vector<Tile*> tiles;
    if (const Board* board = _board.Get(); board && board->TileMatrix())
        for (Tile* tile : board->TileMatrix()->ItemIterateTile<T>())
            tiles.push_back(tile);
    return tiles;
}

}  // namespace glimvale
