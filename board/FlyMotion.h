#pragma once

#include "platform/engine/Math.h"

// The curve and angle arithmetic of flights: the items' flights to the board and to the task
// panel, the magic balls' flights, and the developer drawing of a mini magic ball's path.
namespace glimvale::FlyMotion {

// The least angle between a flight's start direction and its target bearing.
inline constexpr float AngleShiftMaxValue = engine::Mathf::PI / 8.0f;
// A control point lies a whole number of units from its anchor, drawn from Min up to,
// not including, Max.
inline constexpr int ControlPointsRandomCoefficientMin = 2;
inline constexpr int ControlPointsRandomCoefficientMax = 5;
// The area the middle control points are kept in, in grid units.
inline constexpr float FlyMinPosX = -3.0f;
inline constexpr float FlyMaxPosX = 12.0f;
inline constexpr float FlyMinPosY = -3.0f;
inline constexpr float FlyMaxPosY = 15.0f;
// The least curve time an item's flight takes when none is given (the name is the game's).
inline constexpr float ItemFlyTimeMax = 1.5f;
// Curve time runs at twice the frame time, so a flight shows for half its curve time.
inline constexpr float ItemFlyTimeScale = 2.0f;

// The point at t (0 to 1) of the cubic Bezier curve p0, p1, p2, p3.
engine::Vector3 CalculateCubicBezierPoint(float t, const engine::Vector3& p0,
                                          const engine::Vector3& p1, const engine::Vector3& p2,
                                          const engine::Vector3& p3);
// The angle of v from the x axis in [0, 2 pi); 0 for a vector of length 1e-5 or less.
float GetAngle(const engine::Vector3& v);
// The unit vector at `angle` radians from the x axis.
engine::Vector3 GetNormalizedVectorFromAngle(float angle);

}  // namespace glimvale::FlyMotion
