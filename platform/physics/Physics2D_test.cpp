/*
 * Checks the 2D queries against small scenes whose answers can be worked out by hand. Most tests
 * use a shared fixture that holds a running engine and world, lays out named unit tiles, casts
 * points, rays or lines at them, and compares the names of the colliders hit. Comparing names
 * rather than pointers makes a failure show which tile was wrong, and it also checks the order of
 * hits. The parameterised suites run one test body over a table of cases, while the remaining
 * tests change colliders step by step and query again after each change.
 */
#include "platform/physics/Physics2D.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Format.h"
#include "platform/engine/GameObject.h"

namespace engine {
namespace {

// Turns a missing collider into "none", so a miss can be compared as text like a hit. The case
// tables rely on that exact word.
std::string NameOf(const Collider2D* collider) {
    return collider ? collider->name() : "none";
}

// Keeps the order of the hits, so comparing the result with a list also checks sorting and
// duplicates.
std::vector<std::string> NamesOf(std::span<const RaycastHit2D> hits) {
    std::vector<std::string> names;
    for (const RaycastHit2D& hit : hits)
        names.push_back(NameOf(hit.collider.Get()));
    return names;
}

// A board of unit tiles on "PathLayer", as the board generator lays them out:
// tile (x, y) at world (x, y), made column by column from the bottom.
class PhysicsSceneTest : public ::testing::Test {
protected:
    // Declared before the world, so the engine is constructed first and destroyed last.
    Engine engine;
    Physics2DWorld world;
    const LayerMask pathLayer = LayerMask::GetMask("PathLayer");

    void MakeBoard(int width, int height) {
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < height; ++y)
                MakeTile(x, y);
    }
    // The name "x,y" is what the tests expect back from a query. The box keeps its default unit
    // size, so tile (1, 1) spans 0.5 to 1.5 on both axes.
    BoxCollider2D& MakeTile(int x, int y) {
        GameObject& tile = GameObject::Create(Format("{0},{1}", x, y));
        tile.SetLayer(LayerMask::NameToLayer("PathLayer"));
        tile.transform().SetPosition({static_cast<float>(x), static_cast<float>(y), 0.0f});
        return tile.AddComponent<BoxCollider2D>();
    }
    // Reads back just the entries the cast reports as filled; the rest of the buffer is still
    // default hits and would show up as "none". The default capacity of 9 is more than any case in
    // the step table needs.
    std::vector<std::string> Linecast(Vector2 from, Vector2 to, std::size_t capacity = 9) {
        std::vector<RaycastHit2D> buffer(capacity);
        int count = Physics2D::LinecastNonAlloc(from, to, buffer, pathLayer);
        return NamesOf(std::span(buffer).first(static_cast<std::size_t>(count)));
    }
};

TEST(LayerTableTest, ShipsTheLayersAndTagsTheGameNames) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("PathLayer"), 1);
    // Lookup is case sensitive, and an unknown name gives -1, which must not be used as a shift
    // count.
    EXPECT_EQ(LayerMask::NameToLayer("pathlayer"), -1);
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);
    EXPECT_EQ(LayerMask::LayerToName(1), "PathLayer");
    EXPECT_EQ(LayerMask::LayerToName(31), "");
    EXPECT_EQ(LayerMask::LayerToName(32), "");
    // A mask has one bit per layer index: layer 1 gives 1 << 1 = 0b10, and adding layer 0 gives
    // 0b11.
    EXPECT_EQ(LayerMask::GetMask("PathLayer").value, 0b10u);
    EXPECT_EQ(LayerMask::GetMask("Default", "PathLayer").value, 0b11u);
    // An unknown name adds no bit and does not spoil the others, so a mask made from unknown names
    // alone matches nothing.
    EXPECT_EQ(LayerMask::GetMask("PathLayer", "Missing"), LayerMask::GetMask("PathLayer"));
    EXPECT_EQ(LayerMask::GetMask("Missing"), LayerMask::Nothing());
    EXPECT_TRUE(IsDefinedTag("Board"));
    EXPECT_TRUE(IsDefinedTag("Untagged"));
    EXPECT_FALSE(IsDefinedTag("board"));
}

