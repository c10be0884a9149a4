/*
 * Leaves all pages as built at application start or when there are fewer than two, and otherwise
 * hides them and shows one at random.
 */
#include "app/LoadingImageHandler.h"

#include "platform/engine/Random.h"

namespace glimvale {

void LoadingImageHandler::InstallDependencies(GameSceneManager& gameSceneManager) {
    _gameSceneManager = &gameSceneManager;
}

void LoadingImageHandler::Awake() {
    if (_gameSceneManager->LoadingSceneAtAppStart() || infoPages.size() < 2)
        return;
    for (auto& page : infoPages)
        if (page)
            page->SetActive(false);
    // The upper bound is exclusive: four pages give 1, 2 or 3.
    const int shown = engine::Random::Range(1, static_cast<int>(infoPages.size()));
    if (auto& page = infoPages[static_cast<std::size_t>(shown)])
        page->SetActive(true);
}

}  // namespace glimvale
