#include "core/app/GameScenes.h"

#include <string>

#include "core/app/ApplicationFocusTracker.h"
#include "core/app/ConsentController.h"
#include "core/app/LoadingImageHandler.h"
#include "core/app/NextSceneLoader.h"
#include "core/app/Scenes.h"
#include "platform/di/Container.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"

namespace glimvale {

namespace {

using engine::GameObject;

// The first tracker made survives every scene; the copies in later scenes remove themselves.
void AddFocusTracker() {
    GameObject::Create("Application Focus Tracker").AddComponent<ApplicationFocusTracker>();
}

void BuildConsentScene(di::Container&) {
    AddFocusTracker();
    GameObject& dialog = GameObject::Create(std::string(GameScenes::ConsentDialog));
    dialog.SetActive(false);
    GameObject::Create("Consent").AddComponent<ConsentController>().consentDialog = &dialog;
}

void BuildLoadingScene(di::Container& container) {
    constexpr int InformationPageCount = 4;
    AddFocusTracker();
    container.AddComponent<NextSceneLoader>(GameObject::Create("Next Scene Loader"));
    GameObject& pages = GameObject::Create("Information Pages");
    auto& handler = container.AddComponent<LoadingImageHandler>(pages);
    for (int index = 0; index < InformationPageCount; ++index) {
        GameObject& page = GameObject::Create("Information Page " + std::to_string(index));
        page.transform().SetParent(&pages.transform());
        handler.infoPages.emplace_back(&page);
    }
}

// The main-menu screens join this scene as they are built.
void BuildMainMenuScene(di::Container&) {}

// GameContext joins this scene with the board: at its start it creates the board through the
// container, raises BoardCreated (which runs this scene's queued steps) and loads the
// player's next level onto it. Until then the scene stays empty and its queue waits.
void BuildLevelScene(di::Container&) {}

struct SceneEntry {
    std::string_view name;
    void (*build)(di::Container&);
};

// The level editor is a development scene and does not ship.
constexpr SceneEntry BuildList[] = {
    {GameScenes::ConsentScene, &BuildConsentScene},
    {Scenes::LoadingScene, &BuildLoadingScene},
    {Scenes::MainMenuScene, &BuildMainMenuScene},
    {Scenes::LevelScene, &BuildLevelScene},
};

}  // namespace

void GameScenes::Register(di::Container& container) {
    for (const SceneEntry& entry : BuildList)
        engine::SceneManager::AddToBuild(
            std::string(entry.name),
            [&container, build = entry.build](engine::Scene&) { build(container); });
}

}  // namespace glimvale
