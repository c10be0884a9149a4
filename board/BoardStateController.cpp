/*
 * Switches the board between rest and movement. A fall event selects the falling state, whose
 * update polls the board for work and hands back to the still state once none is left; both
 * switches go through the inherited ChangeState. The two state objects are made once and reused,
 * so the current one is recognised by its address.
 */
#include "board/BoardStateController.h"

#include "board/Board.h"
#include "board/HintController.h"
#include "core/events/EventManager.h"
#include "level/LevelDumper.h"
#include "progress/records/Progress.h"

namespace glimvale {

void StateStill::EnterState() {
    // The dump is refreshed before the event is raised, so handlers of StillStateStarted already
    // find it up to date.
    if (auto* dumper = Board().LevelDumper())
        dumper->UpdateLevelDump();
    EventManager::StillStateStarted();
}

void StateStill::UpdateState() {
    // With no progress record the hint is still asked for.
    const Progress* progress = Board().Progress();
    if (progress && progress->HintsOff())
        return;
    if (HintController* hints = Board().HintController())
        hints->StartMoveHint();
}

void StateFalling::EnterState() {
    EventManager::FallStateStarted();
}

void StateFalling::UpdateState() {
    if (Board().HasWorkInProgress())
        return;
    if (auto* controller = Board().BoardStateController())
        controller->SetBoardStateStill();
}

BoardStateController::BoardStateController(glimvale::Board& board)
    : _stateStill(std::make_unique<glimvale::StateStill>(board)),
      _stateFalling(std::make_unique<StateFalling>(board)) {
    EventManager::OnFallTriggered.Subscribe(this, &BoardStateController::FallTriggeredEventHandler);
    _subscribed = true;
}

BoardStateController::~BoardStateController() {
    Dispose();
}

void BoardStateController::Dispose() {
    // Makes a repeated call harmless: an explicit Dispose followed by the destructor unsubscribes
    // once.
    if (!_subscribed)
        return;
    EventManager::OnFallTriggered.Unsubscribe(this,
                                              &BoardStateController::FallTriggeredEventHandler);
    _subscribed = false;
}

BoardState* BoardStateController::StateStill() const {
    return _stateStill.get();
}

void BoardStateController::SetBoardStateFalling() {
    ChangeState(_stateFalling.get());
}

void BoardStateController::SetBoardStateStill() {
    ChangeState(_stateStill.get());
}

bool BoardStateController::IsBoardStateStill() const {
    return CurrentState() == _stateStill.get();
}

void BoardStateController::FallTriggeredEventHandler(const EventArgsBase&) {
    SetBoardStateFalling();
}

}  // namespace glimvale
