/*
 * Turns hub events into panels opened and closed on one stack, with the container switched on
 * before a panel opens and off once the stack is empty. The level's events leave a retry count and
 * a prize count behind, which later set the price of extra moves and feed the warnings. A loss
 * runs through a coroutine from banner to offer; from there each press of giving up asks
 * NextLossStep what comes next. Purchases pass through Buy, whose result tells the button's action
 * whether to close its popup. The win panel bypasses the stack and is activated directly.
 */
#include "ui/popups/LevelPanelController.h"

#include "core/constants/Constants.h"
#include "core/events/EventManager.h"
#include "core/scenes/IGameSceneManager.h"
#include "core/scenes/Scenes.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Selectable.h"
#include "presentation/pool/SpriteLibrary.h"
#include "progress/records/LifeManager.h"
#include "progress/records/Progress.h"
#include "progress/records/ProgressUtilities.h"
#include "store/gold/BuyManager.h"
#include "ui/popups/LevelPanels.h"
#include "ui/popups/WinPanel.h"

namespace glimvale {

namespace {

using Constants::ButtonClick;
using Constants::ItemType;
using Constants::PowerUpType;

// Switches off direct children only. Deeper objects keep their own flags and reappear as they were
// when their parent is activated again.
void DeactivateChildren(engine::GameObject& object) {
    for (engine::Transform* child : object.transform().children())
        child->gameObject().SetActive(false);
}

// Does nothing when the panel has no background or the background carries no button.
void SetBackgroundClickable(const Panel& panel, bool clickable) {
    if (engine::GameObject* shown = panel.background.Get())
        if (auto* button = shown->GetComponent<engine::Button>())
            button->SetInteractable(clickable);
}

}  // namespace

// --- The container ---------------------------------------------------------------------------

void LevelPopUpContainer::OnEnable() {
    EventManager::DisableTouch();
    Panel::OnEnable();
    // Each showing starts empty, whatever was left active before. This is why the container must
    // be activated before a panel is opened: a child opened first would be switched off again
    // here.
    DeactivateChildren(gameObject());
    // Makes the dimming's button inert while the container is shown; OnDisable restores it.
    SetBackgroundClickable(*this, false);
}

void LevelPopUpContainer::OnDisable() {
    // Undoes OnEnable in reverse order, so touch comes back to the board last.
    SetBackgroundClickable(*this, true);
    Panel::OnDisable();
    EventManager::EnableTouch();
}

// --- Life cycle ------------------------------------------------------------------------------

void LevelPanelController::InstallDependencies(IGameSceneManager* gameSceneManager,
                                               Progress* progress, LifeManager* lifeManager,
                                               ProgressUtilities* progressUtilities,
                                               Utils::BuyManager* buyManager,
                                               const SpriteLibrary* spriteLibrary) {
    // The services are kept as plain pointers and are not owned. They may be null, and the methods
    // below check for that before using them.
    _gameSceneManager = gameSceneManager;
    _progress = progress;
    _lifeManager = lifeManager;
    _progressUtilities = progressUtilities;
    _buyManager = buyManager;
    _spriteLibrary = spriteLibrary;
}

void LevelPanelController::RemapReferences(const engine::ObjectRemap& remap) {
    // Lists the reference fields of the class one by one. A newly added panel field needs its own
    // line here, or it is left out of the remapping.
    remap.Remap(levelPopUpContainer);
    remap.Remap(winPanel);
    remap.Remap(outOfMovePanel);
    remap.Remap(addExtraMovePanel);
    remap.Remap(leavePanel);
    remap.Remap(levelStartPanel);
    remap.Remap(moreLifePanel);
    remap.Remap(moreLifeWithoutTeamPanel);
    remap.Remap(hammerBuyPanel);
    remap.Remap(wreckingBallBuyPanel);
    remap.Remap(magicBrushBuyPanel);
    remap.Remap(rocketBoosterBuyPanel);
    remap.Remap(bombBoosterBuyPanel);
    remap.Remap(spinnerBoosterBuyPanel);
    remap.Remap(storePanel);
}

// The single list of events and handlers, walked by Awake to subscribe and by OnDestroy to
// unsubscribe. Adding a pair here keeps both sides matched.
template <class Apply>
void LevelPanelController::Subscriptions(Apply&& apply) {
    using Self = LevelPanelController;
    apply(EventManager::OnButtonClick, &Self::ButtonClickedEventHandler);
    apply(EventManager::OnLevelLost, &Self::LevelLostEventHandler);
    apply(EventManager::OnLevelEnded, &Self::LevelEndedEventHandler);
    apply(EventManager::OnReturnedToLevel, &Self::ReturnedToLevelEventHandler);
    apply(EventManager::OnBuyBooster, &Self::BoosterBoughtEventHandler);
    apply(EventManager::OnInsufficientGold, &Self::InsufficientGoldEventHandler);
}

void LevelPanelController::Awake() {
    Subscriptions([this](auto& handlers, auto handler) { handlers.Subscribe(this, handler); });
    // Lets OnDestroy tell whether there is anything to undo: it returns early if Awake never ran
    // or the handlers are already removed.
    _subscribed = true;
}

void LevelPanelController::OnEnable() { DeactivateChildren(gameObject()); }

// Gives touch back to the board when the controller goes away, even if a popup was open at that
// moment.
void LevelPanelController::OnDisable() { EventManager::EnableTouch(); }

void LevelPanelController::OnDestroy() {
    if (!_subscribed)
        return;
    _subscribed = false;
    Subscriptions([this](auto& handlers, auto handler) { handlers.Unsubscribe(this, handler); });
}

void LevelPanelController::SetLevelStartStreaks(int consecutiveDovrasWinsCount,
                                                int megaSpinnerWinsCount) {
    _currentDovrasWinsCount = consecutiveDovrasWinsCount;
    _megaSpinnerWinsCount = megaSpinnerWinsCount;
}

// --- The stack -------------------------------------------------------------------------------

void LevelPanelController::ShowContainer() {
    if (engine::GameObject* container = levelPopUpContainer.Get(); container && !container->activeSelf())
        container->SetActive(true);
}

void LevelPanelController::OpenOnTop(Panel* panel) {
    // Checked before the container is shown, since an absent panel would otherwise leave the board
    // dimmed and without touch and nothing to close.
    if (!panel)
        return;
    // Must precede OpenPanel, because enabling the container deactivates its children.
    ShowContainer();
    _popUpController.OpenPanel(panel);
}

void LevelPanelController::ClosePanel() {
    _popUpController.ClosePanel();
    // Closing the top panel may uncover another one. The container, and with it the block on
    // touch, goes only when the stack is empty.
    if (!_popUpController.IsPanelOpen())
        if (engine::GameObject* container = levelPopUpContainer.Get())
            container->SetActive(false);
}

// --- The loss --------------------------------------------------------------------------------

void LevelPanelController::ShowLosePanel() {
    ShowContainer();
    if (OutOfMovePanel* banner = outOfMovePanel.Get())
        _popUpController.OpenPanel(banner);
    // Started even without a banner; the wait then ends at once and the offer follows directly.
    StartCoroutine(ShowExtraMovesAfterBannerRoutine());
}

engine::Routine LevelPanelController::ShowExtraMovesAfterBannerRoutine() {
    // Looks the banner up again at each check instead of holding a pointer across frames.
    co_await engine::WaitWhile{[this] {
        const OutOfMovePanel* banner = outOfMovePanel.Get();
        return banner && banner->IsPlaying();
    }};
    // Clears the banner and whatever lay under it, such as the leave confirmation that led here.
    // It uses the stack directly, not ClosePanel, so the container stays on until the offer opens.
    _popUpController.CloseAllPanels();
    if (AddExtraMovePanel* offer = addExtraMovePanel.Get())
        OpenOnTop(offer);
}

LossStakes LevelPanelController::CurrentLossStakes() const {
    LossStakes stakes;
    // No prize-bar event runs in this program yet, so no step of one is at stake.
    stakes.prizeTaskDestroyedCount = _prizeTaskDestroyedCount;
    // Without the utilities both features count as locked, so their streaks are not at stake.
    stakes.dovrasGiftUnlocked = _progressUtilities && _progressUtilities->IsDovrasGiftUnlock();
    stakes.consecutiveDovrasWinsCount = _currentDovrasWinsCount;
    stakes.megaSpinnerUnlocked = _progressUtilities && _progressUtilities->IsMegaSpinnerUnLock();
    stakes.megaSpinnerWinsCount = _megaSpinnerWinsCount;
    return stakes;
}

void LevelPanelController::ExitFromExtraMoves() {
    // Each press takes one step. With an unlocked gift and a streak of 2, the first press shows
    // the warning and sets its flag, and the second finds nothing left to warn of and reaches
    // LevelLost.
    const LossStakes stakes = CurrentLossStakes();
    AddExtraMovePanel* offer = addExtraMovePanel.Get();
    switch (NextLossStep(stakes, _warningsShown)) {
    case LossStep::PrizeStepWarning:
        // Reading prizeStep relies on NextLossStep choosing this case only when a step is present.
        if (offer)
            offer->ShowLosingCollectedZuzidUvuzTaskPanel(stakes.prizeStep->taskSprite,
                                                         stakes.prizeStep->taskAmount);
        // Set even when there is no offer panel to show the warning. Otherwise the next press
        // would land on this case again and the level could never be given up.
        _warningsShown.prizeStep = true;
        break;
    case LossStep::DovrasGiftAndMegaSpinner: {
        // One panel serves both stakes, and an empty chest means that the gift is not at stake.
        // Ten mega spinner wins without a gift streak give true and no chest.
        std::optional<std::string_view> chest;
        if (stakes.DovrasGiftAtStake())
            if (const auto tag = stakes.DovrasGiftChest())
                chest = _spriteLibrary ? _spriteLibrary->GetSprite(*tag) : Constants::ToString(*tag);
        if (offer)
            offer->ShowLosingDovraGiftAndMegaSpinnerPanel(stakes.MegaSpinnerAtStake(), chest);
        _warningsShown.dovrasGiftAndMegaSpinner = true;
        break;
    }
    case LossStep::LevelLost:
        _popUpController.CloseAllPanels();
        // The level start panel opens before the loss is announced, so listeners to ExactLevelLost
        // find the popups already in their final state.
        OpenOnTop(levelStartPanel.Get());
        EventManager::ExactLevelLost();
        // The next loss warns afresh; flags left set would skip straight to the end.
        _warningsShown = {};
        break;
    }
}

void LevelPanelController::ReturnedToLevelEventHandler(const ReturnedToLevelEventArgs&) {
    // Buying moves ends the offer without reaching LevelLost, so the flags have to be cleared on
    // this path as well.
    _warningsShown = {};
    _popUpController.CloseAllPanels();
    DeactivateChildren(gameObject());
}

void LevelPanelController::LevelLostEventHandler(const LevelLostEventArgs& args) {
    // Kept for BuyMoves, which is priced by it. The event therefore has to arrive before the
    // player presses the buy button.
    _retryCount = args.RetryTimes;
}

void LevelPanelController::LevelEndedEventHandler(const LevelEndedEventArgs& args) {
    _prizeTaskDestroyedCount = args.PrizeCount;
}

void LevelPanelController::BoosterBoughtEventHandler(const BoosterBoughtEventArgs&) { ClosePanel(); }

void LevelPanelController::InsufficientGoldEventHandler(const EventArgsBase&) {
    OpenOnTop(storePanel.Get());
}

// --- The way on ------------------------------------------------------------------------------

void LevelPanelController::ShowLeavePanel() {
    LeavePanel* leave = leavePanel.Get();
    if (!leave)
        return;
    OpenOnTop(leave);
    // The page is chosen at each opening, because infinite life can begin or run out between two
    // of them. Without a life manager the broken-life page shows.
    leave->ShowPage(_lifeManager && _lifeManager->InfiniteLifeIsActive() ? LeavePanel::Page::InfiniteLife
                                                                        : LeavePanel::Page::BrokenLife);
}

void LevelPanelController::TryAgain() {
    // Infinite life allows a retry even at 0 lives. Without a progress record there is nothing to
    // check, and the retry goes ahead.
    const bool hasLife = !_progress || _progress->Life() > 0 || (_lifeManager && _lifeManager->InfiniteLifeIsActive());
    if (!hasLife) {
        // _progress cannot be null here, since a missing record counts as having a life above.
        OpenOnTop(_progress->IsTeamActive() ? moreLifePanel.Get() : moreLifeWithoutTeamPanel.Get());
        return;
    }
    // Running tweens are stopped first, so that none goes on moving objects of the scene about to
    // be replaced.
    tween::KillAll();
    if (_gameSceneManager)
        _gameSceneManager->ReloadActiveSceneThroughLoadingSceneAsync();
}

void LevelPanelController::ReturnToMainMenu() {
    // In the level editor the button does nothing.
    if (_gameSceneManager && !_gameSceneManager->IsLevelEditorLoaded())
        _gameSceneManager->LoadSceneThroughLoadingSceneAsync(Scenes::MainMenuScene);
}

template <class Purchase>
bool LevelPanelController::Buy(Purchase&& purchase) {
    if (!_buyManager)
        return false;
    // True means that the purchase ran to its end. Too little gold is the one failure turned into
    // false; other exceptions pass through to the caller.
    try {
        purchase(*_buyManager);
        return true;
    } catch (const InsufficientGoldException&) {
        return false;  // the hub heard it and the store is on top
    }
}

// --- The win ---------------------------------------------------------------------------------

WinPanel* LevelPanelController::FindWinPanel() const {
    // The reference is to a plain object, so the component is looked up on it. Callers get null if
    // either is absent.
    engine::GameObject* object = winPanel.Get();
    return object ? object->GetComponent<WinPanel>() : nullptr;
}

// Not through the stack: the win screen stays under whatever opens over it.
void LevelPanelController::ShowPlayAnimationPanel() {
    // The container goes first, as its enabling switches off its children; the win panel is then
    // activated before its animation starts.
    if (engine::GameObject* container = levelPopUpContainer.Get())
        container->SetActive(true);
    if (WinPanel* panel = FindWinPanel()) {
        panel->gameObject().SetActive(true);
        panel->PlayWonAnimation();
    }
}

void LevelPanelController::ShowWinGoldStarDustPanel(int goldAmount) {
    // A container already shown is left alone, so the win panel isn't deactivated between its
    // animation and the gold.
    ShowContainer();
    if (WinPanel* panel = FindWinPanel())
        panel->ShowWinGoldStarDust(goldAmount);
}

void LevelPanelController::SkipLevelEndDetonations() {
    // The skip is announced even without a win panel, whose only part here is to hide its button.
    EventManager::SkipLevelEndDetonations();
    if (WinPanel* panel = FindWinPanel())
        panel->HideSkipButton();
}

// --- The buttons -----------------------------------------------------------------------------

void LevelPanelController::ButtonClickedEventHandler(const ButtonClickEventArgs& args) {
    // The buy buttons: what each buys, and the popup it closes once paid.
    const auto buyPowerUp = [this](PowerUpType kind) {
        if (Buy([kind](Utils::BuyManager& buy) { buy.BuyPowerUp(kind); }))
            ClosePanel();
    };
    // The popup closes and the booster is switched on only after payment. Short of gold, the early
    // return leaves both as they were.
    const auto buyBooster = [this](ItemType kind) {
        if (!Buy([kind](Utils::BuyManager& buy) { buy.BuyBooster(kind); }))
            return;
        ClosePanel();
        EventManager::BoosterToggle(kind, true);
    };

    switch (args.ButtonClick) {
    case ButtonClick::OpenRocketBuyPanelButton: OpenOnTop(rocketBoosterBuyPanel.Get()); break;
    case ButtonClick::OpenBombBuyPanelButton: OpenOnTop(bombBoosterBuyPanel.Get()); break;
    case ButtonClick::OpenSpinnerBuyPanelButton: OpenOnTop(spinnerBoosterBuyPanel.Get()); break;
    case ButtonClick::BuyMoreLiveButton:
        if (Buy([](Utils::BuyManager& buy) { buy.BuyMoreLive(); }))
            ClosePanel();
        break;
    case ButtonClick::TryAgainButton: TryAgain(); break;
    case ButtonClick::LevelLeaveButton: ShowLeavePanel(); break;
    case ButtonClick::BuyMovesButton:
        // A paid purchase raises ReturnedToLevel, whose handler has already emptied the stack by
        // the time Buy returns. ClosePanel then makes sure that the container is off too.
        if (Buy([this](Utils::BuyManager& buy) { buy.BuyMoves(_retryCount); }))
            ClosePanel();
        break;
    case ButtonClick::AddHammerButton: OpenOnTop(hammerBuyPanel.Get()); break;
    case ButtonClick::AddWreckingBallButton: OpenOnTop(wreckingBallBuyPanel.Get()); break;
    case ButtonClick::AddMagicBrushButton: OpenOnTop(magicBrushBuyPanel.Get()); break;
    case ButtonClick::ExitFromExtraMovesButton: ExitFromExtraMoves(); break;
    case ButtonClick::ReturnToMainMenuButton: ReturnToMainMenu(); break;
    // Confirming the leave starts the ordinary loss, so a player who leaves also sees the banner
    // and the offer of extra moves.
    case ButtonClick::LeaveButton: ShowLosePanel(); break;
    case ButtonClick::BuyHammerButton: buyPowerUp(PowerUpType::Hammer); break;
    case ButtonClick::BuyWreckingBallButton: buyPowerUp(PowerUpType::WreckingBall); break;
    case ButtonClick::BuyMagicBrushButton: buyPowerUp(PowerUpType::MagicBrush); break;
    case ButtonClick::BuyRocketBoosterButton: buyBooster(ItemType::Rocket); break;
    case ButtonClick::BuyBombBoosterButton: buyBooster(ItemType::Bomb); break;
    case ButtonClick::BuySpinnerBoosterButton: buyBooster(ItemType::Spinner); break;
    case ButtonClick::ClosePanelButton: ClosePanel(); break;
    case ButtonClick::SkipToContentButton: SkipLevelEndDetonations(); break;
    // The hub carries the clicks of other screens as well, and these pass without effect.
    default: break;
    }
}

}  // namespace glimvale
