#include "core/app/GameApplication.h"

#include <string>
#include <vector>

#include "core/app/GameMainInstaller.h"
#include "core/app/GameScenes.h"
#include "core/constants/Constants.h"
#include "items/Item.h"
#include "platform/engine/SceneManager.h"
#include "platform/presentation/SortingLayers.h"

namespace glimvale {


GameApplication::GameApplication() {
    // The templates built at start already sort by them.
    engine::SortingLayers::Set(Item::GameSortingLayers());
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
