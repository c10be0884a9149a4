/*
 * Supplies the small value types and scalar helpers for positions, rotations, colours and
 * rectangles, all in single precision and header-only. The functions hold no state; SmoothDamp
 * alone hands something back through an argument, the velocity its caller keeps between calls. The
 * vector, quaternion and colour types compare with a tolerance, while Vector2Int and Rect compare
 * exactly, and only Vector2Int gets a hash. Interpolation clamps its fraction to the range 0 to 1
 * unless the name says otherwise. Angles are degrees at the interface and radians inside.
 */
#pragma once

#include <algorithm>
#include <limits>
#include <cmath>
#include <functional>
#include <ostream>

namespace engine {

// Float helpers with the meaning the game code expects from its engine.
namespace Mathf {
inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// Far smaller than std::numeric_limits<float>::epsilon(): adding it to 1 changes nothing. It
// serves as a floor for comparisons near zero, not as a general tolerance.
inline constexpr float Epsilon = 1.17549435e-38f;

// As with std::clamp, min must not be greater than max.
inline float Clamp(float value, float min, float max) { return std::clamp(value, min, max); }
inline int Clamp(int value, int min, int max) { return std::clamp(value, min, max); }
inline float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Works for a falling range too: from 10 to 0, the value 2.5 gives -7.5 / -10 = 0.75. An empty
// range gives 0 instead of dividing by zero.
inline float InverseLerp(float a, float b, float value) {
    return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
}
// Returns the target itself once it is within reach, so repeated calls end exactly there: with a
// step of 3 towards 10, 0 becomes 3 and 9 becomes 10. A negative step moves away from the target.
inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
// The tolerance grows with the larger value: around 1000 it is about 0.001. The Epsilon term keeps
// it above zero, without which 0 would not even equal 0 under the strict comparison.
inline bool Approximately(float a, float b) {
    return std::abs(b - a) <
           std::max(1e-6f * std::max(std::abs(a), std::abs(b)), Epsilon * 8.0f);
}
// The shortest signed difference between two angles, in degrees.
inline float DeltaAngle(float current, float target) {
    // From 350 to 10 the difference is -340, which fmod leaves alone and the last correction turns
    // into 20. Exactly half a turn keeps its sign, so both 180 and -180 can come out.
    float delta = std::fmod(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    if (delta < -180.0f) delta += 360.0f;
    return delta;
}
// Rounding down rather than towards zero makes negative input wrap upwards: Repeat(-1, 3) is -1 +
// 3 = 2. The clamp catches rounding that would land just outside the range. The length must be
// positive.
inline float Repeat(float t, float length) {
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
// Rises and falls over a period of twice the length: for length 3, t = 4 gives 3 - |4 - 3| = 2.
inline float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::abs(t - length);
}
// Eases `current` towards `target`, as a critically damped spring taking about `smoothTime`
// seconds, over `deltaTime`; `velocity` carries the speed from call to call.
inline float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                        float maxSpeed = std::numeric_limits<float>::infinity()) {
    // Keeps omega finite when the caller passes zero or a negative time.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Stands in for exp(-x) without calling it: at x = 1 it gives 1 / 2.715, about 0.368. It stays
    // between 0 and 1 for any x from zero up, so long frames do not blow up.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    // Limits the distance the spring sees, and through it the speed. With the default infinite
    // speed the clamp below changes nothing.
    const float maxChange = maxSpeed * smoothTime;
    const float change = std::clamp(current - target, -maxChange, maxChange);
    // Equal to the target unless the clamp shortened the distance; then it is a nearer point on
    // the way there.
    const float goal = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float result = goal + (change + temp) * decay;
    // Never past the target.
    if ((target - current > 0.0f) == (result > target)) {
        result = target;
        velocity = deltaTime > 0.0f ? (result - target) / deltaTime : 0.0f;
    }
    return result;
}
inline int RoundToInt(float f) { return static_cast<int>(std::nearbyint(f)); }
// Differs from a plain cast below zero: -0.5 gives -1, not 0.
inline int FloorToInt(float f) { return static_cast<int>(std::floor(f)); }
inline int CeilToInt(float f) { return static_cast<int>(std::ceil(f)); }
}  // namespace Mathf

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 one() { return {1.0f, 1.0f}; }
    static constexpr Vector2 up() { return {0.0f, 1.0f}; }
    static constexpr Vector2 down() { return {0.0f, -1.0f}; }
    static constexpr Vector2 left() { return {-1.0f, 0.0f}; }
    static constexpr Vector2 right() { return {1.0f, 0.0f}; }

