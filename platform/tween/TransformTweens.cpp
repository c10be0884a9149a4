/*
 * Builds the tweens of a transform's position, scale and rotation. Each function chooses an
 * accessor, which says how the property is read and written as a Value4, and a motion, which says
 * how the value travels. Plain moves and scales go through LerpTween; the helpers Euler, Slerp,
 * Shake, Punch and Hop create a node with NewTween, fill in the parts of its shape that their
 * motion uses, and return a handle to it. The start value isn't read here but when the motion
 * captures it.
 */
#include "platform/tween/TransformTweens.h"

#include "platform/tween/TweenNode.h"

namespace tween {
namespace {

using detail::Accessor;
using detail::Motion;
using detail::Node;
using detail::Value4;
using engine::Transform;
using engine::Vector3;

// The transform's properties, as the tweens read and write them.
struct WorldPosition {
    static Value4 Get(Transform& t) { return detail::Pack(t.position()); }
    static void Set(Transform& t, const Value4& v) { t.SetPosition(detail::ToVector3(v)); }
};
struct LocalPosition {
    static Value4 Get(Transform& t) { return detail::Pack(t.localPosition()); }
    static void Set(Transform& t, const Value4& v) { t.SetLocalPosition(detail::ToVector3(v)); }
};
struct LocalScale {
    static Value4 Get(Transform& t) { return detail::Pack(t.localScale()); }
    static void Set(Transform& t, const Value4& v) { t.SetLocalScale(detail::ToVector3(v)); }
};
// Rotations travel as packed quaternions, and ToQuaternion expects all four components. That is
// why they are not used with OneAxis.
struct WorldRotation {
    static Value4 Get(Transform& t) { return detail::Pack(t.rotation()); }
    static void Set(Transform& t, const Value4& v) { t.SetRotation(detail::ToQuaternion(v)); }
};
struct LocalRotation {
    static Value4 Get(Transform& t) { return detail::Pack(t.localRotation()); }
    static void Set(Transform& t, const Value4& v) { t.SetLocalRotation(detail::ToQuaternion(v)); }
};

// One axis of a property; the other axes are read back each time, so tweens of
// different axes of one transform run side by side.
template <class Property, int Index>
struct OneAxis {
    static Value4 Get(Transform& t) {
        Value4 whole = Property::Get(t);
        // The single number goes into x, whichever axis it came from, to match an end value packed
        // from one float.
        return {detail::Axis(whole, Index)};
    }
    static void Set(Transform& t, const Value4& v) {
        // For Index 1, a position of (3, 5, 0) and a v.x of 7, this writes (3, 7, 0).
        Value4 whole = Property::Get(t);
        detail::Axis(whole, Index) = v.x;
        Property::Set(t, whole);
    }
};

template <class Property>
constexpr const Accessor& Of = detail::PropertyAccessor<Transform, Property>;

Tween Euler(Transform& target, const Accessor& accessor, const Vector3& euler, float duration,
            RotateMode mode) {
    Node& node = detail::NewTween(target, accessor, Motion::Euler, duration);
    // The angles go into amount and not into shape.to: the end depends on the start angles too, so
    // CaptureStart works it out from both.
    node.shape.amount = euler;
    node.shape.fullRotation = mode == RotateMode::Full;
    return Tween(detail::HandleOf(node));
}

Tween Slerp(Transform& target, const Accessor& accessor, const engine::Quaternion& to,
            float duration) {
    Node& node = detail::NewTween(target, accessor, Motion::Slerp, duration);
    // The end rotation is complete as given, so unlike in Euler it is stored at once.
    node.shape.to = detail::Pack(to);
    return Tween(detail::HandleOf(node));
}

// The rotational flag has to agree with the accessor. It decides whether an offset is multiplied
// on as a rotation or added, and adding angles to a quaternion would give nonsense.
Tween Shake(Transform& target, const Accessor& accessor, bool rotational, Strength strength,
            float duration, int vibrato, float randomness, bool fadeOut) {
    Node& node = detail::NewTween(target, accessor, Motion::Shake, duration);
    // Swings are spread evenly over the eased time, so any other ease would crowd them together at
    // one end.
    node.settings.ease = Ease::Linear;
    node.shape.amount = strength.value;
    node.shape.vibrato = vibrato;
    node.shape.randomness = randomness;
    node.shape.fadeOut = fadeOut;
    node.shape.rotational = rotational;
    return Tween(detail::HandleOf(node));
}

Tween Punch(Transform& target, const Accessor& accessor, bool rotational, const Vector3& punch,
            float duration, int vibrato, float elasticity) {
    Node& node = detail::NewTween(target, accessor, Motion::Punch, duration);
    // The waves and their fading are both worked out from the eased time, and a linear ease keeps
    // them regular.
    node.settings.ease = Ease::Linear;
    node.shape.amount = punch;
    node.shape.vibrato = vibrato;
    node.shape.elasticity = elasticity;
    node.shape.rotational = rotational;
    return Tween(detail::HandleOf(node));
}

Tween Hop(Transform& target, const Accessor& accessor, const Vector3& to, float power, int jumps,
          float duration) {
    Node& node = detail::NewTween(target, accessor, Motion::Jump, duration);
    node.shape.to = detail::Pack(to);
    node.shape.power = power;
    // Stored as given; ValueAt treats a count below one as a single hop.
    node.shape.jumps = jumps;
    return Tween(detail::HandleOf(node));
}

}  // namespace

Tween Move(Transform& target, const Vector3& to, float duration) {
    return detail::LerpTween(target, Of<WorldPosition>, detail::Pack(to), duration);
}
Tween MoveX(Transform& target, float to, float duration) {
    // The accessor's index picks the axis, so the calls for x, y and z differ in nothing else and
    // can run side by side on one transform.
    return detail::LerpTween(target, Of<OneAxis<WorldPosition, 0>>, detail::Pack(to), duration);
}
Tween MoveY(Transform& target, float to, float duration) {
    return detail::LerpTween(target, Of<OneAxis<WorldPosition, 1>>, detail::Pack(to), duration);
}
Tween MoveZ(Transform& target, float to, float duration) {
    return detail::LerpTween(target, Of<OneAxis<WorldPosition, 2>>, detail::Pack(to), duration);
}
Tween MoveLocal(Transform& target, const Vector3& to, float duration) {
    return detail::LerpTween(target, Of<LocalPosition>, detail::Pack(to), duration);
}
Tween MoveLocalX(Transform& target, float to, float duration) {
    return detail::LerpTween(target, Of<OneAxis<LocalPosition, 0>>, detail::Pack(to), duration);
}
Tween MoveLocalY(Transform& target, float to, float duration) {
    return detail::LerpTween(target, Of<OneAxis<LocalPosition, 1>>, detail::Pack(to), duration);
}
Tween MoveLocalZ(Transform& target, float to, float duration) {
    return detail::LerpTween(target, Of<OneAxis<LocalPosition, 2>>, detail::Pack(to), duration);
}

Tween Scale(Transform& target, const Vector3& to, float duration) {
    return detail::LerpTween(target, Of<LocalScale>, detail::Pack(to), duration);
}
Tween Scale(Transform& target, float to, float duration) {
    return Scale(target, Vector3(to, to, to), duration);
}

// From 0, an angle of 270 turns forward through 270 degrees in Full mode and back through 90
// otherwise. Both end in the same rotation.
Tween Rotate(Transform& target, const Vector3& euler, float duration, RotateMode mode) {
    return Euler(target, Of<WorldRotation>, euler, duration, mode);
}
// A quaternion holds no count of turns, so this has no mode. Its value is also the same on every
// loop; for a rotation that carries on with incremental loops, use the overload with Euler angles.
Tween Rotate(Transform& target, const engine::Quaternion& to, float duration) {
    return Slerp(target, Of<WorldRotation>, to, duration);
}
Tween RotateLocal(Transform& target, const Vector3& euler, float duration, RotateMode mode) {
    return Euler(target, Of<LocalRotation>, euler, duration, mode);
}
Tween RotateLocal(Transform& target, const engine::Quaternion& to, float duration) {
    return Slerp(target, Of<LocalRotation>, to, duration);
}

// The waypoints are copied, so the caller's array may go once this returns. With no waypoints only
// the start is left, and the target stays there.
Tween Path(Transform& target, std::span<const Vector3> waypoints, float duration) {
    Node& node = detail::NewTween(target, Of<WorldPosition>, Motion::Path, duration);
    node.points.clear();
    // CaptureStart overwrites point 0, so without this entry the first waypoint would be lost.
    node.points.emplace_back();  // the start, taken when the path first plays
    node.points.insert(node.points.end(), waypoints.begin(), waypoints.end());
    return Tween(detail::HandleOf(node));
}

// The offsets are added to the local position, so the parent may move during the shake without
// being pulled back.
Tween ShakePosition(Transform& target, Strength strength, float duration, int vibrato,
                    float randomness, bool fadeOut) {
    return Shake(target, Of<LocalPosition>, false, strength, duration, vibrato, randomness,
                 fadeOut);
}
Tween ShakeScale(Transform& target, Strength strength, float duration, int vibrato,
                 float randomness, bool fadeOut) {
    return Shake(target, Of<LocalScale>, false, strength, duration, vibrato, randomness, fadeOut);
}
Tween ShakeRotation(Transform& target, Strength strength, float duration, int vibrato,
                    float randomness, bool fadeOut) {
    // Here the strength is in degrees about each axis.
    return Shake(target, Of<LocalRotation>, true, strength, duration, vibrato, randomness, fadeOut);
}

// With a punch of (0, 1, 0), vibrato 3 and elasticity 0.5, the first swing back comes at 0.375 of
// the duration and reaches 0.5 * 0.625 = 0.3125 below the start.
Tween PunchPosition(Transform& target, const Vector3& punch, float duration, int vibrato,
                    float elasticity) {
    return Punch(target, Of<LocalPosition>, false, punch, duration, vibrato, elasticity);
}
Tween PunchScale(Transform& target, const Vector3& punch, float duration, int vibrato,
                 float elasticity) {
    return Punch(target, Of<LocalScale>, false, punch, duration, vibrato, elasticity);
}
Tween PunchRotation(Transform& target, const Vector3& punch, float duration, int vibrato,
                    float elasticity) {
    // The punch is in degrees, combined with the start rotation instead of added to it.
    return Punch(target, Of<LocalRotation>, true, punch, duration, vibrato, elasticity);
}

Tween Jump(Transform& target, const Vector3& to, float power, int jumps, float duration) {
    return Hop(target, Of<WorldPosition>, to, power, jumps, duration);
}
// The hops rise along the parent's y axis, as the height is added to the local position.
Tween JumpLocal(Transform& target, const Vector3& to, float power, int jumps, float duration) {
    return Hop(target, Of<LocalPosition>, to, power, jumps, duration);
}

}  // namespace tween
