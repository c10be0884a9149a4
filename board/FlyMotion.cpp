/*
 * Evaluates a cubic Bezier curve as a weighted sum of its four points, and converts between
 * directions in the xy plane and angles in radians.
 */
#include "board/FlyMotion.h"

#include <cmath>

namespace glimvale::FlyMotion {

engine::Vector3 CalculateCubicBezierPoint(float t, const engine::Vector3& p0,
                                          const engine::Vector3& p1, const engine::Vector3& p2,
                                          const engine::Vector3& p3) {
    const float u = 1.0f - t;
    return p0 * (u * u * u) + p1 * (3.0f * u * u * t) + p2 * (3.0f * u * t * t) + p3 * (t * t * t);
}

float GetAngle(const engine::Vector3& v) {
    const engine::Vector3 direction = v.normalized();
    constexpr float FullTurn = 2.0f * engine::Mathf::PI;
    // atan2 can be negative: -pi/2 plus a full turn gives 3 pi/2, while pi/2 becomes 5 pi/2 and
    // fmod brings it back.
    return std::fmod(std::atan2(direction.y, direction.x) + FullTurn, FullTurn);
}

engine::Vector3 GetNormalizedVectorFromAngle(float angle) {
    return engine::Vector3(std::cos(angle), std::sin(angle), 0.0f).normalized();
}

}  // namespace glimvale::FlyMotion
