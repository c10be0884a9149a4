/*
 * Starts a fade of the sprite to half or full brightness and remembers the direction, so a request
 * for the current state returns early.
 */
#include "board/CellShade.h"

#include "platform/engine/Math.h"
#include "platform/presentation/SpriteRenderer.h"
#include "platform/tween/BatchedColorFades.h"
#include "platform/tween/TweenManager.h"

namespace glimvale {

void CellShade::Darken(engine::SpriteRenderer* sprite) {
    // Without a sprite the flag stays unchanged, so a later call that has one can still start the
    // fade.
    if (_darkened || !sprite)
        return;
    tween::BatchedColorFades::Of(*sprite).Start(
        *sprite, engine::Color(DarkenedBrightness, DarkenedBrightness, DarkenedBrightness, 1.0f),
        ChangeDurationInSeconds);
    _darkened = true;
}

void CellShade::Lighten(engine::SpriteRenderer* sprite) {
    if (!_darkened || !sprite)
        return;
    tween::BatchedColorFades::Of(*sprite).Start(*sprite, engine::Color(1.0f, 1.0f, 1.0f, 1.0f),
                                                ChangeDurationInSeconds);
    _darkened = false;
}

void CellShade::StopAnimation(engine::SpriteRenderer* sprite) {
    if (!sprite)
        return;
    tween::BatchedColorFades::Of(*sprite).StopAll(*sprite);
    // Current() may give null, so tweens are killed just when a manager exists.
    if (auto* tweens = tween::TweenManager::Current())
        tweens->Kill(*sprite, false);
}

}  // namespace glimvale
