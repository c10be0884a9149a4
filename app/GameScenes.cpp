#include "app/GameScenes.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "app/ApplicationFocusTracker.h"
#include "app/ConsentController.h"
#include "app/LoadingImageHandler.h"
#include "app/MainMenuPlayHandOff.h"
#include "app/NextSceneLoader.h"
#include "board/BoardTemplate.h"
#include "core/level/LevelLibrary.h"
#include "core/scenes/Scenes.h"
#include "level/GameContext.h"
#include "level/DataManager.h"
#include "level/SessionManager.h"
#include "level/hud/LevelHud.h"
#include "level/hud/LevelUIManager.h"
#include "level/hud/MagicBallPanelController.h"
#include "level/tutorial/TutorialOverlay.h"
#include "ops/analytics/AppsflyerAnalyticsManager.h"
#include "ops/analytics/FirebaseAnalyticsManager.h"
#include "platform/engine/Format.h"
#include "platform/di/Container.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/presentation/Camera.h"
#include "presentation/pool/PoolManager.h"
#include "presentation/pool/PrefabLibrary.h"
#include "progress/records/Progress.h"
#include "ui/popups/LevelPanelController.h"
#include "ui/popups/LevelPopUps.h"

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

// The session, the play records and the analytics and attribution managers are made with the
// first loading scene and survive it; the copies every later loading scene builds remove
// themselves.
void BuildLoadingScene(di::Container& container) {
    constexpr int InformationPageCount = 4;
    AddFocusTracker();
    container.AddComponent<SessionManager>(GameObject::Create("Session Manager"));
    container.AddComponent<DataManager>(GameObject::Create("Data Manager"));
    container.AddComponent<FirebaseAnalyticsManager>(GameObject::Create("Firebase Analytics Manager"));
    container.AddComponent<AppsflyerAnalyticsManager>(GameObject::Create("Appsflyer Analytics Manager"));
    container.AddComponent<NextSceneLoader>(GameObject::Create("Next Scene Loader"));
    GameObject& pages = GameObject::Create("Information Pages");
    auto& handler = container.AddComponent<LoadingImageHandler>(pages);
    for (int index = 0; index < InformationPageCount; ++index) {
        GameObject& page = GameObject::Create("Information Page " + std::to_string(index));
        page.transform().SetParent(&pages.transform());
        handler.infoPages.emplace_back(&page);
    }
}

// The main-menu screens join this scene as they are built; until then it hands the player
// on to their next level.
void BuildMainMenuScene(di::Container& container) {
    container.AddComponent<MainMenuPlayHandOff>(GameObject::Create("Main Menu Play"));
}

// The level camera looks at the board from in front; the board generator frames it.
engine::Camera& AddLevelCamera() {
    constexpr float CameraDistance = 10.0f;
    GameObject& object = GameObject::Create(std::string(GameScenes::LevelCameraObject));
    object.SetTag(std::string(engine::Camera::MainCameraTag));
    object.transform().SetPosition(engine::Vector3(0.0f, 0.0f, -CameraDistance));
    return object.AddComponent<engine::Camera>();
}

// The level asked for; none lets the board take the player's next level from the play
// records' lookup.
std::shared_ptr<const LevelFormat> LevelToPlay(di::Container& container) {
    const auto* options = container.TryResolve<const LevelSceneOptions>();
    return options ? options->level : nullptr;
}

bool TutorialsPlay(di::Container& container) {
    const auto* options = container.TryResolve<const LevelSceneOptions>();
    return !options || options->tutorials;
}

// The scene's root, GameContext, creates the board from the board template at its start,
// raises BoardCreated (which runs this scene's queued steps) and loads the level onto it,
// filling the pools of the scene's pool manager for it. The level's interface shows the moves
// and the task counters; its tutorial, when it has one, teaches over it; its popups show the
// level's result. The level background comes with
// the meta screens.
void BuildLevelScene(di::Container& container) {
    container.AddComponent<PoolManager>(GameObject::Create("Pool Manager"));
    engine::Camera& camera = AddLevelCamera();
    GameObject& root = GameObject::Create(std::string(GameScenes::GameContextObject));
    root.SetActive(false);  // wakes once its scene values are set
    auto& context = container.AddComponent<GameContext>(root);
    context.sceneCamera = &camera;
    context.boardPrefab = &BuildBoardTemplate(&root.transform());
    GameObject& hud = BuildLevelHud(container);
    if (TutorialsPlay(container))
        BuildLevelTutorial(container, context, hud, hud.GetComponentInChildren<MagicBallPanelController>());
    LevelPanelController& popUps = BuildLevelPopUps(container);
    container.AddComponent<LevelUIManager>(GameObject::Create("Level UI Manager")).levelPanelController =
        &popUps;
    context.level = LevelToPlay(container);
    root.SetActive(true);
}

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

std::size_t ChooseLevelIndex(const LevelLibrary& library, int playerLevel,
                             std::optional<int> levelIndex) {
    const int count = static_cast<int>(library.levelList.size());
    if (count == 0)
        throw std::out_of_range("The level library holds no level");
    if (!levelIndex)
        return static_cast<std::size_t>(std::clamp(playerLevel + 1, 0, count - 1));
    if (*levelIndex < 0 || *levelIndex >= count)
        throw std::out_of_range(engine::Format(
            "The level library has no entry {0}: it holds entries 0 to {1}", *levelIndex, count - 1));
    return static_cast<std::size_t>(*levelIndex);
}

void GameScenes::Register(di::Container& container) {
    for (const SceneEntry& entry : BuildList)
        engine::SceneManager::AddToBuild(
            std::string(entry.name),
            [&container, build = entry.build](engine::Scene&) { build(container); });
}

}  // namespace glimvale
