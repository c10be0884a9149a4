/*
 * Turns hub events into calls that move a level between touch on, touch off and level end. Touch
 * closures are counted: each DisableTouch adds one, and EnableTouch opens the gate once the count
 * is down to zero. Taps and swipes have counters of their own that change no state. State changes
 * requested here pass through ChangeState, which refuses them once the level has ended.
 */
#include "level/GameStateController.h"

#include "board/Board.h"
#include "core/events/EventManager.h"
#include "core/events/HubHandlers.h"
#include "level/input/TouchStateController.h"
#include "platform/engine/Component.h"
#include "tools/ToolKinds.h"

namespace glimvale {

// The return type is deduced, so this definition must stay above the constructor and Dispose,
// which use it.
auto GameStateController::HubHandlers() {
    return std::tuple{
        Handle(EventManager::OnEnableTouch, &GameStateController::EnableTouchEventHandler),
        Handle(EventManager::OnDisableTouch, &GameStateController::DisableTouchEventHandler),
        Handle(EventManager::OnTapEnabled, &GameStateController::TapEnabledEventHandler),
        Handle(EventManager::OnTapDisabled, &GameStateController::TapDisabledEventHandler),
        Handle(EventManager::OnSwipeEnabled, &GameStateController::SwipeEnabledEventHandler),
        Handle(EventManager::OnSwipeDisabled, &GameStateController::SwipeDisabledEventHandler),
        Handle(EventManager::OnReturnedToLevel, &GameStateController::ReturnedToLevelEventHandler),
        Handle(EventManager::OnLevelEndGame, &GameStateController::LevelEndGameEventHandler),
        Handle(EventManager::OnToolStartedDetonating,
               &GameStateController::ToolStartedDetonatingEventHandler),
        Handle(EventManager::OnSpinnerActivationCompleted,
               &GameStateController::SpinnerActivationCompletedEventHandler)};
}

void StateTouchEnabled::UpdateState() {
    if (auto* touch = _board.TouchStateController())
        touch->UpdateState();
}

GameStateController::GameStateController(Board& board)
    : _stateTouchDisabled(board), _stateTouchEnabled(board), _stateLevelEnd(board) {
    SubscribeAll(this, HubHandlers());
    _subscribed = true;
    // The gate starts closed with the count still at 0, so a single EnableTouch opens it.
    Initialize(&_stateTouchDisabled);
}

GameStateController::~GameStateController() {
    Dispose();
}

void GameStateController::Dispose() {
    // The destructor calls this again after the board may have done so; the flag keeps the second
    // call from unsubscribing twice.
    if (!_subscribed)
        return;
    _subscribed = false;
    UnsubscribeAll(this, HubHandlers());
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
    // With two closers the count goes from 2 to 1 and the gate stays shut; the second call brings
    // it to 0 and opens it.
    if (--_disabledTouchCounter > 0)
        return;
    // Undoes a drop to -1 from an unmatched opening. Left at -1, two later closures would only
    // reach 1, and the first reopening would open the gate over the other closer.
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
    // Only spinners close the gate here; the matching EnableTouch comes from
    // SpinnerActivationCompletedEventHandler.
    if (engine::ComponentAs<Spinner>(args.tool.Get()))
        DisableTouch();
}

void GameStateController::SpinnerActivationCompletedEventHandler(
    const SpinnerActivationCompleteEventArgs&) {
    EnableTouch();
}

}  // namespace glimvale
