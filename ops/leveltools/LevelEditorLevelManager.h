#pragma once

#include <memory>

#include "core/level/LevelFormat.h"
#include "platform/di/Injectable.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Object.h"
#include "platform/presentation/Fwd.h"

namespace glimvale {

class IAuthenticationManager;
class IGameSceneManager;

// The bridge from the level editor's scene to the level scene: the editor hands it a level
// record and it plays the record in a level scene loaded beside the editor. While it lives
// the rest of the game knows it runs inside the editor (Instance, and the "Level Editor"
// scene being open): the level scene takes this record, per-level move overrides do not
// apply, the level's panels do not leave for the main menu and the reload key is off.
//
//     LevelEditorLevelManager::Instance->LoadLevel(record);  // S then swaps the views
//
// The newest one awake is the instance (an older one is destroyed) and it survives scene
// loads. Each view is a camera: the level scene's and the editor's own (the main camera when
// it woke); the one shown is on display 0, the other on display 1. This build's editor has
// no interface of its own, so the level is the view shown first. Main thread only.
class LevelEditorLevelManager final : public di::Injectable<LevelEditorLevelManager> {
public:
    static engine::Ref<LevelEditorLevelManager> Instance;

    // How far the editor's root object moves, once, to be out of sight of the level.
    static constexpr float EditorOffset = 10000.0f;

    // The record to play; one set before the manager starts plays as it starts.
    std::shared_ptr<const LevelFormat> level;

    // The sign-in service, awaited at the start; without one nothing is awaited.
    void InstallDependencies(IGameSceneManager& gameSceneManager,
                             IAuthenticationManager* authenticationManager);

    void Awake() override;
    // Puts the remote configuration on its built-in defaults (LoadingSceneTimeOut), plays the
    // record set, if any, then waits for the sign-in to initialise.
    void Start() override;
    // S swaps the views.
    void Update() override;
    void OnDestroy() override;

    // Plays the record in a new level scene beside the editor, in place of the one there is.
    // While a level scene is still on its way the call is ignored with a warning and the
    // record playing stays.
    void LoadLevel(std::shared_ptr<const LevelFormat> levelFormat);
    std::shared_ptr<const LevelFormat> GetLevel() const { return level; }

    // The level view is shown.
    bool Playing() const { return _playing; }
    // The level scene of the last LoadLevel has its board.
    bool SceneIsLoaded() const { return _sceneIsLoaded; }
    void SwapViews();

private:
    engine::Routine StartRoutine();
    void ShowViews();

    IGameSceneManager* _gameSceneManager = nullptr;
    IAuthenticationManager* _authenticationManager = nullptr;
    engine::Ref<engine::Camera> _editorCamera;
    bool _playing = true;
    bool _sceneIsLoaded = false;
    bool _levelEditorTranslated = false;
};

}  // namespace glimvale
