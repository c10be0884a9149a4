/*
 * Checks how world-space outlines are built and when they overlap. Box and Circle make the shapes;
 * a table of named pairs goes through Overlaps in both argument orders, and separate tests compare
 * SetBox with SetPolygon value for value, try an outline whose sides are not axis-aligned, and
 * feed in sizes and corners that cannot form a shape.
 */
#include "platform/physics/Geometry2D.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>

namespace engine::detail {
namespace {

// Builds through SetPolygon rather than SetBox, so the boxes in the overlap table exercise the
// general polygon path. The corners run counter-clockwise from min.
WorldShape Box(Vector2 min, Vector2 max) {
    WorldShape shape;
    const Vector2 corners[] = {min, {max.x, min.y}, max, {min.x, max.y}};
    shape.SetPolygon(corners);
    return shape;
}

WorldShape Circle(Vector2 centre, float radius) {
    WorldShape shape;
    shape.SetCircle(centre, radius);
    return shape;
}

struct OverlapCase {
    const char* name;
    WorldShape a;
    WorldShape b;
    bool overlaps;
};

class OverlapTest : public ::testing::TestWithParam<OverlapCase> {};

// Shapes overlap only over some area: touching along an edge or at a corner is
// not contact, so neighbouring tiles never overlap each other.
TEST_P(OverlapTest, FollowsTheEdgeRule) {
    EXPECT_EQ(Overlaps(GetParam().a, GetParam().b), GetParam().overlaps);
    // The swapped call catches an answer that depends on the argument order.
    EXPECT_EQ(Overlaps(GetParam().b, GetParam().a), GetParam().overlaps);
}

// Bounds alone do not decide: the circle at (1.8, 1.8) with radius 1 has bounds starting at 0.8,
// which overlap the unit box, yet the corner (1, 1) is about 1.13 away. The names become test name
// suffixes, so they must be unique and valid in a test name.
INSTANTIATE_TEST_SUITE_P(
    Shapes, OverlapTest,
    ::testing::Values(
        OverlapCase{"BoxesSharingAnEdge", Box({0, 0}, {1, 1}), Box({1, 0}, {2, 1}), false},
        OverlapCase{"BoxesSharingACorner", Box({0, 0}, {1, 1}), Box({1, 1}, {2, 2}), false},
        OverlapCase{"BoxesOverlappingABit", Box({0, 0}, {1, 1}), Box({0.999f, 0}, {2, 1}), true},
        OverlapCase{"ZeroSizeBoxInside", Box({0.5f, 0.5f}, {0.5f, 0.5f}), Box({0, 0}, {1, 1}),
                    false},
        OverlapCase{"CircleTouchingABox", Circle({2, 0.5f}, 1), Box({0, 0}, {1, 1}), false},
        OverlapCase{"CircleReachingIntoABox", Circle({1.9f, 0.5f}, 1), Box({0, 0}, {1, 1}), true},
        OverlapCase{"CircleNearACorner", Circle({1.8f, 1.8f}, 1), Box({0, 0}, {1, 1}), false},
        OverlapCase{"CircleCentreInsideABox", Circle({0.5f, 0.5f}, 0.1f), Box({0, 0}, {1, 1}),
                    true},
        OverlapCase{"CirclesTouching", Circle({0, 0}, 1), Circle({2, 0}, 1), false},
        OverlapCase{"CirclesOverlapping", Circle({0, 0}, 1), Circle({1.9f, 0}, 1), true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WorldShapeTest, TheBoxShortcutBuildsTheSameOutlineAsThePolygon) {
    for (auto [min, max] : {std::pair<Vector2, Vector2>{{3.5f, 4.5f}, {4.5f, 5.5f}},
                            std::pair<Vector2, Vector2>{{-1.25f, 0.1f}, {2.0f, 3.7f}},
                            std::pair<Vector2, Vector2>{{-7.0f, -3.0f}, {-2.0f, -1.0f}}}) {
        WorldShape box, polygon;
        box.SetBox(min, max);
        const Vector2 corners[] = {min, {max.x, min.y}, max, {min.x, max.y}};
        polygon.SetPolygon(corners);
        // Stops the test on a mismatch, since the loop below compares corners by index.
        ASSERT_EQ(box.count, polygon.count);
        EXPECT_EQ(box.closedEdges, polygon.closedEdges);
        for (std::size_t i = 0; i < 4; ++i) {
            // The comparison is exact: a value like 0.1f is already rounded, so a different order
            // of arithmetic could show in the last bit.
            EXPECT_TRUE(ExactlyEqual(box.vertices[i], polygon.vertices[i]));
            EXPECT_TRUE(ExactlyEqual(box.normals[i], polygon.normals[i]));
            EXPECT_EQ(box.planes[i], polygon.planes[i]);
        }
    }
}

TEST(WorldShapeTest, RotatedBoxesAreSeparatedByTheirOwnAxes) {
    WorldShape diamond;
    const Vector2 corners[] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    diamond.SetPolygon(corners);
    // The diamond is |x| + |y| <= 1: the corner (0.6, 0.6) sums to 1.2 and stays outside, (0.4,
    // 0.4) sums to 0.8 and reaches in.
    EXPECT_FALSE(Overlaps(diamond, Box({0.6f, 0.6f}, {2, 2})));  // bounds overlap, shapes do not
    EXPECT_TRUE(Overlaps(diamond, Box({0.4f, 0.4f}, {2, 2})));
    EXPECT_TRUE(diamond.Contains({0, 0}));
    EXPECT_FALSE(diamond.Contains({0.6f, 0.6f}));
}

TEST(WorldShapeTest, DegenerateInputBecomesEmpty) {
    WorldShape shape = Circle({0, 0}, 0);
    EXPECT_EQ(shape.kind, WorldShape::Kind::Empty);
    shape = Circle({0, 0}, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(shape.kind, WorldShape::Kind::Empty);
    const Vector2 nan[] = {{0, 0}, {1, 0}, {0, std::numeric_limits<float>::quiet_NaN()}};
    shape.SetPolygon(nan);
    EXPECT_EQ(shape.kind, WorldShape::Kind::Empty);
    EXPECT_FALSE(shape.Contains({0, 0}));
    EXPECT_FALSE(shape.Cast({-1, 0}, {2, 0}, 1).has_value());
}

}  // namespace
}  // namespace engine::detail
