#include "board/BorderTileBackground.h"

#include "core/events/EventManager.h"
#include "platform/engine/GameObject.h"
#include "platform/presentation/SpriteRenderer.h"

namespace glimvale {

void BorderTileBackground::Awake() {
    _background = GetComponent<engine::SpriteRenderer>();
    EventManager::OnDarkenTile.Subscribe(this, &BorderTileBackground::DarkenEventHandler);
    EventManager::OnLightenTile.Subscribe(this, &BorderTileBackground::LightenEventHandler);
    _subscribed = true;
}

void BorderTileBackground::OnDestroy() {
    if (_subscribed) {
        _subscribed = false;
        EventManager::OnDarkenTile.Unsubscribe(this, &BorderTileBackground::DarkenEventHandler);
        EventManager::OnLightenTile.Unsubscribe(this, &BorderTileBackground::LightenEventHandler);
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
