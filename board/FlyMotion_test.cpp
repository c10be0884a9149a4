/*
 * Checks the flight arithmetic at points whose results can be worked out by hand, then converts
 * angles to directions and back.
 */
#include "board/FlyMotion.h"

#include <gtest/gtest.h>

namespace glimvale {
namespace {

using engine::Vector3;
using engine::Mathf::PI;

TEST(FlyMotionTest, CubicBezierRunsFromTheFirstToTheLastPoint) {
    const Vector3 p0(0, 0, 0), p1(0, 1, 0), p2(1, 1, 0), p3(1, 0, 0);
    EXPECT_TRUE(engine::ExactlyEqual(FlyMotion::CalculateCubicBezierPoint(0, p0, p1, p2, p3), p0));
    EXPECT_TRUE(engine::ExactlyEqual(FlyMotion::CalculateCubicBezierPoint(1, p0, p1, p2, p3), p3));
    // Halfway the weights are 1/8, 3/8, 3/8 and 1/8, so x is 3/8 + 1/8 = 0.5 and y is 3/8 + 3/8 =
    // 0.75.
    const Vector3 middle = FlyMotion::CalculateCubicBezierPoint(0.5f, p0, p1, p2, p3);
    EXPECT_FLOAT_EQ(middle.x, 0.5f);
    EXPECT_FLOAT_EQ(middle.y, 0.75f);
    EXPECT_FLOAT_EQ(middle.z, 0.0f);
}

TEST(FlyMotionTest, AnglesRunFromTheXAxisWithinOneTurn) {
    struct Case {
        Vector3 v;
        float angle;
    };
    const Case cases[] = {
        {{2, 0, 0}, 0},           {{0, 3, 0}, PI / 2},      {{-1, 0, 0}, PI},
        {{0, -1, 0}, 3 * PI / 2}, {{1, -1, 0}, 7 * PI / 4}, {{0, 0, 0}, 0},
        {{1e-6f, -1e-6f, 0}, 0},  // too short to have a direction
    };
    for (const Case& test : cases) {
        const float angle = FlyMotion::GetAngle(test.v);
        EXPECT_NEAR(angle, test.angle, 1e-5f) << test.v.x << ", " << test.v.y;
        EXPECT_GE(angle, 0.0f);
        EXPECT_LT(angle, 2 * PI);
    }
    // The angles lie within one turn, so they must come back unchanged. 4.5 is past pi, where
    // atan2 is negative and the added turn matters.
    for (float angle : {0.3f, 2.0f, 4.5f}) {
        const Vector3 direction = FlyMotion::GetNormalizedVectorFromAngle(angle);
        EXPECT_NEAR(direction.magnitude(), 1.0f, 1e-6f);
        EXPECT_NEAR(FlyMotion::GetAngle(direction), angle, 1e-5f);
    }
}

}  // namespace
}  // namespace glimvale
