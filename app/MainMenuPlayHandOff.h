#pragma once

#include "core/scenes/IGameSceneManager.h"
#include "platform/di/Injectable.h"
#include "platform/engine/Coroutine.h"
#include "progress/config/Configurations.h"
#include "progress/records/LifeManager.h"
#include "progress/records/Progress.h"

namespace glimvale {

// Stands in for the main menu's screens until they are built: the player is handed straight
// on to their next level, as the menu's Play button would do. Play waits for the
// configuration's defaults and needs a life (or an infinite life); without one the player
// is told when the next life comes and stays in the menu.
class MainMenuPlayHandOff final : public di::Injectable<MainMenuPlayHandOff> {
public:
    void InstallDependencies(Configurations& configurations, IGameSceneManager& gameSceneManager,
                             Progress& progress, LifeManager& lifeManager);
    void Start() override;

private:
    engine::Routine PlayRoutine();

    Configurations* _configurations = nullptr;
    IGameSceneManager* _gameSceneManager = nullptr;
    Progress* _progress = nullptr;
    LifeManager* _lifeManager = nullptr;
};

}  // namespace glimvale