TEST(PhysicsWorldTest, QueriesNeedARunningWorldAndOnlyOneRuns) {
    // Must run before the world below is constructed, since the throw depends on no world being
    // alive.
    EXPECT_THROW(Physics2D::Raycast({0, 0}, {0, 0}), std::logic_error);
    Engine engine;
    Physics2DWorld world;
    EXPECT_THROW(Physics2DWorld second, std::logic_error);
    // The refused second world must leave the first one running: this query finds nothing, but it
    // does not throw.
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {0, 0}));
}

// The colliders exist before the world does, so the world has to collect them when it is
// constructed rather than hear of them as they are added. The disabled one and the one on an
// inactive object are left out at first.
TEST(PhysicsWorldTest, AWorldMadeLaterTakesInTheEnabledColliders) {
    Engine engine;
    GameObject& on = GameObject::Create("on");
    on.AddComponent<BoxCollider2D>();
    GameObject& off = GameObject::Create("off");
    off.AddComponent<BoxCollider2D>().SetEnabled(false);
    GameObject& inactive = GameObject::Create("inactive");
    inactive.AddComponent<BoxCollider2D>();
    inactive.SetActive(false);

    Physics2DWorld world;
    EXPECT_EQ(world.colliderCount(), 1u);
    EXPECT_EQ(NameOf(Physics2D::OverlapPoint({0, 0})), "on");
    // Activating the object registers its collider with the running world. The count becomes 2,
    // not 3, because "off" is still disabled.
    inactive.SetActive(true);
    EXPECT_EQ(world.colliderCount(), 2u);
}

// The edge rule: a point on the edge or corner two tiles share belongs to one
// of them (min edges in, max edges out), and the far edges of the board to none.
struct PointCase {
    Vector2 point;
    // Expected tile name, or "none" when the point lies on no tile.
    const char* tile;
};

class EdgeRuleTest : public PhysicsSceneTest, public ::testing::WithParamInterface<PointCase> {};

// Asks the same question in two ways. A ray with zero direction acts as a point test and returns
// every collider there, so a point claimed by two tiles would give two names; OverlapPoint has to
// agree with it.
TEST_P(EdgeRuleTest, APointBelongsToExactlyTheExpectedTile) {
    MakeBoard(3, 3);
    const PointCase& c = GetParam();
    std::vector<RaycastHit2D> hits =
        Physics2D::RaycastAll(c.point, Vector2::zero(), 100.0f, pathLayer);
    std::vector<std::string> expected;
    if (std::string(c.tile) != "none")
        expected.push_back(c.tile);
    EXPECT_EQ(NamesOf(hits), expected) << c.point;
    EXPECT_EQ(NameOf(Physics2D::OverlapPoint(c.point, pathLayer)), c.tile);
}

// Tile n covers n - 0.5 up to but not including n + 0.5. So x = 0.5 is the excluded right edge of
// column 0 and the included left edge of column 1, while 0.4999 is still column 0. On a 3 by 3
// board, 2.5 is past the last column, and -0.5 is the first value inside.
INSTANTIATE_TEST_SUITE_P(
    SharedEdgesAndCorners, EdgeRuleTest,
    ::testing::Values(PointCase{{1.0f, 1.0f}, "1,1"}, PointCase{{0.5f, 1.0f}, "1,1"},
                      PointCase{{1.0f, 0.5f}, "1,1"}, PointCase{{0.5f, 0.5f}, "1,1"},
                      PointCase{{1.5f, 1.5f}, "2,2"}, PointCase{{0.4999f, 1.0f}, "0,1"},
                      PointCase{{-0.5f, -0.5f}, "0,0"}, PointCase{{2.5f, 1.0f}, "none"},
                      PointCase{{1.0f, 2.5f}, "none"}, PointCase{{-0.5001f, 0.0f}, "none"}));

