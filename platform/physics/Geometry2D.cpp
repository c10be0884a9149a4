/*
 * Builds world outlines and answers point, segment and overlap questions about them. The setters
 * bring their input to one form, a circle or a counterclockwise polygon with outward unit normals
 * and plane distances, and turn degenerate or non-finite input into the empty shape. Contains,
 * Cast and Overlaps rely on that form and do not check it again. IsConvexOutline is the separate
 * test for corners before they are accepted as a polygon.
 */
#include "platform/physics/Geometry2D.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::detail {
namespace {

// Positive when b lies counterclockwise of a: (1, 0) with (0, 1) gives 1. Winding and convexity
// are both read from this sign.
float Cross(Vector2 a, Vector2 b) {
    return a.x * b.y - a.y * b.x;
}

bool IsFinite(Vector2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Edges facing left or down own their points (see WorldShape).
bool OwnsItsPoints(Vector2 normal) {
    // Two shapes sharing an edge have opposite normals there, and exactly one of them passes. With
    // boxes over x from 0 to 1 and from 1 to 2, a point at x = 1 is only in the second.
    return normal.x < 0.0f || (normal.x == 0.0f && normal.y < 0.0f);
}

struct Interval {
    float min;
    float max;
};

Interval Project(const WorldShape& polygon, Vector2 axis) {
    // Starts inside out, so the first vertex sets both ends.
    Interval result{std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity()};
    for (int i = 0; i < polygon.count; ++i) {
        float d = Vector2::Dot(axis, polygon.vertices[static_cast<std::size_t>(i)]);
        result.min = std::min(result.min, d);
        result.max = std::max(result.max, d);
    }
    return result;
}

// Separated when some edge normal of `a` has the two projections at most touching.
bool SeparatedByAnEdgeOf(const WorldShape& a, const WorldShape& b) {
    for (int i = 0; i < a.count; ++i) {
        Vector2 axis = a.normals[static_cast<std::size_t>(i)];
        Interval pa = Project(a, axis);
        Interval pb = Project(b, axis);
        // Spans 0 to 1 and 1 to 2 compare 1 >= 1 and count as separated, so shapes that merely
        // touch do not overlap.
        if (std::max(pa.min, pb.min) >= std::min(pa.max, pb.max))
            return true;
    }
    return false;
}

float SquaredDistanceToSegment(Vector2 p, Vector2 a, Vector2 b) {
    Vector2 ab = b - a;
    float lengthSquared = ab.sqrMagnitude();
    // The clamp keeps the nearest point between the ends. A segment without length uses its start
    // and avoids dividing by zero.
    float t = lengthSquared > 0.0f ? Mathf::Clamp01(Vector2::Dot(p - a, ab) / lengthSquared) : 0.0f;
    return (p - (a + ab * t)).sqrMagnitude();
}

bool CircleOverlapsPolygon(const WorldShape& circle, const WorldShape& polygon) {
    // A small circle deep inside a polygon comes near no edge, so the centre is tested before the
    // edge distances.
    bool centreInside = true;
    for (int i = 0; i < polygon.count && centreInside; ++i) {
        auto k = static_cast<std::size_t>(i);
        centreInside = Vector2::Dot(polygon.normals[k], circle.center) <= polygon.planes[k];
    }
    if (centreInside)
        return true;
    float radiusSquared = circle.radius * circle.radius;
    for (int i = 0; i < polygon.count; ++i) {
        Vector2 a = polygon.vertices[static_cast<std::size_t>(i)];
        Vector2 b = polygon.vertices[static_cast<std::size_t>((i + 1) % polygon.count)];
        if (SquaredDistanceToSegment(circle.center, a, b) < radiusSquared)
            return true;
    }
    return false;
}

}  // namespace

void WorldShape::SetEmpty() {
    kind = Kind::Empty;
    count = 0;
    axisAligned = false;
    bounds = {};
}

void WorldShape::SetCircle(Vector2 centre, float r) {
    // The negated comparison turns away a NaN radius together with zero and negative ones.
    if (!(r > 0.0f) || !std::isfinite(r) || !IsFinite(centre)) {
        SetEmpty();
        return;
    }
    kind = Kind::Circle;
    count = 0;
    axisAligned = false;
    center = centre;
    radius = r;
    bounds = {{centre.x - r, centre.y - r}, {centre.x + r, centre.y + r}};
}

void WorldShape::SetPolygon(std::span<const Vector2> corners) {
    count = 0;
    for (Vector2 corner : corners) {
        // One corner beyond the capacity empties the shape; cutting the list short would give a
        // different outline.
        if (count == MaxPolygonVertices || !IsFinite(corner)) {
            SetEmpty();
            return;
        }
        // Repeated neighbours would make an edge of length zero, and its normal is found by
        // dividing by that length. The loop further down removes the same repeat between the last
        // corner and the first.
        if (count > 0 && ExactlyEqual(corner, vertices[static_cast<std::size_t>(count - 1)]))
            continue;
        vertices[static_cast<std::size_t>(count++)] = corner;
    }
    while (count > 1 && ExactlyEqual(vertices[0], vertices[static_cast<std::size_t>(count - 1)]))
        --count;

    float doubleArea = 0.0f;
    for (int i = 0, next = 1; i < count; ++i, next = next + 1 == count ? 0 : next + 1)
        doubleArea +=
            Cross(vertices[static_cast<std::size_t>(i)], vertices[static_cast<std::size_t>(next)]);
    if (count < 3 || doubleArea == 0.0f || !std::isfinite(doubleArea)) {
        SetEmpty();
        return;
    }
    // The normals below point outward only for counterclockwise corners. A mirrored transform
    // reverses the order, so it is turned back here.
    if (doubleArea < 0.0f)
        std::reverse(vertices.begin(), vertices.begin() + count);

    kind = Kind::Polygon;
    closedEdges = 0;
    axisAligned = false;
    bounds = {vertices[0], vertices[0]};
    for (int i = 0, next = 1; i < count; ++i, next = next + 1 == count ? 0 : next + 1) {
        auto k = static_cast<std::size_t>(i);
        Vector2 edge = vertices[static_cast<std::size_t>(next)] - vertices[k];
        float length = edge.magnitude();
        // Divided, not multiplied by the inverse: axis-aligned edges get exact unit normals.
        normals[k] = {edge.y / length, -edge.x / length};
        // A point p is on the inner side of edge k when Dot(normals[k], p) is at most this value.
        planes[k] = Vector2::Dot(normals[k], vertices[k]);
        if (OwnsItsPoints(normals[k]))
            closedEdges |= static_cast<std::uint8_t>(1u << k);
        bounds.min = {std::min(bounds.min.x, vertices[k].x), std::min(bounds.min.y, vertices[k].y)};
        bounds.max = {std::max(bounds.max.x, vertices[k].x), std::max(bounds.max.y, vertices[k].y)};
    }
}

// Writes directly what SetPolygon would work out for these corners, in the same counterclockwise
// order from the bottom left. A box without width or height is empty.
void WorldShape::SetBox(Vector2 min, Vector2 max) {
    if (!(min.x < max.x && min.y < max.y) || !IsFinite(min) || !IsFinite(max)) {
        SetEmpty();
        return;
    }
    kind = Kind::Polygon;
    count = 4;
    vertices[0] = min;
    vertices[1] = {max.x, min.y};
    vertices[2] = max;
    vertices[3] = {min.x, max.y};
    normals[0] = {0.0f, -1.0f};
    normals[1] = {1.0f, 0.0f};
    normals[2] = {0.0f, 1.0f};
    normals[3] = {-1.0f, 0.0f};
    // Each plane is its normal dotted with a corner on that edge, so the bottom and left edges get
    // negated coordinates.
    planes[0] = -min.y;
    planes[1] = max.x;
    planes[2] = max.y;
    planes[3] = -min.x;
    // Bits follow the order of the normals above and must agree with OwnsItsPoints, or boxes and
    // polygons would treat shared edges differently.
    closedEdges = 0b1001;  // the bottom and left edges
    axisAligned = true;
    bounds = {min, max};
}

bool WorldShape::Contains(Vector2 point) const {
    switch (kind) {
        case Kind::Empty:
            return false;
        case Kind::Circle:
            return (point - center).sqrMagnitude() < radius * radius;
        case Kind::Polygon:
            for (int i = 0; i < count; ++i) {
                auto k = static_cast<std::size_t>(i);
                float outside = Vector2::Dot(normals[k], point) - planes[k];
                bool owned = (closedEdges >> k) & 1u;
                // On a box from 0 to 1, a point at x = 0 gives 0 for the owned left edge and stays
                // in; at x = 1 it gives 0 for the right edge, which is not owned, and is out.
                if (owned ? outside > 0.0f : outside >= 0.0f)
                    return false;
            }
            return true;
    }
    return false;
}

// The result's t is a fraction of delta: the entry point is origin + delta * t. A segment that
// starts inside reports t = 0 with a normal facing against the motion, as no edge was crossed.
std::optional<SegmentEntry> WorldShape::Cast(Vector2 origin, Vector2 delta, float tMax) const {
    Vector2 inward = -delta.normalized();
    if (kind == Kind::Empty)
        return std::nullopt;

    if (kind == Kind::Circle) {
        Vector2 fromCentre = origin - center;
        float c = fromCentre.sqrMagnitude() - radius * radius;
        float a = delta.sqrMagnitude();
        if (a == 0.0f || !(tMax > 0.0f))
            return std::nullopt;
        float b = 2.0f * Vector2::Dot(delta, fromCentre);
        // Solves for the t at which the point is one radius from the centre. From (-3, 0) along
        // (6, 0) to a unit circle at the origin: a = 36, b = -36, c = 8, the root is 12, and it
        // enters at 1/3 and leaves at 2/3.
        float discriminant = b * b - 4.0f * a * c;
        if (!(discriminant > 0.0f))
            return std::nullopt;  // a tangent only touches the open disc
        float root = std::sqrt(discriminant);
        float enter = (-b - root) / (2.0f * a);
        float leave = (-b + root) / (2.0f * a);
        // The part inside the circle must share a stretch of positive length with the range from 0
        // to tMax.
        if (!(std::max(enter, 0.0f) < std::min(leave, tMax)))
            return std::nullopt;
        if (enter <= 0.0f && c < 0.0f)
            return SegmentEntry{0.0f, inward};
        float t = std::max(enter, 0.0f);
        return SegmentEntry{t, (origin + delta * t - center) / radius};
    }

    // Clip the segment against each edge's half-plane. Only a segment that runs
    // along an edge line depends on who owns the edge's points.
    float low = 0.0f, high = tMax;
    bool entered = false;
    Vector2 entryNormal;
    for (int i = 0; i < count; ++i) {
        auto k = static_cast<std::size_t>(i);
        // Negative while the segment heads into this edge's half-plane, positive while it heads
        // out. From (-1, 0.5) along (4, 0) into a box from 0 to 1, the left edge gives -1 / -4 =
        // 0.25 as the entry and the right edge 2 / 4 = 0.5 as the exit.
        float along = Vector2::Dot(normals[k], delta);
        float room = planes[k] - Vector2::Dot(normals[k], origin);
        if (along == 0.0f) {
            bool owned = (closedEdges >> k) & 1u;
            if (owned ? room < 0.0f : room <= 0.0f)
                return std::nullopt;
            continue;
        }
        float t = room / along;
        if (along < 0.0f) {
            // The latest entry wins, since the segment is inside only after passing every edge it
            // heads into. Entries at or behind the origin leave low at 0.
            if (t > low) {
                low = t;
                entered = true;
                entryNormal = normals[k];
            }
        } else {
            high = std::min(high, t);
        }
    }
    // Equal ends mean the segment only grazes a corner, which is no hit.
    if (!(low < high))
        return std::nullopt;
    return SegmentEntry{low, entered ? entryNormal : inward};
}

bool Overlaps(const WorldShape& a, const WorldShape& b) {
    using Kind = WorldShape::Kind;
    if (a.kind == Kind::Empty || b.kind == Kind::Empty)
        return false;
    if (!BoundsOverlap(a.bounds, b.bounds))
        return false;
    // An axis-aligned box fills its bounds, so the bounds test has already given the exact answer.
    if (a.axisAligned && b.axisAligned)
        return true;
    if (a.kind == Kind::Circle && b.kind == Kind::Circle) {
        float reach = a.radius + b.radius;
        return (a.center - b.center).sqrMagnitude() < reach * reach;
    }
    if (a.kind == Kind::Circle)
        return CircleOverlapsPolygon(a, b);
    if (b.kind == Kind::Circle)
        return CircleOverlapsPolygon(b, a);
    // Two convex polygons that are apart have a separating axis among the normals of one or the
    // other, so both sets are tried.
    return !SeparatedByAnEdgeOf(a, b) && !SeparatedByAnEdgeOf(b, a);
}

bool IsConvexOutline(std::span<const Vector2> corners) {
    std::size_t n = corners.size();
    if (n < 3 || n > static_cast<std::size_t>(MaxPolygonVertices))
        return false;
    float turn = 0.0f;
    int xFlips = 0, yFlips = 0;
    float lastDx = 0.0f, lastDy = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        Vector2 a = corners[i], b = corners[(i + 1) % n], c = corners[(i + 2) % n];
        // Each corner takes its turn as a, so this covers every corner, and the wrap compares the
        // last with the first.
        if (!IsFinite(a) || ExactlyEqual(a, b))
            return false;
        float cross = Cross(b - a, c - b);
        // A corner in the middle of a straight side has no turn and is allowed; the others must
        // all turn the same way.
        if (cross != 0.0f) {
            if (turn != 0.0f && (cross > 0.0f) != (turn > 0.0f))
                return false;
            turn = cross;
        }
        // A convex outline turns once around: each coordinate changes direction twice.
        Vector2 edge = b - a;
        if (edge.x != 0.0f) {
            if (lastDx != 0.0f && (edge.x > 0.0f) != (lastDx > 0.0f))
                ++xFlips;
            lastDx = edge.x;
        }
        if (edge.y != 0.0f) {
            if (lastDy != 0.0f && (edge.y > 0.0f) != (lastDy > 0.0f))
                ++yFlips;
            lastDy = edge.y;
        }
    }
    // Turn signs alone would accept a five-pointed star drawn in one stroke, which goes round
    // twice; it changes direction in x or y at least three times and fails here. A turn still at
    // zero means all corners lie on one line.
    return turn != 0.0f && xFlips <= 2 && yFlips <= 2;
}

}  // namespace engine::detail