    float magnitude() const { return std::sqrt(x * x + y * y); }
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    // The result has length 1 or is exactly zero. Vectors no longer than 1e-5 count as having no
    // direction, which also avoids a division by zero.
    Vector2 normalized() const {
        float m = magnitude();
        return m > 1e-5f ? Vector2{x / m, y / m} : zero();
    }

    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) {
        t = Mathf::Clamp01(t);
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2& operator+=(Vector2 o) { return *this = *this + o; }
    constexpr Vector2& operator-=(Vector2 o) { return *this = *this - o; }
    constexpr Vector2& operator*=(float s) { return *this = *this * s; }
    // Approximate equality, as the engine's vectors compare.
    bool operator==(Vector2 o) const { return (*this - o).sqrMagnitude() < 1e-10f; }
};
constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
    // Lets a Vector2 be passed wherever a Vector3 is wanted, at z = 0. The way back is explicit
    // because it drops z.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0.0f) {}  // NOLINT: implicit as in the engine
    constexpr explicit operator Vector2() const { return {x, y}; }
    constexpr Vector2 xy() const { return {x, y}; }

    static constexpr Vector3 zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 one() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vector3 left() { return {-1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 forward() { return {0.0f, 0.0f, 1.0f}; }

    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    Vector3 normalized() const {
        float m = magnitude();
        return m > 1e-5f ? Vector3{x / m, y / m, z / m} : zero();
    }

    static float Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
    static constexpr float Dot(const Vector3& a, const Vector3& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }
    // Order matters, as swapping the arguments flips the sign: right crossed with up gives
    // forward.
    static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    static Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
        Vector3 delta = target - current;
        float distance = delta.magnitude();
        // The zero test matters when maxDelta is negative, where the first condition fails and the
        // line below would divide by zero.
        if (distance <= maxDelta || distance == 0.0f) return target;
        return current + delta / distance * maxDelta;
    }

    constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3& operator+=(const Vector3& o) { return *this = *this + o; }
    constexpr Vector3& operator-=(const Vector3& o) { return *this = *this - o; }
    constexpr Vector3& operator*=(float s) { return *this = *this * s; }
    bool operator==(const Vector3& o) const { return (*this - o).sqrMagnitude() < 1e-10f; }
};
constexpr Vector3 operator*(float s, const Vector3& v) { return v * s; }

