/*
 * Publishes the scene's camera in Awake, then in Start builds a board from the template,
 * configures it and loads the level. Start throws when the template or level is missing, so both
 * must be set before the object becomes active.
 */
#include "ops/leveltools/TestSceneContext.h"

#include <stdexcept>

#include "board/Board.h"
#include "board/BoardTemplate.h"
#include "core/scenes/IGameSceneManager.h"
#include "platform/di/Container.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/presentation/Camera.h"

namespace glimvale {

void TestSceneContext::InstallDependencies(di::Container& container,
                                           IGameSceneManager* gameSceneManager) {
    _diContainer = &container;
    _gameSceneManager = gameSceneManager;
}

void TestSceneContext::Awake() {
    // Without a camera nothing is published, and the level still plays.
    if (mainCamera) {
        _view.camera = mainCamera;
        _view.PublishIn(gameObject().scene());
    }
}

void TestSceneContext::OnDestroy() {
    _view.Withdraw();
}

void TestSceneContext::Start() {
    if (!boardPrefab)
        throw std::logic_error("The test scene has no board template");
    if (!level)
        throw std::logic_error("The test scene has no level to play");
    _board = &CreateBoardFromTemplate(*boardPrefab, _diContainer);
    // The board is configured before it is given its level.
    _board->Configure();
    _board->LoadLevel(level);
}

void TestSceneContext::Update() {
    // The service is checked for null before it is asked about the editor.
    if (engine::Input::GetKeyDown(engine::KeyCode::R) && _gameSceneManager &&
        !_gameSceneManager->IsLevelEditorLoaded())
        _gameSceneManager->ReloadActiveSceneAsync();
}

}  // namespace glimvale
