/*
 * Checks the two conversions between compass points and vectors, first each against a table and
 * then against each other. The tables include values that name no point and vectors too short, too
 * long or not finite to be handled naively.
 */
#include "core/extensions/Direction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace glimvale::Direction {
namespace {

TEST(Direction, GetVectorGivesGridStepsWithUnnormalisedDiagonals) {
    struct Case {
        Point point;
        engine::Vector2Int vector;
    };
    // The last two values lie just outside the enumerators 0 to 8 and must not be used as a table
    // index.
    const Case cases[] = {
        {Point::up, {0, 1}},
        {Point::upRight, {1, 1}},
        {Point::right, {1, 0}},
        {Point::downRight, {1, -1}},
        {Point::down, {0, -1}},
        {Point::downLeft, {-1, -1}},
        {Point::left, {-1, 0}},
        {Point::upLeft, {-1, 1}},
        {Point::zero, {0, 0}},
        {static_cast<Point>(9), {0, 0}},
        {static_cast<Point>(-1), {0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetVector(c.point), c.vector) << static_cast<int>(c.point);
    }
}

TEST(Direction, GetDirectionSnapsToTheNearestOfEightPoints) {
    constexpr float Infinity = std::numeric_limits<float>::infinity();
    struct Case {
        engine::Vector2 vector;
        Point point;
    };
    // A component counts once it exceeds half the length. For (1, -2) the length is about 2.24 and
    // x is 0.45 of it, so x drops out; for (-2, 1.5) the length is 2.5 and y is 0.6 of it, so y
    // stays.
    const Case cases[] = {
        {{2.0f, 0.1f}, Point::right},
        {{1.0f, 1.0f}, Point::upRight},
        {{3.0f, -1.0f}, Point::right},   // 18 degrees below the axis
        {{1.0f, -2.0f}, Point::down},    // 27 degrees from the axis
        {{-2.0f, 1.5f}, Point::upLeft},  // 37 degrees from the axis
        {{-0.2f, -0.2f}, Point::downLeft},
        {{0.0f, 0.0f}, Point::zero},
        {{0.00001f, 0.0f}, Point::zero},  // not longer than the threshold
        {{0.00002f, 0.0f}, Point::right},
        {{1e30f, 1e30f}, Point::upRight},  // long vectors do not overflow to zero
        {{std::nanf(""), 1.0f}, Point::zero},
        {{Infinity, 0.0f}, Point::zero},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetDirection(c.vector), c.point) << c.vector.x << ", " << c.vector.y;
    }
}

TEST(Direction, GetDirectionInvertsGetVector) {
    // `zero` takes part too: its (0, 0) is under the minimum length and so comes back as `zero`.
    for (int i = 0; i <= static_cast<int>(Point::zero); ++i) {
        const auto point = static_cast<Point>(i);
        EXPECT_EQ(GetDirection(GetVector(point)), point) << i;
    }
}

}  // namespace
}  // namespace glimvale::Direction
