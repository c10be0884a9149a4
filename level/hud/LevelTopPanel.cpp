/*
 * Raises the top bar's canvas when the level ends in success and lowers it once the end animations
 * are done. Awake looks up the canvas and sorting group on the same object and subscribes; the two
 * handlers then work on those references, passing over a missing one.
 */
#include "level/hud/LevelTopPanel.h"

#include "core/constants/Constants.h"
#include "core/events/EventManager.h"
#include "core/events/HubHandlers.h"
#include "platform/engine/GameObject.h"
#include "platform/presentation/Canvas.h"
#include "platform/presentation/SortingGroup.h"

namespace glimvale {

// Both subscribing and unsubscribing read this list, so a handler added here is covered by both.
// Its return type is deduced, so the definition has to stand above its uses.
auto LevelTopPanel::HubHandlers() {
    return std::tuple{
        Handle(EventManager::OnLevelEndGame, &LevelTopPanel::LevelEndGameEventHandler),
        Handle(EventManager::OnLevelEndAnimationsComplete,
               &LevelTopPanel::LevelEndAnimationsCompleteEventHandler)};
}

void LevelTopPanel::Awake() {
    _canvas = GetComponent<engine::Canvas>();
    _sortingLayerComponent = GetComponent<engine::SortingGroup>();
    SubscribeAll(this, HubHandlers());
    _subscribed = true;
}

void LevelTopPanel::OnDestroy() {
    if (!_subscribed)
        return;
    // Cleared first, so a second call would find nothing left to unsubscribe.
    _subscribed = false;
    UnsubscribeAll(this, HubHandlers());
}

void LevelTopPanel::LevelEndGameEventHandler(const LevelEndGameEventArgs& args) {
    // After a failed level the bar keeps its usual sorting.
    if (!args.Success)
        return;
    if (engine::SortingGroup* sorting = _sortingLayerComponent.Get())
        sorting->SetEnabled(false);
    if (engine::Canvas* canvas = _canvas.Get()) {
        canvas->SetOverrideSorting(true);
        canvas->SetSortingLayerName(Constants::ToString(Constants::SortingLayerName::UI));
        canvas->SetSortingOrder(RaisedSortingOrder);
    }
}

void LevelTopPanel::LevelEndAnimationsCompleteEventHandler(const EventArgsBase&) {
    if (engine::Canvas* canvas = _canvas.Get())
        canvas->SetOverrideSorting(false);
}

}  // namespace glimvale
