#pragma once

#include "platform/engine/Math.h"

namespace tween::detail {

// Every animated value fits in four floats: a number, a vector, a colour, or a
// rotation (as a quaternion).
struct Value4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    friend constexpr Value4 operator+(const Value4& a, const Value4& b) {
        return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
    }
    friend constexpr Value4 operator-(const Value4& a, const Value4& b) {
        return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
    }
    friend constexpr Value4 operator*(const Value4& a, float s) {
        return {a.x * s, a.y * s, a.z * s, a.w * s};
    }
};

// The x, y or z (0, 1, 2) of a Value4 or a vector.
template <class V>
constexpr auto& Axis(V& v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

constexpr Value4 Pack(float v) {
    return {v, 0.0f, 0.0f, 0.0f};
}
constexpr Value4 Pack(engine::Vector2 v) {
    return {v.x, v.y, 0.0f, 0.0f};
}
constexpr Value4 Pack(const engine::Vector3& v) {
    return {v.x, v.y, v.z, 0.0f};
}
constexpr Value4 Pack(const engine::Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
constexpr Value4 Pack(const engine::Color& c) {
    return {c.r, c.g, c.b, c.a};
}
constexpr engine::Vector2 ToVector2(const Value4& v) {
    return {v.x, v.y};
}
constexpr engine::Vector3 ToVector3(const Value4& v) {
    return {v.x, v.y, v.z};
}
constexpr engine::Quaternion ToQuaternion(const Value4& v) {
    return {v.x, v.y, v.z, v.w};
}
constexpr engine::Color ToColor(const Value4& v) {
    return {v.x, v.y, v.z, v.w};
}

}  // namespace tween::detail
