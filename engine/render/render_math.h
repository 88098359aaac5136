#pragma once
// Matrices and view volumes for the renderer. Column-major 4 x 4 as GL takes them;
// the world is left-handed (x right, y up, z forward) and so is GL's clip space, so no axis
// is mirrored on the way.
#include <cmath>

#include "engine/core/math.h"

namespace updraft::render {

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // column-major
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }
};

inline Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a.at(row, k) * b.at(k, c);
            r.at(row, c) = s;
        }
    return r;
}

// Translation * rotation * scale.
inline Mat4 modelMatrix(Vec3 position, Quat rotation, Vec3 scale) {
    Vec3 x = rotation * Vec3::right() * scale.x;
    Vec3 y = rotation * Vec3::up() * scale.y;
    Vec3 z = rotation * Vec3::forward() * scale.z;
    return Mat4{{x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, position.x, position.y,
                 position.z, 1}};
}

// World to view: the camera at `position` looking along its +z.
inline Mat4 viewMatrix(Vec3 position, Quat rotation) {
    Vec3 r = rotation * Vec3::right(), u = rotation * Vec3::up(), f = rotation * Vec3::forward();
    return Mat4{{r.x, u.x, f.x, 0, r.y, u.y, f.y, 0, r.z, u.z, f.z, 0, -dot(r, position),
                 -dot(u, position), -dot(f, position), 1}};
}

// View to clip for a view looking along +z; depth -1 at `nearPlane`, 1 at `farPlane`.
inline Mat4 perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
    float f = 1.0f / std::tan(fovYDegrees * 3.14159265f / 360.0f);
    Mat4 p{{0}};
    p.at(0, 0) = f / aspect;
    p.at(1, 1) = f;
    p.at(2, 2) = (farPlane + nearPlane) / (farPlane - nearPlane);
    p.at(2, 3) = -2 * farPlane * nearPlane / (farPlane - nearPlane);
    p.at(3, 2) = 1;
    return p;
}

// The six planes of a view volume; a point is inside when every plane's
// dot(normal, p) + d >= 0.
struct Frustum {
    struct Plane {
        Vec3 n;
        float d = 0;
    };
    Plane planes[6];

    static Frustum fromViewProjection(const Mat4& vp) {
        Frustum f;
        for (int i = 0; i < 3; ++i) {
            for (int s = 0; s < 2; ++s) {
                float sign = s == 0 ? 1.0f : -1.0f;
                Plane p{{vp.at(3, 0) + sign * vp.at(i, 0), vp.at(3, 1) + sign * vp.at(i, 1),
                         vp.at(3, 2) + sign * vp.at(i, 2)},
                        vp.at(3, 3) + sign * vp.at(i, 3)};
                float len = length(p.n);
                if (len > 0) p = {p.n / len, p.d / len};
                f.planes[i * 2 + s] = p;
            }
        }
        return f;
    }
    bool sphereVisible(Vec3 centre, float radius) const {
        for (const Plane& p : planes)
            if (dot(p.n, centre) + p.d < -radius) return false;
        return true;
    }
    bool boxVisible(Vec3 lo, Vec3 hi) const {
        for (const Plane& p : planes) {
            Vec3 far{p.n.x >= 0 ? hi.x : lo.x, p.n.y >= 0 ? hi.y : lo.y, p.n.z >= 0 ? hi.z : lo.z};
            if (dot(p.n, far) + p.d < 0) return false;
        }
        return true;
    }
};

}  // namespace updraft::render
