#include "app/GameScenes.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "app/ApplicationFocusTracker.h"
#include "app/ConsentController.h"
#include "app/LoadingImageHandler.h"
#include "app/NextSceneLoader.h"
#include "board/BoardTemplate.h"
#include "core/level/LevelLibrary.h"
#include "core/scenes/Scenes.h"
#include "level/GameContext.h"
#include "level/LevelBackgroundHandler.h"
#include "platform/presentation/SpriteRenderer.h"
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
#include "core/constants/DebugModeManager.h"
#include "ops/debug/UILogger.h"
#include "ops/leveltools/LevelEditorLevelManager.h"
#include "ops/leveltools/LevelEditorWrapper.h"
#include "core/constants/WebPages.h"
#include "ops/support/HelpshiftManager.h"
#include "ops/support/SupportService.h"
#include "platform/presentation/Image.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "ui/popups/InterfaceObjects.h"
#include "ui/popups/LevelPopUps.h"
#include "platform/presentation/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "core/constants/Constants.h"
#include "ui/menu/MainMenuScene.h"
#include "ui/popups/PopUpParts.h"
#include "ui/store/StoreScene.h"
#include "ui/store/StoreScreens.h"
#include "level/tutorial/TutorialManager.h"
#include "core/state/CoroutineExecutionManager.h"
#include "level/tutorial/MainMenuTutorialManager.h"
#ifdef GLIMVALE_DEVELOPER_RUNS
#include "ops/devtools/DevToolsScenes.h"
#endif

