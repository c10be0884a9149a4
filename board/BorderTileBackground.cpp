/*
 * Passes the hub's darken and lighten events to a CellShade that fades this object's sprite, from
 * Awake until OnDestroy.
 */
#include "board/BorderTileBackground.h"

#include "core/events/EventManager.h"
#include "core/events/HubHandlers.h"
#include "platform/engine/GameObject.h"
#include "platform/presentation/SpriteRenderer.h"

namespace glimvale {

// Defined before its callers because a deduced return type must be known where it is used.
auto BorderTileBackground::HubHandlers() {
    return std::tuple{
        Handle(EventManager::OnDarkenTile, &BorderTileBackground::DarkenEventHandler),
        Handle(EventManager::OnLightenTile, &BorderTileBackground::LightenEventHandler)};
}

void BorderTileBackground::Awake() {
    _background = GetComponent<engine::SpriteRenderer>();
    SubscribeAll(this, HubHandlers());
    _subscribed = true;
}

void BorderTileBackground::OnDestroy() {
    // Without a prior Awake there is nothing to unsubscribe, and StopAnimation then gets a null
    // sprite, which it accepts.
    if (_subscribed) {
        _subscribed = false;
        UnsubscribeAll(this, HubHandlers());
    }
    CellShade::StopAnimation(_background.Get());
}

void BorderTileBackground::DarkenEventHandler(const EventArgsBase&) {
    _shade.Darken(_background.Get());
}

void BorderTileBackground::LightenEventHandler(const EventArgsBase&) {
    _shade.Lighten(_background.Get());
}

}  // namespace glimvale
