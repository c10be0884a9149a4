/*
 * Waits in the loading scene of application start until play can begin, then opens the first
 * scene. Start launches a routine that asks CanLoadNextScene once a frame, while FixedUpdate adds
 * up the time its time-out is measured against. The start-up flag in GameSceneManager decides
 * whether the routine acts at all.
 */
#include "app/NextSceneLoader.h"

#include "app/GameScenes.h"

#include "core/scenes/Scenes.h"
#include "core/events/EventManager.h"
#include "level/SessionManager.h"
#include "platform/di/Container.h"
#include "progress/auth/IAuthenticationManager.h"
#include "platform/engine/Time.h"

namespace glimvale {

void NextSceneLoader::InstallDependencies(Configurations& configurations,
                                          GameSceneManager& gameSceneManager, Progress& progress,
                                          di::Container& container) {
    _diContainer = &container;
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
    // Cleared after a frame's wait, when LoadingImageHandler has read it in Awake, and before the
    // move, so later loading scenes leave at the check above.
    _gameSceneManager->SetLoadingSceneAtAppStart(false);
    while (!CanLoadNextScene())
        co_await engine::NextFrame{};
    // A level named in the options wins over progress: a player at level 3 then goes to the level
    // scene, not the menu.
    const auto* asked = _diContainer->TryResolve<const LevelSceneOptions>();
    const bool levelNamed = asked && asked->level;
    _gameSceneManager->LoadSceneThroughLoadingSceneAsync(
        _progress->PlayerLevel() > 0 && !levelNamed ? Scenes::MainMenuScene : Scenes::LevelScene);
}

bool NextSceneLoader::CanLoadNextScene() {
    // However long it takes: play cannot start without the configuration's defaults.
    if (!_configurations->DefaultsInitialized())
        return false;
    if (_timeElapsedSinceLoadStartInSeconds >= InitialBootTimeoutInSeconds) {
        // Returning true ends the caller's loop, so the event is raised once.
        EventManager::LoadingSceneTimeOut();
        return true;
    }
    const SessionManager* session = _diContainer->TryResolve<SessionManager>();
    if (!session)
        return true;
    const IAuthenticationManager* authentication = session->AuthenticationManager();
    // A session without an authentication manager has nothing to wait for.
    return !authentication || authentication->AuthenticationInitialized();
}

}  // namespace glimvale
