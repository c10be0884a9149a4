#pragma once

#include <cstdint>
#include <span>

#include "platform/engine/Math.h"
#include "platform/engine/Transform.h"
#include "platform/tween/Tween.h"

// Tweens of a transform: position (world, local, one axis), scale, rotation,
// paths, shakes, punches and jumps. Each starts at once, takes the transform
// as its target, and reads its start value when it first plays.
namespace tween {

enum class RotateMode : std::uint8_t {
    Shortest,  // each Euler angle turns the shortest way to its target
    Full,      // each angle turns by the plain difference, so 0 to 360 is a full turn
};

// A shake strength: the same on every axis, or one per axis.
struct Strength {
    Strength(float uniform) : value(uniform, uniform, uniform) {}  // NOLINT: implicit by design
    Strength(const engine::Vector3& perAxis) : value(perAxis) {}   // NOLINT
    engine::Vector3 value;
};

Tween Move(engine::Transform& target, const engine::Vector3& to, float duration);
Tween MoveX(engine::Transform& target, float to, float duration);
Tween MoveY(engine::Transform& target, float to, float duration);
Tween MoveZ(engine::Transform& target, float to, float duration);
Tween MoveLocal(engine::Transform& target, const engine::Vector3& to, float duration);
Tween MoveLocalX(engine::Transform& target, float to, float duration);
Tween MoveLocalY(engine::Transform& target, float to, float duration);
Tween MoveLocalZ(engine::Transform& target, float to, float duration);

// The local scale.
Tween Scale(engine::Transform& target, const engine::Vector3& to, float duration);
Tween Scale(engine::Transform& target, float to, float duration);

// To Euler angles in degrees, or to a rotation (the shortest way).
Tween Rotate(engine::Transform& target, const engine::Vector3& euler, float duration,
             RotateMode mode = RotateMode::Shortest);
Tween Rotate(engine::Transform& target, const engine::Quaternion& to, float duration);
Tween RotateLocal(engine::Transform& target, const engine::Vector3& euler, float duration,
                  RotateMode mode = RotateMode::Shortest);
Tween RotateLocal(engine::Transform& target, const engine::Quaternion& to, float duration);

// Along straight lines from the world position through `waypoints` (world
// positions), at an even speed along the way; the ease sets the progress.
Tween Path(engine::Transform& target, std::span<const engine::Vector3> waypoints, float duration);

// Swings around the start and back to it exactly: `vibrato` swings a second
// (at least two), each turning 180 degrees from the last give or take up to
// `randomness` degrees, within the plane of the first two axes that have a
// strength (along the axis when only one has). With `fadeOut` the swings die
// down to nothing. Position and rotation shakes work in local space; a
// rotation shake's strength is in degrees. The ease is linear unless set.
Tween ShakePosition(engine::Transform& target, Strength strength, float duration, int vibrato = 10,
                    float randomness = 90.0f, bool fadeOut = true);
Tween ShakeScale(engine::Transform& target, Strength strength, float duration, int vibrato = 10,
                 float randomness = 90.0f, bool fadeOut = true);
Tween ShakeRotation(engine::Transform& target, Strength strength, float duration, int vibrato = 10,
                    float randomness = 90.0f, bool fadeOut = true);

// Goes out by `punch` and springs back to the start exactly in `vibrato` + 1
// half-swings that die down; `elasticity` (0..1) is how far the swings past the
// start go compared with those out. Local space; degrees for rotation. The
// ease is linear unless set.
Tween PunchPosition(engine::Transform& target, const engine::Vector3& punch, float duration,
                    int vibrato = 10, float elasticity = 1.0f);
Tween PunchScale(engine::Transform& target, const engine::Vector3& punch, float duration,
                 int vibrato = 10, float elasticity = 1.0f);
Tween PunchRotation(engine::Transform& target, const engine::Vector3& punch, float duration,
                    int vibrato = 10, float elasticity = 1.0f);

// To `to` in `jumps` hops, each a parabola `power` high along y above the
// straight way; the ease sets the progress along the way.
Tween Jump(engine::Transform& target, const engine::Vector3& to, float power, int jumps,
           float duration);
Tween JumpLocal(engine::Transform& target, const engine::Vector3& to, float power, int jumps,
                float duration);

}  // namespace tween