// Exact component-wise equality, for keys and tests that need it.
constexpr bool ExactlyEqual(const Vector3& a, const Vector3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

struct Vector2Int {
    int x = 0;
    int y = 0;
    constexpr Vector2Int() = default;
    constexpr Vector2Int(int x_, int y_) : x(x_), y(y_) {}
    constexpr Vector2Int operator+(Vector2Int o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2Int operator-(Vector2Int o) const { return {x - o.x, y - o.y}; }
    // Exact, unlike the float vectors, which is what lets this type serve as a key with the hash
    // at the end.
    constexpr bool operator==(const Vector2Int&) const = default;
    // Floats hold whole numbers exactly up to 2^24, so larger coordinates may be rounded.
    constexpr operator Vector2() const { return {float(x), float(y)}; }  // NOLINT
};

// The default value is the identity, no turn at all. Rotating vectors, measuring angles and
// comparing all assume unit length, which the operators do not restore.
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    static constexpr Quaternion identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    // Euler angles in degrees, applied z, then x, then y, as the engine does.
    static Quaternion Euler(float xDeg, float yDeg, float zDeg) {
        // Halved because a quaternion stores the sine and cosine of half the angle.
        float hx = xDeg * Mathf::Deg2Rad * 0.5f;
        float hy = yDeg * Mathf::Deg2Rad * 0.5f;
        float hz = zDeg * Mathf::Deg2Rad * 0.5f;
        float cx = std::cos(hx), sx = std::sin(hx);
        float cy = std::cos(hy), sy = std::sin(hy);
        float cz = std::cos(hz), sz = std::sin(hz);
        Quaternion qx{sx, 0, 0, cx}, qy{0, sy, 0, cy}, qz{0, 0, sz, cz};
        // The rightmost factor acts on a vector first, so this reads backwards: z, then x, then y.
        return qy * qx * qz;
    }
    static Quaternion Euler(const Vector3& e) { return Euler(e.x, e.y, e.z); }
    // The axis may have any length above 1e-5. Below that it normalises to zero, and the result is
    // then no unit quaternion unless the angle is a multiple of 360.
    static Quaternion AngleAxis(float angleDeg, const Vector3& axis) {
        Vector3 n = axis.normalized();
        float h = angleDeg * Mathf::Deg2Rad * 0.5f;
        float s = std::sin(h);
        return {n.x * s, n.y * s, n.z * s, std::cos(h)};
    }

    // Euler angles in degrees, each in [0, 360).
    Vector3 eulerAngles() const {
        auto wrap = [](float deg) {
            float r = std::fmod(deg, 360.0f);
            if (r < 0.0f) r += 360.0f;
            // Rounding can leave a tiny negative angle that would read as almost 360; it is
            // reported as 0 instead.
            if (r >= 360.0f - 1e-4f) r = 0.0f;
            return r;
        };
        float sinX = 2.0f * (w * x - y * z);
        float ex, ey, ez;
        // When x is within about a quarter degree of straight up or down, y and z turn about the
        // same axis and cannot be told apart. The whole turn goes to y and z is set to 0. This
        // also keeps asin from an argument that rounding has pushed past 1.
        if (std::abs(sinX) >= 0.99999f) {
            ex = std::copysign(Mathf::PI / 2.0f, sinX);
            ey = 2.0f * std::atan2(y, w);
            ez = 0.0f;
        } else {
            ex = std::asin(sinX);
            ey = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y));
            ez = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z));
        }
        return {wrap(ex * Mathf::Rad2Deg), wrap(ey * Mathf::Rad2Deg), wrap(ez * Mathf::Rad2Deg)};
    }

    // Dividing by the squared length makes this the true inverse for quaternions that are not of
    // unit length too. All zeros has no inverse and gives the identity.
    Quaternion Inverse() const {
        float n = x * x + y * y + z * z + w * w;
        if (n <= 0.0f) return identity();
        return {-x / n, -y / n, -z / n, w / n};
    }
    static float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static float Angle(const Quaternion& a, const Quaternion& b) {
        // The absolute value is there because q and -q are the same rotation, and the cap because
        // acos is undefined above 1. Turns under about 0.16 degrees are reported as 0.
        float d = std::min(std::abs(Dot(a, b)), 1.0f);
        return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
    }
    static Quaternion Slerp(const Quaternion& a, Quaternion b, float t) {
        t = Mathf::Clamp01(t);
        float d = Dot(a, b);
        // Negating b leaves its rotation unchanged but makes the blend take the shorter way round.
        if (d < 0.0f) {
            b = {-b.x, -b.y, -b.z, -b.w};
            d = -d;
        }
        float wa, wb;
        // For nearly equal rotations sin(theta) approaches zero and the weights would lose
        // precision or divide by zero, so a straight blend is used. It comes out slightly short,
        // which the normalisation at the end corrects.
        if (d > 0.9995f) {
            wa = 1.0f - t;
            wb = t;
        } else {
            float theta = std::acos(d);
            float s = std::sin(theta);
            wa = std::sin((1.0f - t) * theta) / s;
            wb = std::sin(t * theta) / s;
        }
        Quaternion r{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb,
                     a.w * wa + b.w * wb};
        float n = std::sqrt(Dot(r, r));
        return {r.x / n, r.y / n, r.z / n, r.w / n};
    }

    // Composes two rotations, the right one acting first, so a child's world rotation is its
    // parent's times its own local one. Swapping the factors gives a different result.
    constexpr Quaternion operator*(const Quaternion& q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
                w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    // Rotates without building a matrix. For 90 degrees about z and (1, 0, 0): t is (0, 1.414, 0),
    // t * w adds (0, 1, 0) and the last cross product adds (-1, 0, 0), which leaves (0, 1, 0).
    Vector3 operator*(const Vector3& v) const {
        Vector3 u{x, y, z};
        Vector3 t = Vector3::Cross(u, v) * 2.0f;
        return v + t * w + Vector3::Cross(u, t);
    }
    // Treats q and -q as equal and accepts turns under about 0.16 degrees. Both sides must be of
    // unit length, or the dot product says nothing about the angle.
    bool operator==(const Quaternion& o) const { return std::abs(Dot(*this, o)) > 1.0f - 1e-6f; }
};

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    // Opaque unless told otherwise, so a default Color is solid black and not clear.
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }

    static Color Lerp(const Color& a, const Color& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static constexpr Color LerpUnclamped(const Color& a, const Color& b, float t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                a.a + (b.a - a.a) * t};
    }
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    // Tints one colour by another, alpha included; white leaves a colour unchanged.
    constexpr Color operator*(const Color& o) const {
        return {r * o.r, g * o.g, b * o.b, a * o.a};
    }
    // Checks each channel by itself, not a combined distance as the vectors do.
    bool operator==(const Color& o) const {
        return std::abs(r - o.r) < 1e-5f && std::abs(g - o.g) < 1e-5f &&
               std::abs(b - o.b) < 1e-5f && std::abs(a - o.a) < 1e-5f;
    }
};

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 center() const { return {x + width / 2.0f, y + height / 2.0f}; }
    // The lower edges belong to the rectangle and the upper ones do not, so a point on the border
    // between two adjacent rectangles lies in just one. A width or height of zero contains
    // nothing.
    constexpr bool Contains(Vector2 p) const {
        return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax();
    }
    // Compares the four floats exactly, so rectangles that differ by rounding alone are unequal.
    bool operator==(const Rect&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, Vector2 v) {
    return os << '(' << v.x << ", " << v.y << ')';
}
inline std::ostream& operator<<(std::ostream& os, const Vector3& v) {
    return os << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}
inline std::ostream& operator<<(std::ostream& os, Vector2Int v) {
    return os << '(' << v.x << ", " << v.y << ')';
}
inline std::ostream& operator<<(std::ostream& os, const Quaternion& q) {
    return os << '(' << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ')';
}
inline std::ostream& operator<<(std::ostream& os, const Color& c) {
    return os << "RGBA(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ')';
}

}  // namespace engine

template <>
struct std::hash<engine::Vector2Int> {
    size_t operator()(engine::Vector2Int v) const noexcept {
        // Puts x in the upper 32 bits and y in the lower, so different cells give different
        // numbers before hashing. The cast to unsigned stops a negative y from spreading its sign
        // over x: without it, y = -1 would flip every bit of the upper half.
        return std::hash<long long>{}((static_cast<long long>(v.x) << 32) ^ static_cast<unsigned>(v.y));
    }
};
