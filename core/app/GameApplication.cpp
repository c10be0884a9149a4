#include "core/app/GameApplication.h"

#include "core/app/GameMainInstaller.h"
#include "core/app/GameScenes.h"
#include "platform/engine/SceneManager.h"

namespace glimvale {

GameApplication::GameApplication() {
    // The scene registry comes first: the scene message queues are made from the build list.
    GameScenes::Register(_container);
    GameMainInstaller::InstallBindings(_container);
    _container.Initialize();
}

GameApplication::~GameApplication() {
    _container.Dispose();
}

void GameApplication::Start() {
    engine::SceneManager::LoadSceneAsync(0, engine::LoadSceneMode::Single);
}

}  // namespace glimvale
