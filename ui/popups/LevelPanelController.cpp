#include "ui/popups/LevelPanelController.h"

#include "core/constants/Constants.h"
#include "core/events/EventManager.h"
#include "core/scenes/IGameSceneManager.h"
#include "core/scenes/Scenes.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "ui/popups/WinPanel.h"

namespace glimvale {

namespace {

void DeactivateChildren(engine::GameObject& object) {
    for (engine::Transform* child : object.transform().children())
        child->gameObject().SetActive(false);
}

}  // namespace

void LevelPopUpContainer::OnEnable() {
    EventManager::DisableTouch();
    Panel::OnEnable();
    DeactivateChildren(gameObject());
}

void LevelPopUpContainer::OnDisable() {
    Panel::OnDisable();
    EventManager::EnableTouch();
}

void LevelPanelController::InstallDependencies(IGameSceneManager* gameSceneManager) {
    _gameSceneManager = gameSceneManager;
}

void LevelPanelController::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(levelPopUpContainer);
    remap.Remap(winPanel);
}

void LevelPanelController::Awake() {
    EventManager::OnButtonClick.Subscribe(this, &LevelPanelController::ButtonClickedEventHandler);
    _subscribed = true;
}

void LevelPanelController::OnEnable() { DeactivateChildren(gameObject()); }

void LevelPanelController::OnDestroy() {
    if (!_subscribed)
        return;
    _subscribed = false;
    EventManager::OnButtonClick.Unsubscribe(this, &LevelPanelController::ButtonClickedEventHandler);
}

WinPanel* LevelPanelController::FindWinPanel() const {
    engine::GameObject* object = winPanel.Get();
    return object ? object->GetComponent<WinPanel>() : nullptr;
}

// Not through the stack: the win screen stays under whatever opens over it.
void LevelPanelController::ShowPlayAnimationPanel() {
    if (engine::GameObject* container = levelPopUpContainer.Get())
        container->SetActive(true);
    if (WinPanel* panel = FindWinPanel()) {
        panel->gameObject().SetActive(true);
        panel->PlayWonAnimation();
    }
}

void LevelPanelController::ShowWinGoldStarDustPanel(int goldAmount) {
    if (engine::GameObject* container = levelPopUpContainer.Get(); container && !container->activeSelf())
        container->SetActive(true);
    if (WinPanel* panel = FindWinPanel())
        panel->ShowWinGoldStarDust(goldAmount);
}

void LevelPanelController::ButtonClickedEventHandler(const ButtonClickEventArgs& args) {
    switch (args.ButtonClick) {
    case Constants::ButtonClick::ReturnToMainMenuButton:
        ReturnToMainMenu();
        break;
    case Constants::ButtonClick::ClosePanelButton:
        ClosePanel();
        break;
    case Constants::ButtonClick::SkipToContentButton:
        SkipLevelEndDetonations();
        break;
    default:
        break;
    }
}

void LevelPanelController::ClosePanel() {
    _popUpController.ClosePanel();
    if (!_popUpController.IsPanelOpen())
        if (engine::GameObject* container = levelPopUpContainer.Get())
            container->SetActive(false);
}

void LevelPanelController::ReturnToMainMenu() {
    if (_gameSceneManager && !_gameSceneManager->IsLevelEditorLoaded())
        _gameSceneManager->LoadSceneThroughLoadingSceneAsync(Scenes::MainMenuScene);
}

void LevelPanelController::SkipLevelEndDetonations() {
    EventManager::SkipLevelEndDetonations();
    if (WinPanel* panel = FindWinPanel())
        panel->HideSkipButton();
}

}  // namespace glimvale
