#pragma once

#include <memory>

#include "core/level/LevelFormat.h"
#include "level/LevelView.h"
#include "platform/di/Fwd.h"
#include "platform/di/Injectable.h"
#include "platform/engine/Object.h"
#include "platform/presentation/Fwd.h"

namespace glimvale {

class Board;
class IGameSceneManager;

// The root of a developer's test scene: plays one level record set on it on a board made from
// the template, seen through the scene's camera (published as the level camera before the
// board frames it). R reloads the scene, except while the level editor is open.
class TestSceneContext final : public di::Injectable<TestSceneContext> {
public:
    // --- Scene values ---------------------------------------------------------------------
    std::shared_ptr<const LevelFormat> level;
    engine::Ref<engine::GameObject> boardPrefab;
    engine::Ref<engine::Camera> mainCamera;

    // Without the scene service R does nothing.
    void InstallDependencies(di::Container& container, IGameSceneManager* gameSceneManager);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    Board* GetBoard() const { return _board.Get(); }

private:
    LevelView _view;
    di::Container* _diContainer = nullptr;
    IGameSceneManager* _gameSceneManager = nullptr;
    engine::Ref<Board> _board;
};

}  // namespace glimvale
