#include "level/hud/LevelUIManager.h"

#include "core/events/EventManager.h"
#include "platform/engine/GameObject.h"
#include "ui/popups/LevelPanelController.h"

namespace glimvale {

void LevelUIManager::Awake() {
    EventManager::OnLevelEndGame.Subscribe(this, &LevelUIManager::LevelEndGameEventHandler);
    EventManager::OnLevelWon.Subscribe(this, &LevelUIManager::LevelWonEventHandler);
    _subscribed = true;
}

void LevelUIManager::OnDestroy() {
    if (!_subscribed)
        return;
    _subscribed = false;
    EventManager::OnLevelEndGame.Unsubscribe(this, &LevelUIManager::LevelEndGameEventHandler);
    EventManager::OnLevelWon.Unsubscribe(this, &LevelUIManager::LevelWonEventHandler);
}

void LevelUIManager::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(levelPanelController);
}

void LevelUIManager::ShowWinPanel(int goldAmount) {
    if (LevelPanelController* popUps = levelPanelController.Get())
        popUps->ShowWinGoldStarDustPanel(goldAmount);
}

void LevelUIManager::LevelEndGameEventHandler(const LevelEndGameEventArgs& args) {
    if (!args.Success)
        return;
    if (LevelPanelController* popUps = levelPanelController.Get())
        popUps->ShowPlayAnimationPanel();
}

void LevelUIManager::LevelWonEventHandler(const LevelWonEventArgs& args) {
    ShowWinPanel(args.WonGoldAmount);
}

}  // namespace glimvale
