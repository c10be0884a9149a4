/*
 * Computes easing curves from one "in" formula per family. Evaluate settles the ends and Linear,
 * then splits the enum value into a family and a form, and builds the out and in-out forms by
 * mirroring and halving the "in" one.
 */
#include "platform/tween/Ease.h"

#include <cmath>

#include "platform/engine/Math.h"

namespace tween {
namespace {

using engine::Mathf::PI;

// The order must match the Ease enum, where each family takes three consecutive values after
// Linear.
enum class Family : std::uint8_t {
    Sine,
    Quad,
    Cubic,
    Quart,
    Quint,
    Expo,
    Circ,
    Back,
    Elastic,
    Bounce
};

constexpr float BackOvershoot = 1.70158f;
// The in-out back ease scales its overshoot so that each half dips as far as the plain
// ease does over its whole run (about 10%), as every tweening library's curve does.
constexpr float InOutBackOvershoot = BackOvershoot * 1.525f;
constexpr float ElasticPeriod = 2.0f * PI / 3.0f;

// Four parabolas of equal steepness, each shifted to its own low point. For t = 0.5 the second
// applies: 7.5625 * 0.04545² + 0.75 = 0.7656.
float BounceOut(float t) {
    constexpr float Strength = 7.5625f;
    constexpr float Span = 2.75f;
    if (t < 1.0f / Span)
        return Strength * t * t;
    if (t < 2.0f / Span) {
        t -= 1.5f / Span;
        return Strength * t * t + 0.75f;
    }
    if (t < 2.5f / Span) {
        t -= 2.25f / Span;
        return Strength * t * t + 0.9375f;
    }
    t -= 2.625f / Span;
    return Strength * t * t + 0.984375f;
}

// Negative until t reaches overshoot / (overshoot + 1), about 0.63 for the plain overshoot.
float BackIn(float t, float overshoot) {
    return (overshoot + 1.0f) * t * t * t - overshoot * t * t;
}

// The "in" form of each family, for t in [0, 1].
float In(Family family, float t) {
    switch (family) {
        case Family::Sine:
            return 1.0f - std::cos(t * PI / 2.0f);
        case Family::Quad:
            return t * t;
        case Family::Cubic:
            return t * t * t;
        case Family::Quart:
            return t * t * t * t;
        case Family::Quint:
            return t * t * t * t * t;
        case Family::Expo:
            // The power alone would give 2^-10 at 0, not 0.
            return t <= 0.0f ? 0.0f : std::exp2(10.0f * t - 10.0f);
        case Family::Circ:
            // Keeps the root's argument from going negative.
            return 1.0f - std::sqrt(std::max(0.0f, 1.0f - t * t));
        case Family::Back:
            return BackIn(t, BackOvershoot);
        case Family::Elastic:
            if (t <= 0.0f || t >= 1.0f)
                return t <= 0.0f ? 0.0f : 1.0f;
            return -std::exp2(10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * ElasticPeriod);
        case Family::Bounce:
            return 1.0f - BounceOut(1.0f - t);
    }
    return t;
}

}  // namespace

float Evaluate(Ease ease, float t) {
    if (t <= 0.0f)
        return 0.0f;
    if (t >= 1.0f)
        return 1.0f;
    if (ease == Ease::Linear)
        return t;
    // InOutCubic is 9, so index is 8: 8 / 3 = 2 is Cubic and 8 % 3 = 2 is in-out.
    const int index = static_cast<int>(ease) - 1;
    const auto family = static_cast<Family>(index / 3);
    switch (index % 3) {
        case 0:
            return In(family, t);
        case 1:
            return 1.0f - In(family, 1.0f - t);
        default:
            // Handled apart because In would apply the unscaled overshoot.
            if (family == Family::Back)
                return t < 0.5f ? BackIn(2.0f * t, InOutBackOvershoot) / 2.0f
                                : 1.0f - BackIn(2.0f - 2.0f * t, InOutBackOvershoot) / 2.0f;
            // InOutQuad at 0.75 gives 1 - 0.5² / 2 = 0.875.
            return t < 0.5f ? In(family, 2.0f * t) / 2.0f
                            : 1.0f - In(family, 2.0f - 2.0f * t) / 2.0f;
    }
}

}  // namespace tween
