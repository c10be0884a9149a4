#include "app/MainMenuPlayHandOff.h"

#include "core/scenes/IGameSceneManager.h"
#include "core/scenes/Scenes.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Format.h"
#include "platform/engine/SceneManager.h"
#include "progress/config/Configurations.h"
#include "progress/records/LifeManager.h"
#include "progress/records/Progress.h"

namespace glimvale {

void MainMenuPlayHandOff::InstallDependencies(Configurations& configurations,
                                              IGameSceneManager& gameSceneManager,
                                              Progress& progress, LifeManager& lifeManager) {
    _configurations = &configurations;
    _gameSceneManager = &gameSceneManager;
    _progress = &progress;
    _lifeManager = &lifeManager;
}

void MainMenuPlayHandOff::Start() { StartCoroutine(PlayRoutine()); }

engine::Routine MainMenuPlayHandOff::PlayRoutine() {
    // A player presses Play once the menu is up: the move here has ended (the scenes before
    // it and the loading scene gone) and the configuration's defaults are in place.
    while (engine::SceneManager::sceneCount() > 1 || !_configurations->DefaultsInitialized())
        co_await engine::NextFrame{};
    if (_progress->Life() <= 0 && !_lifeManager->InfiniteLifeIsActive()) {
        const auto seconds = _lifeManager->GetRemainingLifeReplenishTimeInSeconds();
        engine::Debug::LogWarning(engine::Format(
            "No life is left to play a level: the next one comes in {0} min {1} s", seconds / 60,
            seconds % 60));
        co_return;
    }
    _gameSceneManager->LoadSceneThroughLoadingSceneAsync(Scenes::LevelScene);
}

}  // namespace glimvale
