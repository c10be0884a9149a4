#include "app/NextSceneLoader.h"

#include "app/Scenes.h"
#include "core/events/EventManager.h"
#include "platform/engine/Time.h"

namespace glimvale {

void NextSceneLoader::InstallDependencies(Configurations& configurations,
                                          GameSceneManager& gameSceneManager, Progress& progress) {
    _configurations = &configurations;
    _gameSceneManager = &gameSceneManager;
    _progress = &progress;
}

void NextSceneLoader::Start() {
    _timeElapsedSinceLoadStartInSeconds = 0.0f;
    StartCoroutine(LoadNextSceneRoutine());
}

void NextSceneLoader::FixedUpdate() {
    _timeElapsedSinceLoadStartInSeconds += engine::Time::fixedDeltaTime();
}

engine::Routine NextSceneLoader::LoadNextSceneRoutine() {
    co_await engine::NextFrame{};
    if (!_gameSceneManager->LoadingSceneAtAppStart())
        co_return;
    _gameSceneManager->SetLoadingSceneAtAppStart(false);
    while (!CanLoadNextScene())
        co_await engine::NextFrame{};
    _gameSceneManager->LoadSceneThroughLoadingSceneAsync(
        _progress->PlayerLevel() > 0 ? Scenes::MainMenuScene : Scenes::LevelScene);
}

bool NextSceneLoader::CanLoadNextScene() {
    // However long it takes: play cannot start without the configuration's defaults.
    if (!_configurations->DefaultsInitialized())
        return false;
    if (_timeElapsedSinceLoadStartInSeconds >= InitialBootTimeoutInSeconds) {
        EventManager::LoadingSceneTimeOut();
        return true;
    }
    // Sign-in is reported by the session object, which this build does not make yet; with
    // no session object live there is no sign-in to wait for.
    return true;
}

}  // namespace glimvale
