#pragma once

#include "app/GameSceneManager.h"
#include "platform/di/Injectable.h"
#include "platform/engine/Coroutine.h"
#include "progress/config/Configurations.h"
#include "progress/records/Progress.h"

namespace glimvale {

// The loading scene's decision at application start: once the configuration defaults are in
// place and the session's sign-in has settled (or the boot time-out has passed), it opens the
// main menu, or the level scene for a player who has not won a level yet. Without a session
// (SessionManager) there is no sign-in to wait for. A loading scene reached by a later move
// does nothing here; the scene service drives it.
class NextSceneLoader final : public di::Injectable<NextSceneLoader> {
public:
    static constexpr float InitialBootTimeoutInSeconds = 3.0f;

    void InstallDependencies(Configurations& configurations, GameSceneManager& gameSceneManager,
                             Progress& progress, di::Container& container);

    void Start() override;
    // Elapsed time is counted in physics steps, not frames.
    void FixedUpdate() override;

private:
    engine::Routine LoadNextSceneRoutine();
    bool CanLoadNextScene();

    Configurations* _configurations = nullptr;
    GameSceneManager* _gameSceneManager = nullptr;
    Progress* _progress = nullptr;
    // Where the session is found.
    di::Container* _diContainer = nullptr;
    float _timeElapsedSinceLoadStartInSeconds = 0.0f;
};

}  // namespace glimvale
