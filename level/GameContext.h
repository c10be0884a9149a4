#pragma once

#include <memory>

#include "core/level/LevelFormat.h"
#include "platform/di/Injectable.h"
#include "platform/engine/Fwd.h"
#include "platform/engine/Object.h"
#include "platform/presentation/Fwd.h"

namespace glimvale {

class Board;
class ILevelBackgroundHandler;

// The root of the level scene. It publishes the scene's camera and background to the rest of
// the level, and at its start creates the board from the board template through the
// container, raises BoardCreated (which runs the steps queued for the level scene), and has
// the board configure itself and load the level.
//
// The developer and tutorial operations beyond the board locks (tile locks, the minimum link
// length, placing tools, level dumps, reloads) come with level play and the developer tools.
class GameContext final : public di::Injectable<GameContext> {
public:
    // --- Scene values ---------------------------------------------------------------------
    engine::Ref<engine::GameObject> boardPrefab;
    engine::Ref<engine::Camera> sceneCamera;
    engine::Ref<ILevelBackgroundHandler> backgroundHandler;
    // The level to play; none: the level manager's choice of the player's next level.
    std::shared_ptr<const LevelFormat> level;

    // Class-wide, published when the context is created; they read as none once their
    // objects are gone.
    static engine::Ref<engine::Camera> LevelCamera;
    static engine::Ref<ILevelBackgroundHandler> LevelBackgroundHandler;

    void InstallDependencies(di::Container& container);

    void Awake() override;
    void Start() override;

    // The board made at the start; none before it.
    Board* GetBoard() const { return _board.Get(); }
    void LockBoard();
    void ReleaseLockBoard();

private:
    engine::Ref<Board> _board;
    di::Container* _diContainer = nullptr;
};

}  // namespace glimvale
