/*
 * Does the vector and quaternion arithmetic for rotations, Euler angles and blending. A quaternion
 * keeps its vector part in x, y, z and its scalar in w; Euler angles are in degrees. fromEuler and
 * toEuler rely on the same axis order, so they must change together. Normalizing something with
 * almost no length gives the zero vector or the identity, and lookRotation relies on that to
 * detect a missing direction.
 */
#include "engine/core/math.h"

namespace updraft {

Vec3 normalize(Vec3 v) {
    float len = length(v);
    return len > 1e-20f ? v / len : Vec3{};
}

// The product a * b applies b first and then a, which is the order fromEuler builds on.
Quat operator*(Quat a, Quat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Vec3 operator*(Quat q, Vec3 v) {
    // v' = v + 2w (u x v) + 2 u x (u x v), with u the vector part.
    Vec3 u{q.x, q.y, q.z};
    // Valid for unit quaternions only; another length would also scale and distort the vector.
    Vec3 t = cross(u, v) * 2.0f;
    return v + t * q.w + cross(u, t);
}

Quat inverse(Quat q) {
    // Dividing by the squared length makes this the inverse for quaternions that are not of unit
    // length too.
    float n = dot(q, q);
    if (n <= 0) return Quat::identity();
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

float dot(Quat a, Quat b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

Quat normalize(Quat q) {
    float n = std::sqrt(dot(q, q));
    if (n < 1e-20f) return Quat::identity();
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

Quat angleAxis(float degrees, Vec3 axis) {
    Vec3 a = normalize(axis);
    // A quaternion holds half the angle: 90 degrees about y gives about (0, 0.707, 0, 0.707).
    float half = degrees * kDegToRad * 0.5f;
    float s = std::sin(half);
    return {a.x * s, a.y * s, a.z * s, std::cos(half)};
}

Quat fromEuler(Vec3 d) {
    // Applied z first, then x, then y.
    return angleAxis(d.y, Vec3::up()) * angleAxis(d.x, Vec3::right()) *
           angleAxis(d.z, Vec3::forward());
}

namespace {

float wrap360(float deg) {
    // fmod keeps the sign, so -90 stays -90 and the next line makes it 270. A tiny negative such
    // as -1e-9 rounds to exactly 360 when 360 is added, which the second test brings back to 0.
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    return r == 0 ? 0.0f : r;  // no -0
}

}  // namespace

Vec3 toEuler(Quat q) {
    q = normalize(q);
    // Matrix elements of R = Ry * Rx * Rz that isolate each angle.
    float m12 = 2 * (q.y * q.z - q.w * q.x);
    // Rounding can push the value slightly past 1, where asin would give NaN.
    float sx = clamp(-m12, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // The limit is reached about a quarter of a degree from vertical. asin covers only -90 to 90,
    // so a pitch of 100 returns as the equal rotation (80, 180, 180).
    if (std::fabs(sx) < 0.99999f) {
        float m02 = 2 * (q.x * q.z + q.w * q.y);
        float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
        float m10 = 2 * (q.x * q.y + q.w * q.z);
        float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
        y = std::atan2(m02, m22);
        z = std::atan2(m10, m11);
    } else {
        // Looking straight up or down: z and y turn about the same axis; put it all in y.
        float m20 = 2 * (q.x * q.z - q.w * q.y);
        float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
        y = std::atan2(-m20, m00);
        z = 0;
    }
    return {wrap360(x * kRadToDeg), wrap360(y * kRadToDeg), wrap360(z * kRadToDeg)};
}

namespace {

// Rotation whose columns are the given orthonormal axes.
Quat fromAxes(Vec3 x, Vec3 y, Vec3 z) {
    float m00 = x.x, m01 = y.x, m02 = z.x;
    float m10 = x.y, m11 = y.y, m12 = z.y;
    float m20 = x.z, m21 = y.z, m22 = z.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // The branch is picked so that the divisor s stays at 2 or more for orthonormal axes. A half
    // turn about y has the diagonal -1, 1, -1, so it takes the m11 branch with s = 4 and gives (0,
    // 1, 0, 0).
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return normalize(q);
}

}  // namespace

Quat lookRotation(Vec3 forward, Vec3 up) {
    Vec3 z = normalize(forward);
    if (dot(z, z) == 0) return Quat::identity();
    Vec3 x = cross(up, z);
    // A zero `up` ends here as well. The substitute hint must not be parallel to z itself, so
    // world up is used only while z is not close to vertical.
    if (dot(x, x) < 1e-12f) {
        // Forward along the up hint: any perpendicular right axis will do.
        x = cross(std::fabs(z.y) < 0.9f ? Vec3::up() : Vec3::forward(), z);
    }
    x = normalize(x);
    // `up` is only a hint: the real up axis is rebuilt at right angles to the other two, and it
    // has unit length because they do.
    Vec3 y = cross(z, x);
    return fromAxes(x, y, z);
}

Vec3 lerp(Vec3 a, Vec3 b, float t) {
    float k = clamp01(t);
    return {a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k, a.z + (b.z - a.z) * k};
}

float lerpAngle(float a, float b, float t) {
    // Takes the short way round: from 10 to 350 the difference 340 becomes -20, so halfway is 0.
    // The result is not wrapped: halfway from 350 to 10 is 360.
    float d = wrap360(b - a);
    if (d > 180.0f) d -= 360.0f;
    return a + d * clamp01(t);
}

Quat slerp(Quat a, Quat b, float t) {
    t = clamp01(t);
    float c = dot(a, b);
    // q and -q are the same rotation; flipping one makes the blend follow the shorter arc.
    if (c < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        c = -c;
    }
    float wa, wb;
    // For nearly equal rotations sin(theta) approaches 0 and the division would lose precision, so
    // the weights are linear; normalizing at the end restores unit length.
    if (c > 0.9995f) {
        wa = 1 - t;
        wb = t;
    } else {
        float theta = std::acos(clamp(c, -1.0f, 1.0f));
        float s = std::sin(theta);
        wa = std::sin((1 - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    return normalize(
        Quat{wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w});
}

}  // namespace updraft