namespace glimvale {

namespace {

using engine::GameObject;

// The first tracker made survives every scene; the copies in later scenes remove themselves.
void AddFocusTracker() {
    GameObject::Create("Application Focus Tracker").AddComponent<ApplicationFocusTracker>();
}

// The consent dialog on a canvas of its own that takes the pointer: a dimmed screen, the
// question, the two pages to read and the button that accepts.
GameObject& BuildConsentDialog() {
    using Constants::ButtonClick;
    using engine::Vector3;
    GameObject& root = GameObject::Create("Consent Canvas");
    ui::AddInterfaceCanvas(root, 0, ui::PointerInput::Taken);
    GameObject& dialog = ui::Child(root, std::string(GameScenes::ConsentDialog));
    dialog.SetActive(false);
    ui::AddImage(ui::Child(dialog, "Background"), "UI/PopUpDimming", {6000.0f, 6000.0f});
    ui::AddImage(ui::Child(dialog, "Frame"), "UI/PopUpPanel", {940.0f, 1100.0f});
    ui::AddText(ui::Child(dialog, "Title", {0.0f, 420.0f, 0.0f}), "Welcome to Glimvale", 72.0f,
                engine::Color::white());
    auto& body = ui::AddText(ui::Child(dialog, "Text", {0.0f, 210.0f, 0.0f}),
                             "Before you play, please read and accept our privacy policy and our "
                             "terms of service.",
                             46.0f, engine::Color::white());
    body.SetBox({800.0f, 260.0f});
    body.SetWrapping(true);
    ui::ReportingButton(dialog, "Privacy Policy Button", "Privacy policy", ButtonClick::PrivacyPolicyButton,
                        {0.0f, 0.0f, 0.0f}, {640.0f, 130.0f});
    ui::ReportingButton(dialog, "Terms And Services Button", "Terms of service",
                        ButtonClick::TermsAndServicesButton, {0.0f, -180.0f, 0.0f}, {640.0f, 130.0f});
    ui::ReportingButton(dialog, "Accept Terms Button", "Accept", ButtonClick::AcceptTermsButton,
                        {0.0f, -400.0f, 0.0f}, {640.0f, 150.0f});
    return dialog;
}

// Developer runs: the on-screen log, over everything and kept through every scene, hidden
// until Left Control and L show it.
void AddDeveloperConsole(di::Container& container) {
    const auto* debugMode = container.TryResolve<const DebugModeManager>();
    if (!debugMode || !debugMode->DebugModeEnabled())
        return;
    constexpr int ConsoleSortingOrder = 1000;
    GameObject& root = GameObject::Create("Developer Console");
    root.DontDestroyOnLoad();
    ui::AddInterfaceCanvas(root, ConsoleSortingOrder, ui::PointerInput::Ignored);
    root.AddComponent<engine::RectTransform>();
    GameObject& console = ui::Child(root, "Debug Console");
    console.SetActive(false);
    console.AddComponent<engine::RectTransform>().SetSizeDelta({1040.0f, 1800.0f});
    ui::AddImage(console, "UI/PopUpDimming", {1040.0f, 1800.0f});
    GameObject& content = ui::Child(console, "Debug Console Content");
    content.AddComponent<engine::RectTransform>().SetSizeDelta({1000.0f, 1760.0f});
    auto& column = content.AddComponent<engine::VerticalLayoutGroup>();
    column.childForceExpandHeight = false;
    GameObject& entry = ui::Child(root, "Debug Console Entry");
    entry.SetActive(false);
    entry.AddComponent<engine::RectTransform>().SetSizeDelta({1000.0f, 60.0f});
    entry.AddComponent<engine::LayoutElement>().preferredSize = {-1.0f, 60.0f};
    entry.AddComponent<engine::Image>();
    auto& text = ui::AddText(ui::Child(entry, "Text"), "", 26.0f, engine::Color::white());
    text.SetBox({980.0f, 56.0f});
    text.SetRichText(false);  // log lines are shown as written
    auto& logger = root.AddComponent<UILogger>();
    logger.debugConsoleContent = &content;
    logger.debugConsoleEntryPrefab = &entry;
    root.AddComponent<UILoggerToggle>().console = &console;
}

void BuildConsentScene(di::Container& container) {
    AddFocusTracker();
    AddDeveloperConsole(container);
    GameObject& dialog = BuildConsentDialog();
    GameObject& object = GameObject::Create("Consent");
    object.SetActive(false);  // wakes once its scene values are set
    container.AddComponent<ConsentController>(object).consentDialog = &dialog;
    object.SetActive(true);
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

namespace {
// The run's tutorials play unless it turned them off (--no-tutorials).
bool TutorialsPlay(di::Container& container) {
    const auto* options = container.TryResolve<const LevelSceneOptions>();
    return !options || options->tutorials;
}

// A new player's first visit to the menu shades it and lifts the area button over the shade
// until it is pressed; a run without tutorials has none.
void AddMainMenuTutorial(di::Container& container) {
    GameObject* menu = GameObject::Find(MainMenuObjects::Canvas);
    if (!menu || !TutorialsPlay(container))
        return;
    GameObject& blackout = ui::Child(*menu, "Tutorial Blackout");
    auto& shade = blackout.AddComponent<engine::Canvas>();
    shade.SetOverrideSorting(true);
    shade.SetSortingOrder(MainMenuTutorialManager::BlackoutSortingOrder);
    ui::AddImage(blackout, "UI/PopUpDimming", ui::DimmingSize);
    blackout.SetActive(false);
    GameObject& object = GameObject::Create("Main Menu Tutorial");
    object.SetActive(false);  // starts once its scene values are set
    auto& tutorial = container.AddComponent<MainMenuTutorialManager>(object);
    tutorial.UseElementFinder(std::make_unique<HierarchyElementFinder>(*menu));
    tutorial.blackoutImage = &blackout;
    object.SetActive(true);
}
}  // namespace

#ifdef GLIMVALE_DEVELOPER_RUNS
// The developer screens come with a developer run; a release build has neither.
bool DeveloperRun(di::Container& container) {
    const auto* debugMode = container.TryResolve<DebugModeManager>();
    return debugMode && debugMode->DebugModeEnabled();
}
#endif

// The menu, its first visit's tutorial, and the help page its Support button (SupportButton)
// opens.
void BuildMainMenuScene(di::Container& container) {
    BuildMainMenu(container);
    AddMainMenuTutorial(container);
    container.AddComponent<HelpshiftManager>(GameObject::Create("Helpshift Manager"));
#ifdef GLIMVALE_DEVELOPER_RUNS
    if (DeveloperRun(container))
        BuildMainMenuDebugBar(container);
#endif
}

// The store over the level's popups, which open it when gold runs short, and the payment
// screen of the purchases made there.
void AddLevelStore(di::Container& container, LevelPanelController& popUps) {
    GameObject& canvas = popUps.transform().root().gameObject();
    popUps.storePanel = &BuildStorePanel(container, canvas);
    AddPaymentScreen(container, canvas);
}

// The level camera looks at the board from in front; the board generator frames it.
engine::Camera& AddLevelCamera() {
    constexpr float CameraDistance = 10.0f;
    GameObject& object = GameObject::Create(std::string(GameScenes::LevelCameraObject));
    object.SetTag(std::string(engine::Camera::MainCameraTag));
    object.transform().SetPosition(engine::Vector3(0.0f, 0.0f, -CameraDistance));
    return object.AddComponent<engine::Camera>();
}

// The pictures behind the board, from the sprite art; one size for all of them.
void AddLevelBackground(di::Container& container, GameContext& context) {
    GameObject& object = GameObject::Create("Level Background");
    object.transform().SetPosition(engine::Vector3(0.0f, 0.0f, 5.0f));
    auto& picture = object.AddComponent<engine::SpriteRenderer>();
    picture.SetSortingLayerName(Constants::ToString(Constants::SortingLayerName::Default));
    auto& handler = container.AddComponent<LevelBackgroundHandler>(object);
    handler.backgrounds = {"Backgrounds/Level 1", "Backgrounds/Level 2", "Backgrounds/Level 3",
                           "Backgrounds/Level 4"};
    handler.pictureSize = engine::Vector2(4.5f, 8.0f);
    handler.spriteRenderer = &picture;
    context.backgroundHandler = &handler;
}

// The level editor's record while the editor is open, else the level asked for; none lets the
// board take the player's next level from the play records' lookup.
std::shared_ptr<const LevelFormat> LevelToPlay(di::Container& container) {
    if (const LevelEditorLevelManager* editor = LevelEditorLevelManager::Instance.Get())
        return editor->GetLevel();
    const auto* options = container.TryResolve<const LevelSceneOptions>();
    return options ? options->level : nullptr;
}

// The scene's root, GameContext, creates the board from the board template at its start,
// raises BoardCreated (which runs this scene's queued steps) and loads the level onto it,
// filling the pools of the scene's pool manager for it. The level's interface shows the moves
// and the task counters; its tutorial, when it has one, teaches over it; its popups show the
// level's result; the level's picture lies behind the board.
void BuildLevelScene(di::Container& container) {
    container.AddComponent<PoolManager>(GameObject::Create("Pool Manager"));
    engine::Camera& camera = AddLevelCamera();
    GameObject& root = GameObject::Create(std::string(GameScenes::GameContextObject));
    root.SetActive(false);  // wakes once its scene values are set
    auto& context = container.AddComponent<GameContext>(root);
    context.sceneCamera = &camera;
    context.boardPrefab = &BuildBoardTemplate(&root.transform());
    AddLevelBackground(container, context);
    GameObject& hud = BuildLevelHud(container);
    BuildLevelSettings(container);
    if (TutorialsPlay(container))
        BuildLevelTutorial(container, context, hud, hud.GetComponentInChildren<MagicBallPanelController>());
    LevelPanelController& popUps = BuildLevelPopUps(container);
    AddLevelStore(container, popUps);
    container.AddComponent<LevelUIManager>(GameObject::Create("Level UI Manager")).levelPanelController =
        &popUps;
#ifdef GLIMVALE_DEVELOPER_RUNS
    if (DeveloperRun(container))
        BuildAdminPanels(container, context);
#endif
    context.level = LevelToPlay(container);
    root.SetActive(true);
}

#ifdef GLIMVALE_DEVELOPER_RUNS
// The level editor of this build is its bridge alone: it plays the record the run was given
// (LevelSceneOptions) in a level scene beside it, seen through the level camera until S swaps
// to the editor's own.
void BuildLevelEditorScene(di::Container& container) {
    AddDeveloperConsole(container);
    GameObject& camera = GameObject::Create("Level Editor Camera");
    camera.SetTag(std::string(engine::Camera::MainCameraTag));
    camera.AddComponent<engine::Camera>();
    GameObject::Create("Level Editor").AddComponent<LevelEditorWrapper>();
    GameObject& object = GameObject::Create("Level Editor Level Manager");
    object.SetActive(false);  // wakes once its scene values are set
    auto& manager = container.AddComponent<LevelEditorLevelManager>(object);
    if (const auto* options = container.TryResolve<const LevelSceneOptions>())
        manager.level = options->level;
    object.SetActive(true);
}
#endif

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
#ifdef GLIMVALE_DEVELOPER_RUNS
    {Scenes::LevelEditorScene, &BuildLevelEditorScene},
#endif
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
