#pragma once

#include <cstdint>

#include "platform/engine/Math.h"

namespace glimvale::Direction {

enum class Point : std::int32_t {
    up = 0,
    upRight = 1,
    right = 2,
    downRight = 3,
    down = 4,
    downLeft = 5,
    left = 6,
    upLeft = 7,
    zero = 8,
};

// The grid step of a point; diagonals are the sum of their two axes, not
// normalised. `zero` and any value that names no point give (0, 0).
engine::Vector2Int GetVector(Point direction);

// The point nearest to a vector's direction: within 30 degrees of an axis it is
// that axis, exactly on a boundary it falls to the axis. Vectors not longer than
// 0.00001, and vectors with a non-finite component, give `zero`.
Point GetDirection(engine::Vector2 direction);

}  // namespace glimvale::Direction
