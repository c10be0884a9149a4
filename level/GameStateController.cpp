#include "level/GameStateController.h"

#include "board/Board.h"
#include "core/events/EventManager.h"
#include "level/input/TouchStateController.h"
#include "platform/engine/Component.h"
#include "tools/ToolKinds.h"

namespace glimvale {

void StateTouchEnabled::UpdateState() {
    if (auto* touch = _board.TouchStateController())
        touch->UpdateState();
}

GameStateController::GameStateController(Board& board)
    : _stateTouchDisabled(board), _stateTouchEnabled(board), _stateLevelEnd(board) {
    EventManager::OnEnableTouch.Subscribe(this, &GameStateController::EnableTouchEventHandler);
    EventManager::OnDisableTouch.Subscribe(this, &GameStateController::DisableTouchEventHandler);
    EventManager::OnTapEnabled.Subscribe(this, &GameStateController::TapEnabledEventHandler);
    EventManager::OnTapDisabled.Subscribe(this, &GameStateController::TapDisabledEventHandler);
    EventManager::OnSwipeEnabled.Subscribe(this, &GameStateController::SwipeEnabledEventHandler);
    EventManager::OnSwipeDisabled.Subscribe(this, &GameStateController::SwipeDisabledEventHandler);
    EventManager::OnReturnedToLevel.Subscribe(this,
                                              &GameStateController::ReturnedToLevelEventHandler);
    EventManager::OnLevelEndGame.Subscribe(this, &GameStateController::LevelEndGameEventHandler);
    EventManager::OnToolStartedDetonating.Subscribe(
        this, &GameStateController::ToolStartedDetonatingEventHandler);
    EventManager::OnSpinnerActivationCompleted.Subscribe(
        this, &GameStateController::SpinnerActivationCompletedEventHandler);
    _subscribed = true;
    Initialize(&_stateTouchDisabled);
}

GameStateController::~GameStateController() {
    Dispose();
}

void GameStateController::Dispose() {
    if (!_subscribed)
        return;
    _subscribed = false;
    EventManager::OnEnableTouch.Unsubscribe(this, &GameStateController::EnableTouchEventHandler);
    EventManager::OnDisableTouch.Unsubscribe(this, &GameStateController::DisableTouchEventHandler);
    EventManager::OnTapEnabled.Unsubscribe(this, &GameStateController::TapEnabledEventHandler);
    EventManager::OnTapDisabled.Unsubscribe(this, &GameStateController::TapDisabledEventHandler);
    EventManager::OnSwipeEnabled.Unsubscribe(this, &GameStateController::SwipeEnabledEventHandler);
    EventManager::OnSwipeDisabled.Unsubscribe(this,
                                              &GameStateController::SwipeDisabledEventHandler);
    EventManager::OnReturnedToLevel.Unsubscribe(this,
                                                &GameStateController::ReturnedToLevelEventHandler);
    EventManager::OnLevelEndGame.Unsubscribe(this, &GameStateController::LevelEndGameEventHandler);
    EventManager::OnToolStartedDetonating.Unsubscribe(
        this, &GameStateController::ToolStartedDetonatingEventHandler);
    EventManager::OnSpinnerActivationCompleted.Unsubscribe(
        this, &GameStateController::SpinnerActivationCompletedEventHandler);
}

void GameStateController::ChangeState(GameState* newState) {
    if (CurrentState() == &_stateLevelEnd)
        return;
    StateController::ChangeState(newState);
}

void GameStateController::DisableTouch() {
    ++_disabledTouchCounter;
    ChangeState(&_stateTouchDisabled);
}

void GameStateController::EnableTouch() {
    if (--_disabledTouchCounter > 0)
        return;
    _disabledTouchCounter = 0;
    ChangeState(&_stateTouchEnabled);
}

void GameStateController::EnableTap() {
    if (_disabledTapCounter > 0)
        --_disabledTapCounter;
}

void GameStateController::EnableSwipe() {
    if (_disableSwipeCounter > 0)
        --_disableSwipeCounter;
}

void GameStateController::EnableTouchEventHandler(const EventArgsBase&) {
    EnableTouch();
}

void GameStateController::DisableTouchEventHandler(const EventArgsBase&) {
    DisableTouch();
}

void GameStateController::TapEnabledEventHandler(const EventArgsBase&) {
    EnableTap();
}

void GameStateController::TapDisabledEventHandler(const EventArgsBase&) {
    DisableTap();
}

void GameStateController::SwipeEnabledEventHandler(const EventArgsBase&) {
    EnableSwipe();
}

void GameStateController::SwipeDisabledEventHandler(const EventArgsBase&) {
    DisableSwipe();
}

void GameStateController::ReturnedToLevelEventHandler(const ReturnedToLevelEventArgs&) {
    EnableTouch();
}

void GameStateController::LevelEndGameEventHandler(const LevelEndGameEventArgs&) {
    LevelEndGame();
}

void GameStateController::ToolStartedDetonatingEventHandler(
    const ToolStartedDetonatingEventArgs& args) {
    if (engine::ComponentAs<Spinner>(args.tool.Get()))
        DisableTouch();
}

void GameStateController::SpinnerActivationCompletedEventHandler(
    const SpinnerActivationCompleteEventArgs&) {
    EnableTouch();
}

}  // namespace glimvale
