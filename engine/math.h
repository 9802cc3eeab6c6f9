/*
 * Small value types for vectors, colours and rotations, with the arithmetic that transforms build
 * on. Rotations are composed and applied as unit quaternions, and Euler degrees are converted at
 * the edges by Quat::euler and eulerAngles, which must agree on one axis order. The functions keep
 * no state and work in float, so equality is an exact comparison that rounding can defeat.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace engine {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) { return *this = *this + o; }
    Vec3& operator-=(Vec3 o) { return *this = *this - o; }
    constexpr bool operator==(const Vec3&) const = default;
    constexpr Vec3 scaled(Vec3 o) const { return {x * o.x, y * o.y, z * o.z}; }
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    // A length of 1e-6 or less gives the zero vector instead of a division, so callers cannot
    // count on a unit result.
    Vec3 normalized() const {
        float l = length();
        return l > 1e-6f ? *this / l : Vec3{};
    }
    static float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
    static constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static constexpr Vec3 cross(Vec3 a, Vec3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    // t is clamped, so there is no extrapolation: from 0 to 10 at t = 1.5 gives 10.
    static Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color black(float alpha = 1) { return {0, 0, 0, alpha}; }
    static constexpr Color white() { return {1, 1, 1, 1}; }
};

// Unit quaternion; Euler angles are degrees applied z, then x, then y (the usual game-engine order).
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr bool operator==(const Quat&) const = default;

    static constexpr Quat identity() { return {}; }

    // A quaternion holds the sine and cosine of half the angle. For (0, 90, 0), hy is 45 degrees,
    // so y and w are both about 0.707 and x and z are 0.
    static Quat euler(float xDeg, float yDeg, float zDeg) {
        const float hx = xDeg * kDeg2Rad * 0.5f, hy = yDeg * kDeg2Rad * 0.5f, hz = zDeg * kDeg2Rad * 0.5f;
        const float cx = std::cos(hx), sx = std::sin(hx), cy = std::cos(hy), sy = std::sin(hy);
        const float cz = std::cos(hz), sz = std::sin(hz);
        // q = qy * qx * qz
        Quat q;
        q.w = cy * cx * cz + sy * sx * sz;
        q.x = cy * sx * cz + sy * cx * sz;
        q.y = sy * cx * cz - cy * sx * sz;
        q.z = cy * cx * sz - sy * sx * cz;
        return q;
    }
    static Quat euler(Vec3 deg) { return euler(deg.x, deg.y, deg.z); }

    // Order matters: (a * b) * v turns v by b first and then by a.
    Quat operator*(const Quat& o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    // Gives q * v * inverse(q) for a unit quaternion with two cross products. For 90 degrees about
    // z and v = (1, 0, 0), t is (0, 1.414, 0), t * w adds (0, 1, 0), the last cross product adds
    // (-1, 0, 0), and the result is (0, 1, 0).
    Vec3 operator*(Vec3 v) const {
        const Vec3 u{x, y, z};
        const Vec3 t = Vec3::cross(u, v) * 2.0f;
        return v + t * w + Vec3::cross(u, t);
    }
    // This is the conjugate, which equals the inverse only while the length is 1.
    Quat inverse() const { return {-x, -y, -z, w}; }

    // Degrees in [0, 360), as engines report them.
    Vec3 eulerAngles() const {
        const float sinX = 2.0f * (w * x - y * z);
        Vec3 e;
        // Near x = ±90 the y and z turns share one axis and cannot be told apart, so z is reported
        // as 0 and y carries both: euler(90, 50, 20) reads back as about (90, 30, 0). The branch
        // also keeps asin away from values that rounding pushed past 1.
        if (std::fabs(sinX) >= 0.99999f) {
            e.x = std::copysign(90.0f, sinX);
            e.y = 2.0f * std::atan2(y, w) * kRad2Deg;
            e.z = 0;
        } else {
            e.x = std::asin(sinX) * kRad2Deg;
            e.y = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y)) * kRad2Deg;
            e.z = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z)) * kRad2Deg;
        }
        // fmod keeps the sign of its input, so -30 stays -30 and needs the added turn to become
        // 330.
        auto wrap = [](float a) {
            a = std::fmod(a, 360.0f);
            return a < 0 ? a + 360.0f : a;
        };
        return {wrap(e.x), wrap(e.y), wrap(e.z)};
    }
};

inline float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
inline float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}

} // namespace engine
