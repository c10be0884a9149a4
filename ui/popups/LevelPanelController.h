#pragma once

#include "core/scenes/IGameSceneManager.h"
#include "platform/di/Injectable.h"
#include "platform/engine/Object.h"
#include "ui/popups/Panel.h"

namespace glimvale {

class WinPanel;
struct ButtonClickEventArgs;

// The parent of the level's popups: while it is shown the board takes no touch.
class LevelPopUpContainer final : public Panel {
public:
    void OnEnable() override;
    void OnDisable() override;
};

// Shows the popups around a level. So far the win: its animations (the closing run waits for
// them), then the won gold, and the way back to the main menu. Routes the buttons of its
// popups from ButtonClicked and ignores the others. Subscribed from its creation to its
// destruction.
class LevelPanelController final : public di::Injectable<LevelPanelController> {
public:
    // Template values.
    engine::Ref<engine::GameObject> levelPopUpContainer;
    engine::Ref<engine::GameObject> winPanel;

    void InstallDependencies(IGameSceneManager* gameSceneManager);
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;

    // The level ends in success: the win animations.
    void ShowPlayAnimationPanel();
    // The win is booked: the won gold.
    void ShowWinGoldStarDustPanel(int goldAmount);

private:
    void ButtonClickedEventHandler(const ButtonClickEventArgs& args);
    void ClosePanel();
    void ReturnToMainMenu();
    void SkipLevelEndDetonations();
    WinPanel* FindWinPanel() const;

    PopUpController _popUpController;
    IGameSceneManager* _gameSceneManager = nullptr;
    bool _subscribed = false;
};

}  // namespace glimvale
