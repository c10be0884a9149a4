#pragma once

#include "core/scenes/IGameSceneManager.h"
#include "platform/di/Injectable.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Object.h"
#include "presentation/pool/SpriteLibrary.h"
#include "progress/records/LifeManager.h"
#include "progress/records/Progress.h"
#include "progress/records/ProgressUtilities.h"
#include "store/gold/BuyManager.h"
#include "ui/popups/LevelPanels.h"
#include "ui/popups/LossWarnings.h"
#include "ui/popups/Panel.h"

namespace glimvale {

class WinPanel;
struct ButtonClickEventArgs;
struct EventArgsBase;
struct LevelEndedEventArgs;
struct LevelLostEventArgs;
struct ReturnedToLevelEventArgs;
struct BoosterBoughtEventArgs;

// The parent of the level's popups: while it is shown the board takes no touch, and its
// dimming keeps the pointer from the board.
class LevelPopUpContainer final : public Panel {
public:
    void OnEnable() override;
    void OnDisable() override;
};

// Shows the popups around a level on one stack: the win (its animations, which the closing
// run waits for, then the won gold), the loss (the out-of-moves banner, then the offer of
// extra moves with its warnings of what leaving would lose, then the level start panel), the
// leave confirmation, the buy panels and the more-lives panels, and the way back to the main
// menu or into the level again. Routes its popups' buttons from ButtonClicked and ignores the
// others. Subscribed from its creation to its destruction.
//
// A purchase the player cannot pay raises InsufficientGold, on which the store panel opens on
// top when there is one, and ends the button's action: the popup stays.
class LevelPanelController final : public di::Injectable<LevelPanelController> {
public:
    // Template values; any may be absent, and a button whose panel is absent does nothing.
    engine::Ref<engine::GameObject> levelPopUpContainer;
    engine::Ref<engine::GameObject> winPanel;
    engine::Ref<OutOfMovePanel> outOfMovePanel;
    engine::Ref<AddExtraMovePanel> addExtraMovePanel;
    engine::Ref<LeavePanel> leavePanel;
    engine::Ref<LevelStartPanel> levelStartPanel;
    engine::Ref<Panel> moreLifePanel;
    engine::Ref<Panel> moreLifeWithoutTeamPanel;
    engine::Ref<Panel> hammerBuyPanel;
    engine::Ref<Panel> wreckingBallBuyPanel;
    engine::Ref<Panel> magicBrushBuyPanel;
    engine::Ref<Panel> rocketBoosterBuyPanel;
    engine::Ref<Panel> bombBoosterBuyPanel;
    engine::Ref<Panel> spinnerBoosterBuyPanel;
    engine::Ref<Panel> storePanel;

    void InstallDependencies(IGameSceneManager* gameSceneManager, Progress* progress,
                             LifeManager* lifeManager, ProgressUtilities* progressUtilities,
                             Utils::BuyManager* buyManager, const SpriteLibrary* spriteLibrary);
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;

    // The streaks as the level started, from the level-start snapshot: the record's own are
    // already charged for the level by then.
    void SetLevelStartStreaks(int consecutiveDovrasWinsCount, int megaSpinnerWinsCount);

    // The level is lost for want of moves: the banner, then the offer.
    void ShowLosePanel();
    // The level ends in success: the win animations.
    void ShowPlayAnimationPanel();
    // The win is booked: the won gold.
    void ShowWinGoldStarDustPanel(int goldAmount);

    bool IsPanelOpen() const { return _popUpController.IsPanelOpen(); }
    // What the extra-moves offer would warn of now.
    LossStakes CurrentLossStakes() const;

private:
    void ButtonClickedEventHandler(const ButtonClickEventArgs& args);
    void LevelLostEventHandler(const LevelLostEventArgs& args);
    void LevelEndedEventHandler(const LevelEndedEventArgs& args);
    void ReturnedToLevelEventHandler(const ReturnedToLevelEventArgs& args);
    void BoosterBoughtEventHandler(const BoosterBoughtEventArgs& args);
    void InsufficientGoldEventHandler(const EventArgsBase& args);
    template <class Apply>
    void Subscriptions(Apply&& apply);

    void OpenOnTop(Panel* panel);
    void ClosePanel();
    void ShowContainer();
    void ShowLeavePanel();
    void ExitFromExtraMoves();
    void TryAgain();
    void ReturnToMainMenu();
    void SkipLevelEndDetonations();
    // Runs a gold purchase; short of gold it ends here and the popups stay as they are.
    template <class Purchase>
    bool Buy(Purchase&& purchase);
    engine::Routine ShowExtraMovesAfterBannerRoutine();
    WinPanel* FindWinPanel() const;

    PopUpController _popUpController;
    IGameSceneManager* _gameSceneManager = nullptr;
    Progress* _progress = nullptr;
    LifeManager* _lifeManager = nullptr;
    ProgressUtilities* _progressUtilities = nullptr;
    Utils::BuyManager* _buyManager = nullptr;
    const SpriteLibrary* _spriteLibrary = nullptr;
    LossWarningsShown _warningsShown;
    int _prizeTaskDestroyedCount = 0;
    int _currentDovrasWinsCount = 0;
    int _megaSpinnerWinsCount = 0;
    int _retryCount = 0;
    bool _subscribed = false;
};

}  // namespace glimvale
