/*
 * Turns the level's events into calls on the popup controller. One list of event and handler pairs
 * serves both Awake and OnDestroy. The handlers pass on what the event carries, except at level
 * start, where the streaks come from the board's snapshot, and on a loss, where the retry count is
 * also kept for a later purchase of moves. A missing popup controller makes these calls do
 * nothing.
 */
#include "level/hud/LevelUIManager.h"

#include "board/Board.h"
#include "core/events/EventManager.h"
#include "platform/engine/GameObject.h"
#include "progress/records/ProgressSnapshot.h"
#include "store/gold/BuyManager.h"
#include "ui/popups/LevelPanelController.h"

namespace glimvale {

// Both pointers are kept without being owned, and either may be null: no container means no
// streaks are handed over, no buy manager means no moves can be bought.
void LevelUIManager::InstallDependencies(di::Container& container, Utils::BuyManager* buyManager) {
    _container = &container;
    _buyManager = buyManager;
}

// Calls `apply` once per event with its handler. It is a template because the events carry
// different argument types, which the generic lambdas in Awake and OnDestroy accept one by one.
template <class Apply>
void LevelUIManager::Subscriptions(Apply&& apply) {
    using Self = LevelUIManager;
    apply(EventManager::OnLevelStarted, &Self::LevelStartedEventHandler);
    apply(EventManager::OnLevelEndGame, &Self::LevelEndGameEventHandler);
    apply(EventManager::OnLevelWon, &Self::LevelWonEventHandler);
    apply(EventManager::OnLevelLost, &Self::LevelLostEventHandler);
}

void LevelUIManager::Awake() {
    Subscriptions([this](auto& handlers, auto handler) { handlers.Subscribe(this, handler); });
    _subscribed = true;
}

void LevelUIManager::OnDestroy() {
    if (!_subscribed)
        return;
    _subscribed = false;
    Subscriptions([this](auto& handlers, auto handler) { handlers.Unsubscribe(this, handler); });
}

void LevelUIManager::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(levelPanelController);
}

void LevelUIManager::ShowWinPanel(int goldAmount) {
    if (LevelPanelController* popUps = levelPanelController.Get())
        popUps->ShowWinGoldStarDustPanel(goldAmount);
}

void LevelUIManager::ShowLosePanel() {
    if (LevelPanelController* popUps = levelPanelController.Get())
        popUps->ShowLosePanel();
}

// Uses the count from the latest loss: after a loss with RetryTimes 2 it calls BuyMoves(2). Before
// a loss has been reported the count is 0.
void LevelUIManager::ReturnToLevelWithExtraMoves() {
    if (_buyManager)
        _buyManager->BuyMoves(_retryTimes);
}

// The record's streaks are already charged for this level when it starts; the snapshot keeps
// them as they were.
void LevelUIManager::LevelStartedEventHandler(const LevelStartedEventArgs&) {
    LevelPanelController* popUps = levelPanelController.Get();
    // Looked up at each level start and not kept, so the streaks come from the board the container
    // holds at that moment. Without a board or snapshot the popups keep the streaks they had.
    const Board* board = _container ? _container->TryResolve<Board>() : nullptr;
    const ProgressSnapshot* snapshot = board ? board->ProgressSnapshot() : nullptr;
    if (popUps && snapshot)
        popUps->SetLevelStartStreaks(snapshot->ConsecutiveDovrasWinsCount(), snapshot->MegaSpinnerWinsCount());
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

void LevelUIManager::LevelLostEventHandler(const LevelLostEventArgs& args) {
    // Stored before the panel opens, so that buying moves from there already uses this loss's
    // count.
    _retryTimes = args.RetryTimes;
    ShowLosePanel();
}

}  // namespace glimvale
