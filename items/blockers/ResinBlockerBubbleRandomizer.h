#pragma once

#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Random.h"

namespace glimvale {

// The bubbles of a resin: its child objects. Each bubble is nudged a little off its place
// when the resin is made, so no two resins look alike, and pops in with an elastic scale
// after a short random delay once the resin has nearly grown over its tile. The draws come
// from the randomizer's own generator.
class ResinBlockerBubbleRandomizer final : public engine::MonoBehaviour {
public:
    static constexpr float XOffsetMin = -0.08f;
    static constexpr float XOffsetMax = 0.08f;
    static constexpr float XRange = XOffsetMax - XOffsetMin;
    static constexpr float YOffsetMin = -0.08f;
    static constexpr float YOffsetMax = 0.08f;
    static constexpr float YRange = YOffsetMax - YOffsetMin;
    static constexpr float BubbleDelayRange = 0.3f;
    static constexpr float BubbleScaleDuration = 0.7f;
    static constexpr float BubbleDefaultScale = 1.0f;
    static constexpr float BubbleScaleOffsetMin = -0.05f;
    static constexpr float BubbleScaleOffsetMax = 0.05f;
    static constexpr float BubbleScaleOffsetRange = BubbleScaleOffsetMax - BubbleScaleOffsetMin;

    void Awake() override;

    // Every bubble grows to about its full size; a pop-in still running starts over.
    void StartEaseOutElasticScale();
    // Every bubble shrinks to nothing at once, its pop-in stopped.
    void ResetScale();

    // Each draw is uniform over its half-open range.
    float RandomXOffsetInRange();
    float RandomYOffsetInRange();
    float RandomBubbleScaleOffsetInRange();
    float RandomBubbleDelayInRange();

private:
    float Draw(float min, float range);

    engine::RandomGenerator _random;
};

}  // namespace glimvale
