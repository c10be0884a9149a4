#pragma once

#include "app/GameSceneManager.h"
#include "platform/di/Injectable.h"
#include "platform/engine/Coroutine.h"
#include "progress/auth/IAuthenticationManager.h"
#include "progress/config/Configurations.h"
#include "progress/records/Progress.h"

namespace glimvale {

// The loading scene's decision at application start: once the configuration defaults are in
// place and sign-in has settled (or the boot time-out has passed), it opens the main menu,
// or the level scene for a player who has not won a level yet. A loading scene reached by a
// later move does nothing here; the scene service drives it.
class NextSceneLoader final : public di::Injectable<NextSceneLoader> {
public:
    static constexpr float InitialBootTimeoutInSeconds = 3.0f;

    void InstallDependencies(Configurations& configurations, GameSceneManager& gameSceneManager,
                             Progress& progress, IAuthenticationManager* authenticationManager);

    void Start() override;
    // Elapsed time is counted in physics steps, not frames.
    void FixedUpdate() override;

private:
    engine::Routine LoadNextSceneRoutine();
    bool CanLoadNextScene();

    Configurations* _configurations = nullptr;
    GameSceneManager* _gameSceneManager = nullptr;
    Progress* _progress = nullptr;
    IAuthenticationManager* _authenticationManager = nullptr;
    float _timeElapsedSinceLoadStartInSeconds = 0.0f;
};

}  // namespace glimvale
