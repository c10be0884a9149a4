#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/engine/Math.h"

namespace engine {

// The most corners a polygon collider may have.
inline constexpr int MaxPolygonVertices = 8;

namespace detail {

struct Bounds2D {
    Vector2 min;
    Vector2 max;
};

// Shapes share no point when their bounds only touch: the edge rule below
// makes every outline half-open.
inline bool BoundsOverlap(const Bounds2D& a, const Bounds2D& b) {
    return std::max(a.min.x, b.min.x) < std::min(a.max.x, b.max.x) &&
           std::max(a.min.y, b.min.y) < std::min(a.max.y, b.max.y);
}

// Where a segment enters a shape: `t` in units of the segment's delta, and the
// outward normal there (minus the direction when it starts inside).
struct SegmentEntry {
    float t = 0.0f;
    Vector2 normal;
};

// A collider's outline in world space: a convex polygon or an open disc.
//
// The edge rule: a polygon owns the points of its edges that face left or
// down (outward normal with x < 0, or x == 0 and y < 0) and not those of the
// others, so an axis-aligned box is [min, max) on both axes and a point on the
// edge two tiles share belongs to exactly one of them. A circle's rim is
// outside. Two shapes overlap, and a segment meets a shape, only over some
// area or length: boxes that share an edge do not overlap, a box of zero size
// overlaps nothing, and a line through the corner where four tiles meet
// touches only the two it passes through.
struct WorldShape {
    enum class Kind : std::uint8_t { Empty, Circle, Polygon };

    Kind kind = Kind::Empty;
    int count = 0;  // polygon corners, counter-clockwise
    std::array<Vector2, MaxPolygonVertices> vertices{};
    std::array<Vector2, MaxPolygonVertices> normals{};  // outward, of the edge from corner i
    std::array<float, MaxPolygonVertices> planes{};     // normals[i] . vertices[i]
    std::uint8_t closedEdges = 0;                       // bit i: edge i owns its points
    bool axisAligned = false;                           // a box made by SetBox: its bounds
    Vector2 center;
    float radius = 0.0f;
    Bounds2D bounds;

    void SetEmpty();
    void SetCircle(Vector2 center, float radius);
    // Any winding; a polygon without area becomes empty. Corners must be convex.
    void SetPolygon(std::span<const Vector2> corners);
    // The same as SetPolygon with the four corners of an axis-aligned box, faster.
    void SetBox(Vector2 min, Vector2 max);

    bool Contains(Vector2 point) const;
    // Where the segment origin + t * delta, t in [0, tMax], enters the shape,
    // when it runs inside over some length.
    std::optional<SegmentEntry> Cast(Vector2 origin, Vector2 delta, float tMax) const;
};

bool Overlaps(const WorldShape& a, const WorldShape& b);

// Whether corners in order form a convex polygon with area, without repeated corners.
bool IsConvexOutline(std::span<const Vector2> corners);

}  // namespace detail
}  // namespace engine
