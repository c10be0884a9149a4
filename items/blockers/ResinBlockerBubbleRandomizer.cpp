/*
 * Gives the child bubbles of a resin blocker an irregular look: Awake shifts each one from its
 * laid-out place once, and StartEaseOutElasticScale grows them to slightly different sizes at
 * staggered times. ResetScale puts the scale back so that the growth can be played again.
 */
#include "items/blockers/ResinBlockerBubbleRandomizer.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TransformTweens.h"

namespace glimvale {

void ResinBlockerBubbleRandomizer::Awake() {
    for (engine::Transform* bubble : transform().children()) {
        const float x = RandomXOffsetInRange();
        const float y = RandomYOffsetInRange();
        bubble->SetLocalPosition(bubble->localPosition() + engine::Vector3(x, y, 0.0f));
    }
}

void ResinBlockerBubbleRandomizer::StartEaseOutElasticScale() {
    for (engine::Transform* bubble : transform().children()) {
        // A tween still running from an earlier call would compete with the new one for the same
        // scale.
        tween::Kill(*bubble);
        const float scale = BubbleDefaultScale + RandomBubbleScaleOffsetInRange();
        tween::Scale(*bubble, scale, BubbleScaleDuration)
            .SetEase(tween::Ease::OutElastic)
            .SetDelay(RandomBubbleDelayInRange());
    }
}

void ResinBlockerBubbleRandomizer::ResetScale() {
    for (engine::Transform* bubble : transform().children()) {
        // The tween has to stop first, or it would overwrite the scale set next.
        tween::Kill(*bubble);
        bubble->SetLocalScale(engine::Vector3());
    }
}

// Maps a draw d to min + d * range, so 0.5 lands in the middle of the span.
float ResinBlockerBubbleRandomizer::Draw(float min, float range) {
    return min + static_cast<float>(_random.NextDouble()) * range;
}

float ResinBlockerBubbleRandomizer::RandomXOffsetInRange() {
    return Draw(XOffsetMin, XRange);
}
float ResinBlockerBubbleRandomizer::RandomYOffsetInRange() {
    return Draw(YOffsetMin, YRange);
}
float ResinBlockerBubbleRandomizer::RandomBubbleScaleOffsetInRange() {
    return Draw(BubbleScaleOffsetMin, BubbleScaleOffsetRange);
}
// The span starts at 0, so a bubble may begin with no delay at all.
float ResinBlockerBubbleRandomizer::RandomBubbleDelayInRange() {
    return Draw(0.0f, BubbleDelayRange);
}

}  // namespace glimvale
