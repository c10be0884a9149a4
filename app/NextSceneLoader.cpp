#include "app/NextSceneLoader.h"

#include "app/Scenes.h"
#include "core/events/EventManager.h"
#include "platform/engine/Time.h"

namespace glimvale {

void NextSceneLoader::InstallDependencies(Configurations& configurations,
                                          GameSceneManager& gameSceneManager, Progress& progress,
                                          IAuthenticationManager* authenticationManager) {
    _authenticationManager = authenticationManager;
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
    // The sign-in service is asked directly: there is no session object to ask it through
    // yet. Without one there is no sign-in to wait for.
    return !_authenticationManager || _authenticationManager->AuthenticationInitialized();
}

}  // namespace glimvale
