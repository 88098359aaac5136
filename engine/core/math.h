#pragma once
// Vectors, rotations and interpolation. World axes: y up, z forward, x right, left-handed.
// Euler angles are in degrees and turn about z, then x, then y. Single precision throughout.
#include <cmath>

namespace updraft {

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(Vec3 o) { return *this = *this + o; }
    constexpr Vec3& operator-=(Vec3 o) { return *this = *this - o; }
    constexpr bool operator==(const Vec3&) const = default;

    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
};

constexpr Vec3 operator*(float s, Vec3 v) {
    return v * s;
}
constexpr float dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
constexpr Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float length(Vec3 v) {
    return std::sqrt(dot(v, v));
}
inline float distance(Vec3 a, Vec3 b) {
    return length(a - b);
}
// Unit vector along v; the zero vector stays zero.
Vec3 normalize(Vec3 v);

// A rotation as a unit quaternion (x, y, z, w).
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    static constexpr Quat identity() { return {}; }
    constexpr bool operator==(const Quat&) const = default;
};

// Composition: (a * b) applies b first, then a.
Quat operator*(Quat a, Quat b);
// Rotates a vector.
Vec3 operator*(Quat q, Vec3 v);
Quat inverse(Quat q);
Quat normalize(Quat q);
float dot(Quat a, Quat b);

// Rotation by `degrees` about `axis` (any length but zero).
Quat angleAxis(float degrees, Vec3 axis);
// Euler angles in degrees (z, then x, then y) to a rotation.
Quat fromEuler(Vec3 degrees);
// The Euler angles of a rotation, each in [0, 360).
Vec3 toEuler(Quat q);
// Rotation whose forward (+z) looks along `forward` with its up as close to `up` as possible;
// identity for a zero forward.
Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());

inline float clamp01(float t) {
    return t < 0 ? 0 : (t > 1 ? 1 : t);
}
inline float clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
// a + (b - a) * clamp01(t).
inline float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}
Vec3 lerp(Vec3 a, Vec3 b, float t);
// Interpolates angles in degrees the short way round.
float lerpAngle(float a, float b, float t);
// Spherical interpolation the short way, t clamped to [0, 1]; the result is normalised.
Quat slerp(Quat a, Quat b, float t);

}  // namespace updraft
