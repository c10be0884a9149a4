#include "core/extensions/Direction.h"

#include <array>
#include <cmath>

namespace glimvale::Direction {
namespace {

constexpr float MinLength = 0.00001f;

constexpr std::array<engine::Vector2Int, 9> Vectors = {{
    {0, 1},    // up
    {1, 1},    // upRight
    {1, 0},    // right
    {1, -1},   // downRight
    {0, -1},   // down
    {-1, -1},  // downLeft
    {-1, 0},   // left
    {-1, 1},   // upLeft
    {0, 0},    // zero
}};

// Indexed by (x + 1) * 3 + (y + 1) of the snapped vector.
constexpr std::array<Point, 9> PointsBySnappedVector = {
    Point::downLeft,  Point::left,  Point::upLeft,   // x = -1
    Point::down,      Point::zero,  Point::up,       // x = 0
    Point::downRight, Point::right, Point::upRight,  // x = 1
};

// Rounds to the nearest integer with halves to the even one (the default
// rounding mode), so 0.5 and -0.5 both become 0. Compared rather than
// converted, so a NaN snaps to 0 too.
int Snap(float component) {
    const float rounded = std::nearbyint(component);
    return rounded >= 1.0f ? 1 : rounded <= -1.0f ? -1 : 0;
}

}  // namespace

engine::Vector2Int GetVector(Point direction) {
    const auto index = static_cast<std::int32_t>(direction);
    return index >= 0 && index < static_cast<std::int32_t>(Vectors.size())
               ? Vectors[static_cast<std::size_t>(index)]
               : engine::Vector2Int{0, 0};
}

Point GetDirection(engine::Vector2 direction) {
    // hypot keeps long vectors from overflowing to an infinite length.
    const float length = std::hypot(direction.x, direction.y);
    if (!(length > MinLength) || !std::isfinite(length))
        return Point::zero;
    const int x = Snap(direction.x / length);
    const int y = Snap(direction.y / length);
    return PointsBySnappedVector[static_cast<std::size_t>((x + 1) * 3 + (y + 1))];
}

}  // namespace glimvale::Direction
