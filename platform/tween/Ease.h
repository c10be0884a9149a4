#pragma once

#include <cstdint>

namespace tween {

// The standard easing families. Each family is defined by its "in" form f;
// "out" is its mirror 1 - f(1 - t) and "in-out" runs f over the first half and
// the mirror over the second; in-out back runs its "in" form with the overshoot
// scaled by 1.525, so each half dips about a tenth as the whole in-back does.
enum class Ease : std::uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// What a tween uses unless told otherwise.
inline constexpr Ease DefaultEase = Ease::OutQuad;

// The fraction of the way covered after the fraction `t` of the time. Times at
// or before 0 give exactly 0 and at or after 1 exactly 1, so a tween lands on
// its end value without drift; back and elastic eases overshoot in between.
float Evaluate(Ease ease, float t);

}  // namespace tween