TEST_F(PhysicsSceneTest, PointCastsHonourTheMaskAndTheEnabledFlag) {
    BoxCollider2D& tile = MakeTile(0, 0);
    GameObject& item = GameObject::Create("item");
    CircleCollider2D& itemCollider = item.AddComponent<CircleCollider2D>();
    itemCollider.SetIsTrigger(true);  // casts hit triggers too

    // Both hits are at distance 0, so creation order decides and the tile comes first. The item
    // was never put on "PathLayer", so the masked cast below drops it.
    EXPECT_EQ(NamesOf(Physics2D::RaycastAll({0, 0}, {0, 0})),
              (std::vector<std::string>{"0,0", "item"}));
    EXPECT_EQ(NamesOf(Physics2D::RaycastAll({0, 0}, {0, 0}, 100.0f, pathLayer)),
              std::vector<std::string>{"0,0"});

    // Disabling the component and deactivating its object are checked separately. The collider is
    // enabled again in between, so the second miss can come only from the inactive object.
    tile.SetEnabled(false);
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {0, 0}, 100.0f, pathLayer));
    tile.SetEnabled(true);
    tile.gameObject().SetActive(false);
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {0, 0}, 100.0f, pathLayer));
    tile.gameObject().SetActive(true);
    // A point cast reports the queried point itself, not the tile's centre, with distance 0 and a
    // zero normal because there is no direction to enter from.
    RaycastHit2D hit = Physics2D::Raycast({0.2f, 0.1f}, {0, 0}, 100.0f, pathLayer);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider.Get(), &tile);
    EXPECT_EQ(hit.point, Vector2(0.2f, 0.1f));
    EXPECT_EQ(hit.distance, 0.0f);
    EXPECT_EQ(hit.normal, Vector2::zero());
}

// For a miss, hitDistance and normal are not looked at, so those rows leave them zero.
struct RayCase {
    const char* name;
    Vector2 origin;
    Vector2 direction;
    float distance;
    bool hits;
    float hitDistance;
    Vector2 normal;
};

class RayGeometryTest : public PhysicsSceneTest, public ::testing::WithParamInterface<RayCase> {};

// A unit box at the origin and a circle of radius 1 at (5, 0).
TEST_P(RayGeometryTest, FindsTheEntryPointAndNormal) {
    MakeTile(0, 0);
    GameObject& ball = GameObject::Create("ball");
    ball.transform().SetPosition({5, 0, 0});
    ball.AddComponent<CircleCollider2D>().SetRadius(1.0f);

    const RayCase& c = GetParam();
    // No mask is given, so both the tile and the ball can be hit.
    RaycastHit2D hit = Physics2D::Raycast(c.origin, c.direction, c.distance);
    ASSERT_EQ(static_cast<bool>(hit), c.hits);
    if (!c.hits)
        return;
    EXPECT_FLOAT_EQ(hit.distance, c.hitDistance);
    EXPECT_EQ(hit.normal, c.normal);
    // The direction is normalised first, so distances are world units whatever its length: from
    // (0, -4) along (0, 7) the box is met at y = -0.5, after 3.5 units.
    EXPECT_EQ(hit.point, c.origin + c.direction.normalized() * c.hitDistance);
}

