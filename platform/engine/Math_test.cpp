// The engine's easing toward a target: a critically damped spring that never passes it.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Math.h"

namespace engine {
namespace {

TEST(MathTest, SmoothDampClosesInWithoutPassingTheTargetAndKeepsItsSpeedBetweenCalls) {
    constexpr float Frame = 1.0f / 60.0f;
    const struct {
        float from, to;
    } cases[] = {{0.0f, -1170.0f}, {-1170.0f, 0.0f}, {5.0f, 5.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        float x = c.from;
        float velocity = 0.0f;
        float previousGap = std::abs(c.to - c.from);
        int frames = 0;
        for (; frames < 600 && std::abs(x - c.to) >= 0.5f; ++frames) {
            x = Mathf::SmoothDamp(x, c.to, velocity, 0.15f, Frame);
            const float gap = std::abs(c.to - x);
            EXPECT_LE(gap, previousGap) << "frame " << frames;
            EXPECT_TRUE(c.to >= c.from ? x <= c.to : x >= c.to) << "past the target at frame " << frames;
            previousGap = gap;
        }
        // About seven smoothing times for a gap of a whole picture to fall under half a unit.
        EXPECT_LT(frames, 70);
    }
    // The speed carried from the last call moves it on even toward where it already is.
    float velocity = 100.0f;
    EXPECT_GT(Mathf::SmoothDamp(0.0f, 0.0f, velocity, 0.15f, Frame), 0.0f);
    velocity = 0.0f;
    EXPECT_FLOAT_EQ(Mathf::SmoothDamp(3.0f, 10.0f, velocity, 0.15f, 0.0f), 3.0f) << "no time, no move";
}

}  // namespace
}  // namespace engine
