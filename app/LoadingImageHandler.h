#pragma once

#include <vector>

#include "app/GameSceneManager.h"
#include "platform/di/Injectable.h"
#include "platform/engine/GameObject.h"

namespace glimvale {

// The information pages of the loading scene. The loading scene of application start shows
// them as the scene was built; every later one shows a single page chosen at random, never
// the first (the start-up page). Reporting the "loading" screen view to analytics when it is
// enabled joins once analytics exists.
class LoadingImageHandler final : public di::Injectable<LoadingImageHandler> {
public:
    // Set when the scene is built; at least two pages.
    std::vector<engine::Ref<engine::GameObject>> infoPages;

    void InstallDependencies(GameSceneManager& gameSceneManager);

    void Awake() override;

private:
    GameSceneManager* _gameSceneManager = nullptr;
};

}  // namespace glimvale