// The edge cases follow from the box spanning -0.5 to 0.5. A ray from x = -3 with length 2.5 just
// reaches the left edge and does not count as a hit. Running along y = -0.5 hits, as that edge
// belongs to the box, while y = 0.5 does not; that ray is 3 long so that it stops before the ball,
// whose near side is at x = 4. Starting inside gives distance 0 and a normal opposite to the ray.
// A line that merely touches the circle at y = 1 misses.
INSTANTIATE_TEST_SUITE_P(
    Rays, RayGeometryTest,
    ::testing::Values(
        RayCase{"BoxFromLeft", {-3, 0}, {1, 0}, 100, true, 2.5f, {-1, 0}},
        RayCase{"BoxFromRight", {3, 0}, {-1, 0}, 4, true, 2.5f, {1, 0}},
        RayCase{"BoxFromBelowUnnormalised", {0, -4}, {0, 7}, 100, true, 3.5f, {0, -1}},
        RayCase{"StartsInsideBox", {0.1f, 0}, {0, 1}, 100, true, 0.0f, {0, -1}},
        RayCase{"TooShort", {-3, 0}, {1, 0}, 2.4f, false, 0, {}},
        RayCase{"EndsOnTheEdge", {-3, 0}, {1, 0}, 2.5f, false, 0, {}},
        RayCase{"Misses", {-3, 2}, {1, 0}, 100, false, 0, {}},
        RayCase{"AlongTheOwnedBottomEdge", {-3, -0.5f}, {1, 0}, 100, true, 2.5f, {-1, 0}},
        RayCase{"AlongTheTopEdge", {-3, 0.5f}, {1, 0}, 3, false, 0, {}},
        RayCase{"CircleHead", {2, 0}, {1, 0}, 100, true, 2.0f, {-1, 0}},
        RayCase{"CircleTangent", {2, 1}, {1, 0}, 100, false, 0, {}},
        RayCase{"Unlimited", {0, 100}, {0, -1}, Physics2D::Infinity, true, 99.5f, {0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsSceneTest, RaycastAllOrdersHitsByDistanceThenCreation) {
    MakeBoard(4, 1);
    GameObject& overlay = GameObject::Create("overlay");  // same place as tile 2, made later
    overlay.transform().SetPosition({2, 0, 0});
    overlay.AddComponent<BoxCollider2D>();

    // The ray starts at x = -2 and meets left edges at -0.5, 0.5, 1.5 and 2.5, giving distances
    // 1.5 to 4.5. Tile 2 and the overlay tie at 3.5, so the earlier one is listed first. Fraction
    // is distance over the ray's length: 1.5 / 10 = 0.15.
    std::vector<RaycastHit2D> hits = Physics2D::RaycastAll({-2, 0}, {1, 0}, 10.0f);
    EXPECT_EQ(NamesOf(hits), (std::vector<std::string>{"0,0", "1,0", "2,0", "overlay", "3,0"}));
    EXPECT_FLOAT_EQ(hits[0].distance, 1.5f);
    EXPECT_FLOAT_EQ(hits[0].fraction, 0.15f);
    EXPECT_FLOAT_EQ(hits[4].distance, 4.5f);
    EXPECT_EQ(NameOf(Physics2D::Raycast({-2, 0}, {1, 0}).collider.Get()), "0,0");
}

// What the touch state sees when it casts from the last tile of a link to the
// tile under the finger: the first hit past its own tile is the next step.
struct LineCase {
    const char* name;
    Vector2 from;
    Vector2 to;
    std::vector<std::string> tiles;
};

class LinecastTest : public PhysicsSceneTest, public ::testing::WithParamInterface<LineCase> {};

// The starting tile is part of the result, because the line begins inside it.
TEST_P(LinecastTest, MeetsTheTilesAlongTheLineInOrder) {
    MakeBoard(9, 11);
    EXPECT_EQ(Linecast(GetParam().from, GetParam().to), GetParam().tiles);
}

// A diagonal step passes exactly through a corner. From (3, 6) to (4, 5) that is (3.5, 5.5), which
// the edge rule gives to tile (4, 6), yet the tile is not reported: touching a corner is not
// crossing a tile. The knight's move does cross tiles, entering row 6 at x = 3.25, column 4 at y =
// 6 and row 7 at x = 3.75.
INSTANTIATE_TEST_SUITE_P(
    Steps, LinecastTest,
    ::testing::Values(LineCase{"DiagonalUpRight", {3, 5}, {4, 6}, {"3,5", "4,6"}},
                      LineCase{"DiagonalUpLeft", {3, 5}, {2, 6}, {"3,5", "2,6"}},
                      LineCase{"DiagonalDownRight", {3, 6}, {4, 5}, {"3,6", "4,5"}},
                      LineCase{"DiagonalDownLeft", {4, 6}, {3, 5}, {"4,6", "3,5"}},
                      LineCase{"TwoCellsMeetTheOneBetween", {3, 5}, {5, 5}, {"3,5", "4,5", "5,5"}},
                      LineCase{"KnightsMove", {3, 5}, {4, 7}, {"3,5", "3,6", "4,6", "4,7"}},
                      LineCase{"FromAPointToItself", {3, 5}, {3, 5}, {"3,5"}},
                      LineCase{"OffTheBoard", {-3, -3}, {-1, -1}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsSceneTest, LinecastKeepsTheNearestHitsThatFitAndLeavesTheRest) {
    MakeBoard(9, 1);
    // Nine tiles lie on the line but three fit, and those must be the nearest to the start, not
    // the first created. The reversed line below shows the difference: it keeps "8,0" and "7,0".
    EXPECT_EQ(Linecast({0, 0}, {8, 0}, 3), (std::vector<std::string>{"0,0", "1,0", "2,0"}));
    EXPECT_EQ(Linecast({8, 0}, {0, 0}, 2), (std::vector<std::string>{"8,0", "7,0"}));
    EXPECT_EQ(Linecast({0, 0}, {8, 0}, 0), std::vector<std::string>{});

    std::array<RaycastHit2D, 4> buffer;
    GameObject& marker = GameObject::Create("marker");
    // Puts a known collider in the last slot, to show that a cast with three hits leaves the
    // fourth entry as it was.
    buffer[3].collider = &marker.AddComponent<CircleCollider2D>();
    EXPECT_EQ(Physics2D::LinecastNonAlloc({0, 0}, {2, 0}, buffer, pathLayer), 3);
    // The line is 2 long and enters tile 1 at x = 0.5, so the fraction is 0.5 / 2 = 0.25.
    EXPECT_FLOAT_EQ(buffer[1].distance, 0.5f);
    EXPECT_FLOAT_EQ(buffer[1].fraction, 0.25f);
    EXPECT_EQ(NameOf(buffer[3].collider.Get()), "marker");
}

// Queries follow each transform or shape change directly, so an outline kept from before the
// change would fail the next check.
TEST_F(PhysicsSceneTest, OutlinesFollowPositionRotationAndLossyScale) {
    GameObject& parent = GameObject::Create("parent");
    parent.transform().SetLocalScale({2, 2, 1});
    GameObject& child = GameObject::Create("child");
    child.transform().SetParent(&parent.transform(), false);
    child.transform().SetLocalPosition({1, 0, 0});
    BoxCollider2D& box = child.AddComponent<BoxCollider2D>();
    box.SetOffset({0.5f, 0});  // world centre (3, 0), sides 2
    // The box spans x from 2 to 4 and y from -1 to 1. Its right edge at 4 is outside and its lower
    // left corner (2, -1) is inside, so the edge rule also holds for scaled boxes.
    EXPECT_TRUE(box.OverlapPoint({3.9f, 0.9f}));
    EXPECT_FALSE(box.OverlapPoint({4.0f, 0.0f}));
    EXPECT_TRUE(box.OverlapPoint({2.0f, -1.0f}));

    parent.transform().SetEulerAngles({0, 0, 90});  // the child swings to (0, 3)
    EXPECT_TRUE(box.OverlapPoint({0.0f, 3.9f}));
    EXPECT_FALSE(box.OverlapPoint({3.0f, 0.0f}));
    box.SetSize({2, 1});  // along the turned x axis: y from 1 to 5
    EXPECT_TRUE(box.OverlapPoint({0.0f, 4.5f}));
    box.SetOffset({1.5f, 0});  // y from 3 to 7
    EXPECT_TRUE(box.OverlapPoint({0.0f, 6.5f}));
    EXPECT_FALSE(box.OverlapPoint({0.0f, 2.5f}));

    GameObject& mirrored = GameObject::Create("mirrored");
    mirrored.transform().SetLocalScale({-1, 1, 1});
    BoxCollider2D& flipped = mirrored.AddComponent<BoxCollider2D>();
    flipped.SetOffset({1, 0});
    // The negative scale moves the offset to x = -1 and must not turn the box inside out: it still
    // contains its centre.
    EXPECT_TRUE(flipped.OverlapPoint({-1, 0}));
    EXPECT_FALSE(flipped.OverlapPoint({1, 0}));

    GameObject& stretched = GameObject::Create("stretched");
    stretched.transform().SetLocalScale({1, 3, 1});
    CircleCollider2D& circle = stretched.AddComponent<CircleCollider2D>();  // radius 0.5 * 3
    // The larger scale applies in every direction, so the circle stays round and reaches 1.5 along
    // x too, though x is not stretched.
    EXPECT_TRUE(circle.OverlapPoint({1.4f, 0}));
    EXPECT_TRUE(circle.OverlapPoint({0, 1.4f}));
    EXPECT_FALSE(circle.OverlapPoint({0, 1.5f}));
    circle.SetRadius(1.0f);
    EXPECT_TRUE(circle.OverlapPoint({0, 2.9f}));

    BoxCollider2D& empty = GameObject::Create("empty").AddComponent<BoxCollider2D>();
    // A negative side is stored as 0. The box then has no width, and not even its own centre
    // counts as inside.
    empty.SetSize({-1, 1});
    EXPECT_EQ(empty.size(), Vector2(0, 1));
    EXPECT_FALSE(empty.OverlapPoint({0, 0}));
}

TEST_F(PhysicsSceneTest, PolygonsAreConvexAndFollowTheSameEdgeRule) {
    GameObject& object = GameObject::Create("polygon");
    PolygonCollider2D& polygon = object.AddComponent<PolygonCollider2D>();
    EXPECT_EQ(polygon.points().size(), 4u);
    EXPECT_TRUE(polygon.OverlapPoint({-0.5f, 0}));  // the default square owns its left edge
    EXPECT_FALSE(polygon.OverlapPoint({0.5f, 0}));
    EXPECT_TRUE(polygon.OverlapPoint({0, -0.5f}));
    EXPECT_FALSE(polygon.OverlapPoint({0, 0.5f}));

    // The slanted side is x + y = 2, so (0.5, 0.5) is inside and (1.5, 1.5) is not. The ray at y =
    // 0.5 meets it at x = 1.5, which is 1.5 from its start at x = 3.
    const Vector2 triangle[] = {{0, 0}, {0, 2}, {2, 0}};  // clockwise is fine
    polygon.SetPoints(triangle);
    EXPECT_TRUE(polygon.OverlapPoint({0.5f, 0.5f}));
    EXPECT_FALSE(polygon.OverlapPoint({1.5f, 1.5f}));
    RaycastHit2D hit = Physics2D::Raycast({3, 0.5f}, {-1, 0});
    ASSERT_TRUE(hit);
    EXPECT_FLOAT_EQ(hit.distance, 1.5f);
    EXPECT_FLOAT_EQ(hit.normal.x, 1.0f / std::sqrt(2.0f));

    const Vector2 concave[] = {{0, 0}, {2, 0}, {1, 0.5f}, {2, 2}, {0, 2}};
    // This outline turns the same way at each corner but goes round twice and crosses itself, so
    // checking the turn directions alone would accept it.
    const Vector2 star[] = {{0, 2}, {1.2f, -1.6f}, {-1.9f, 0.6f}, {1.9f, 0.6f}, {-1.2f, -1.6f}};
    const Vector2 repeated[] = {{0, 0}, {1, 0}, {1, 0}, {0, 1}};
    const Vector2 line[] = {{0, 0}, {1, 0}, {2, 0}};
    // The other refused outlines have a dent, a repeated point, no area, or fewer than three
    // points. The polygon holds the triangle throughout, hence the 3 points expected after each
    // throw.
    for (std::span<const Vector2> bad :
         {std::span<const Vector2>(concave), std::span<const Vector2>(star),
          std::span<const Vector2>(repeated), std::span<const Vector2>(line),
          std::span<const Vector2>(triangle).first(2)}) {
        EXPECT_THROW(polygon.SetPoints(bad), std::invalid_argument);
        EXPECT_EQ(polygon.points().size(), 3u) << "a refused outline keeps the old one";
    }
}

}  // namespace
}  // namespace engine
