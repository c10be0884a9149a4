#include "board/BorderTileBackground.h"

#include "core/events/EventManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/presentation/SpriteRenderer.h"
#include "platform/tween/RendererTweens.h"
#include "platform/tween/TweenManager.h"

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
    if (auto* background = _background.Get())
        if (auto* tweens = tween::TweenManager::Current())
            tweens->Kill(*background, false);
}

void BorderTileBackground::DarkenEventHandler(const EventArgsBase&) {
    auto* background = _background.Get();
    if (_darkened || !background)
        return;
    tween::Color(*background,
                 engine::Color(DarkenedBrightness, DarkenedBrightness, DarkenedBrightness, 1.0f),
                 ColorChangeDurationInSeconds);
    _darkened = true;
}

void BorderTileBackground::LightenEventHandler(const EventArgsBase&) {
    auto* background = _background.Get();
    if (!_darkened || !background)
        return;
    tween::Color(*background, engine::Color(1.0f, 1.0f, 1.0f, 1.0f), ColorChangeDurationInSeconds);
    _darkened = false;
}

}  // namespace glimvale
