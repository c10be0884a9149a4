#include "platform/engine/Time.h"

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"

namespace engine {
namespace {

// The smoothed frame time starts at the first frame's time, follows a spike only partway, comes
// back to a steady rate, and reads 0 while time stands still.
TEST(TimeTest, TheSmoothedFrameTimeFollowsTheScaledFrameTimeGradually) {
    Engine engine;
    engine.Step(0.02f);
    EXPECT_FLOAT_EQ(Time::smoothDeltaTime(), 0.02f);
    engine.Step(0.12f);
    EXPECT_FLOAT_EQ(Time::smoothDeltaTime(), 0.02f + 0.1f * Time::SmoothingWeight);
    for (int frame = 0; frame < 200; ++frame)
        engine.Step(0.02f);
    EXPECT_NEAR(Time::smoothDeltaTime(), 0.02f, 1e-6f);

    Time::SetTimeScale(0.0f);
    for (int frame = 0; frame < 200; ++frame)
        engine.Step(0.02f);
    EXPECT_NEAR(Time::smoothDeltaTime(), 0.0f, 1e-6f);
    Time::SetTimeScale(1.0f);
}

}  // namespace
}  // namespace engine
