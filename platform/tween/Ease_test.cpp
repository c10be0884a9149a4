/*
 * Compares each ease with a separately written double-precision formula, and checks that animation
 * curves interpolate, hold their ends and keep their keys in order. The ease table pairs an enum
 * value with its formula, and one test walks it, taking the exact ends apart from the points in
 * between. The curve tests build small curves whose values can be worked out by hand.
 */
#include "platform/tween/Ease.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/tween/AnimationCurve.h"

namespace tween {
namespace {

constexpr double Pi = 3.14159265358979323846;

// The textbook formulas, written out independently of the library's
// in/out/in-out construction.
double BounceOut(double t) {
    const double n = 7.5625, d = 2.75;
    // A parabola that touches floor at centre, the low point of one bounce.
    auto arc = [&](double centre, double floor) { return n * (t - centre) * (t - centre) + floor; };
    if (t < 1 / d)
        return n * t * t;
    if (t < 2 / d)
        return arc(1.5 / d, 0.75);
    if (t < 2.5 / d)
        return arc(2.25 / d, 0.9375);
    return arc(2.625 / d, 0.984375);
}
// Has no special case for the ends: at 0 it gives about -0.0005, so it is only compared inside the
// interval.
double InElastic(double t) {
    return -std::pow(2.0, 10 * t - 10) * std::sin((10 * t - 10.75) * 2 * Pi / 3);
}
constexpr double Back = 1.70158;
double InBack(double t) {
    return (Back + 1) * t * t * t - Back * t * t;
}
// The in-out form scales the overshoot by 1.525.
double InOutBack(double t) {
    // For t below 0.5 this is InBack's cubic at 2t with c as its overshoot, halved; the other
    // branch is its mirror image.
    const double c = Back * 1.525;
    return t < 0.5 ? std::pow(2 * t, 2) * ((c + 1) * 2 * t - c) / 2
                   : (std::pow(2 * t - 2, 2) * ((c + 1) * (2 * t - 2) + c) + 2) / 2;
}

// The std::function lets a row hold either a lambda or one of the named functions above.
struct EaseCase {
    Ease ease;
    const char* name;
    std::function<double(double)> formula;
};

// Rows name their ease, so their order is free, but an ease without a row goes untested.
const EaseCase Cases[] = {
    {Ease::Linear, "Linear", [](double t) { return t; }},
    {Ease::InSine, "InSine", [](double t) { return 1 - std::cos(t * Pi / 2); }},
    {Ease::OutSine, "OutSine", [](double t) { return std::sin(t * Pi / 2); }},
    {Ease::InOutSine, "InOutSine", [](double t) { return -(std::cos(Pi * t) - 1) / 2; }},
    {Ease::InQuad, "InQuad", [](double t) { return t * t; }},
    {Ease::OutQuad, "OutQuad", [](double t) { return 1 - (1 - t) * (1 - t); }},
    {Ease::InOutQuad, "InOutQuad",
     [](double t) { return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2; }},
    {Ease::InCubic, "InCubic", [](double t) { return t * t * t; }},
    {Ease::OutCubic, "OutCubic", [](double t) { return 1 - std::pow(1 - t, 3); }},
    {Ease::InOutCubic, "InOutCubic",
     [](double t) { return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2; }},
    {Ease::InQuart, "InQuart", [](double t) { return std::pow(t, 4); }},
    {Ease::OutQuart, "OutQuart", [](double t) { return 1 - std::pow(1 - t, 4); }},
    {Ease::InOutQuart, "InOutQuart",
     [](double t) { return t < 0.5 ? 8 * std::pow(t, 4) : 1 - std::pow(-2 * t + 2, 4) / 2; }},
    {Ease::InQuint, "InQuint", [](double t) { return std::pow(t, 5); }},
    {Ease::OutQuint, "OutQuint", [](double t) { return 1 - std::pow(1 - t, 5); }},
    {Ease::InOutQuint, "InOutQuint",
     [](double t) { return t < 0.5 ? 16 * std::pow(t, 5) : 1 - std::pow(-2 * t + 2, 5) / 2; }},
    {Ease::InExpo, "InExpo", [](double t) { return std::pow(2.0, 10 * t - 10); }},
    {Ease::OutExpo, "OutExpo", [](double t) { return 1 - std::pow(2.0, -10 * t); }},
    {Ease::InOutExpo, "InOutExpo",
     [](double t) {
         // Both branches give 0.5 at t = 0.5, so the halves meet.
         return t < 0.5 ? std::pow(2.0, 20 * t - 10) / 2 : (2 - std::pow(2.0, -20 * t + 10)) / 2;
     }},
    {Ease::InCirc, "InCirc", [](double t) { return 1 - std::sqrt(1 - t * t); }},
    {Ease::OutCirc, "OutCirc", [](double t) { return std::sqrt(1 - (t - 1) * (t - 1)); }},
    {Ease::InOutCirc, "InOutCirc",
     [](double t) {
         return t < 0.5 ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                        : (std::sqrt(1 - std::pow(-2 * t + 2, 2)) + 1) / 2;
     }},
    {Ease::InBack, "InBack", InBack},
    {Ease::OutBack, "OutBack", [](double t) { return 1 - InBack(1 - t); }},
    {Ease::InOutBack, "InOutBack", InOutBack},
    {Ease::InElastic, "InElastic", InElastic},
    {Ease::OutElastic, "OutElastic",
     [](double t) { return std::pow(2.0, -10 * t) * std::sin((10 * t - 0.75) * 2 * Pi / 3) + 1; }},
    {Ease::InOutElastic, "InOutElastic",
     [](double t) { return t < 0.5 ? InElastic(2 * t) / 2 : 1 - InElastic(2 - 2 * t) / 2; }},
    {Ease::InBounce, "InBounce", [](double t) { return 1 - BounceOut(1 - t); }},
    {Ease::OutBounce, "OutBounce", BounceOut},
    {Ease::InOutBounce, "InOutBounce",
     [](double t) {
         // The first half plays the bounce backwards and the second forwards, each squeezed into
         // half the height; they meet at 0.5.
         return t < 0.5 ? (1 - BounceOut(1 - 2 * t)) / 2 : (1 + BounceOut(2 * t - 1)) / 2;
     }},
};

TEST(EaseTest, EveryEaseFollowsItsFormulaAndEndsExactly) {
    for (const EaseCase& c : Cases) {
        SCOPED_TRACE(c.name);
        // The ends are compared exactly, with no tolerance, because Evaluate returns them before
        // it reaches a family's formula. Times outside the interval must give the same values.
        EXPECT_EQ(Evaluate(c.ease, 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(c.ease, 1.0f), 1.0f);
        EXPECT_EQ(Evaluate(c.ease, -0.5f), 0.0f);
        EXPECT_EQ(Evaluate(c.ease, 1.5f), 1.0f);
        // Stays off 0 and 1, where the expo formula misses the end by 2^-10, about 0.001, far more
        // than the tolerance. It includes 0.5, where the in-out forms change branch. The tolerance
        // covers float against double rounding.
        for (float t : {0.05f, 0.2f, 0.37f, 0.5f, 0.61f, 0.8f, 0.97f})
            EXPECT_NEAR(Evaluate(c.ease, t), c.formula(t), 2e-5) << "at t = " << t;
    }
}

TEST(EaseTest, InOutBackDipsAsFarAsInBack) {
    // Starting from the end values means that only a real overshoot can move either bound.
    float lowest = 0.0f, highest = 1.0f;
    for (int i = 1; i < 200; ++i) {
        // Samples t in steps of 0.005; the lowest point lies near t = 0.24, and the highest
        // mirrors it near 0.76.
        lowest = std::min(lowest, Evaluate(Ease::InOutBack, i / 200.0f));
        highest = std::max(highest, Evaluate(Ease::InOutBack, i / 200.0f));
    }
    EXPECT_NEAR(lowest, -0.0998f, 1e-3);
    EXPECT_NEAR(highest, 1.0998f, 1e-3);
}

TEST(EaseTest, DefaultIsOutQuad) {
    EXPECT_EQ(DefaultEase, Ease::OutQuad);
}

TEST(AnimationCurveTest, HoldsEndsAndInterpolatesWithTangents) {
    AnimationCurve empty;
    EXPECT_EQ(empty.Evaluate(0.5f), 0.0f);

    // The slope is 2 on both sides of the segment, so 0.25 gives 0.5. Times -1 and 3 lie outside
    // the keys and get the end values.
    AnimationCurve line = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 2.0f);
    EXPECT_FLOAT_EQ(line.Evaluate(0.25f), 0.5f);
    EXPECT_FLOAT_EQ(line.Evaluate(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(line.Evaluate(3.0f), 2.0f);

    // Flat tangents give the smoothstep between the keys.
    AnimationCurve smooth{{1.0f, 1.0f}, {0.0f, 0.0f}};
    // The keys were listed latest first, so the next check shows that the constructor sorted them.
    ASSERT_EQ(smooth.length(), 2);
    EXPECT_EQ(smooth.keys()[0].time, 0.0f);
    // With s = 0.25 this is 3s² - 2s³ = 0.15625, below the 0.25 a straight line would give.
    EXPECT_FLOAT_EQ(smooth.Evaluate(0.25f), 3 * 0.0625f - 2 * 0.015625f);
    EXPECT_FLOAT_EQ(smooth.Evaluate(0.5f), 0.5f);
}

TEST(AnimationCurveTest, KeysStaySortedAndUnique) {
    AnimationCurve bump{{0.0f, 0.0f}, {0.25f, 2.0f}, {0.5f, 0.0f}, {0.75f, 2.0f}, {1.0f, 0.0f}};
    EXPECT_FLOAT_EQ(bump.Evaluate(0.25f), 2.0f);
    EXPECT_FLOAT_EQ(bump.Evaluate(0.5f), 0.0f);
    // The refused key must not overwrite the value 0 already at that time.
    EXPECT_EQ(bump.AddKey(0.5f, 9.0f), -1);

    // Lowering the second key, as a copied curve's middle key is varied.
    Keyframe lowered = bump.keys()[1];
    // Changes a copy; the curve itself only changes through MoveKey.
    lowered.value -= 0.05f;
    // The time is unchanged, so the key returns to index 1 and does not collide with its old self.
    EXPECT_EQ(bump.MoveKey(1, lowered), 1);
    EXPECT_FLOAT_EQ(bump.Evaluate(0.25f), 1.95f);
    // Moving onto another key's time is refused and changes nothing.
    EXPECT_EQ(bump.MoveKey(1, Keyframe{0.5f, 3.0f}), -1);
    // MoveKey takes the key out before it finds the clash, so the count and the value together
    // show that it was put back.
    EXPECT_EQ(bump.length(), 5);
    EXPECT_FLOAT_EQ(bump.Evaluate(0.25f), 1.95f);
    // Valid indices are 0 to 4 here.
    EXPECT_EQ(bump.MoveKey(7, lowered), -1);
}

// Mended: the index was taken after the insertion, which may move the keys.
TEST(AnimationCurveTest, AddKeyAnswersTheNewKeysIndexWhileTheCurveGrows) {
    // Starts without reserved room, so forty insertions make the vector reallocate along the way.
    AnimationCurve curve;
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(curve.AddKey(static_cast<float>(i), 0.0f), i);
    // Goes in front and shifts the others up by one.
    EXPECT_EQ(curve.AddKey(-1.0f, 0.0f), 0);
    // Time 10 now sits at index 11, so 10.5 lands at 12.
    EXPECT_EQ(curve.AddKey(10.5f, 0.0f), 12);
}

}  // namespace
}  // namespace tween
