#include "level/GameContext.h"

#include <stdexcept>

#include "board/Board.h"
#include "core/events/EventManager.h"
#include "level/ILevelBackgroundHandler.h"
#include "platform/di/Container.h"
#include "platform/engine/GameObject.h"
#include "platform/presentation/Camera.h"

namespace glimvale {

engine::Ref<engine::Camera> GameContext::LevelCamera;
engine::Ref<ILevelBackgroundHandler> GameContext::LevelBackgroundHandler;

void GameContext::InstallDependencies(di::Container& container) {
    _diContainer = &container;
}

void GameContext::Awake() {
    LevelBackgroundHandler = backgroundHandler;
    LevelCamera = sceneCamera;
}

void GameContext::Start() {
    if (!boardPrefab)
        throw std::logic_error("The level scene has no board template");
    engine::GameObject& object = _diContainer
                                     ? _diContainer->InstantiatePrefab(*boardPrefab, &transform())
                                     : engine::Instantiate(*boardPrefab, &transform());
    // The template waits switched off; the board wakes here.
    object.SetActive(true);
    _board = object.GetComponent<Board>();
    if (!_board)
        throw std::logic_error("The board template has no Board");

    EventManager::BoardCreated();
    _board->Configure();
    _board->LoadLevel(level);
}

void GameContext::LockBoard() {
    if (Board* board = _board.Get())
        board->LockBoard();
}

void GameContext::ReleaseLockBoard() {
    if (Board* board = _board.Get())
        board->ReleaseLockBoard();
}

}  // namespace glimvale
