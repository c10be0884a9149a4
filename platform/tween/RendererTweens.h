#pragma once

#include "platform/engine/Math.h"
#include "platform/presentation/AudioSource.h"
#include "platform/presentation/Image.h"
#include "platform/presentation/SpriteRenderer.h"
#include "platform/tween/Tween.h"

// Tweens of what is drawn and heard: colours, opacity, fill amounts and volume.
// Each starts at once, takes the component as its target, and reads its start
// value when it first plays. Fades change the alpha (or volume) alone, so a
// fade and a colour tween of the red, green and blue may run together.
namespace tween {

Tween Color(engine::SpriteRenderer& target, const engine::Color& to, float duration);
Tween Fade(engine::SpriteRenderer& target, float alpha, float duration);
Tween Color(engine::Image& target, const engine::Color& to, float duration);
Tween Fade(engine::Image& target, float alpha, float duration);
Tween FillAmount(engine::Image& target, float to, float duration);
// The source's volume.
Tween Fade(engine::AudioSource& target, float volume, float duration);

}  // namespace tween
