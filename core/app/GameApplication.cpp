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

namespace {
// Bottom to top: the layers the game's vocabulary names, then above them the layers an item
// is lifted to when highlighted (its sorting group's, and "highlight_" and a layer name for
// each of its sprites).
std::vector<std::string> GameSortingLayers() {
    std::vector<std::string> layers;
    for (const auto& entry : Constants::EnumEntries<Constants::SortingLayerName>)
        layers.emplace_back(entry.name);
    layers.emplace_back(Item::HighlightSortingGroupLayer);
    for (const auto& entry : Constants::EnumEntries<Constants::SortingLayerName>)
        layers.push_back(std::string(Item::HighlightLayerPrefix) + std::string(entry.name));
    return layers;
}
}  // namespace

GameApplication::GameApplication() {
    // The templates built at start already sort by them.
    engine::SortingLayers::Set(GameSortingLayers());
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
