#include "engine/render/primitive_mesh.h"

#include <algorithm>
#include <cmath>

namespace updraft::render {

namespace {

constexpr float kPi = 3.14159265f;

class Builder {
public:
    MeshData data;

    uint16_t vertex(Vec3 p, Vec3 n, float u, float v) {
        data.vertices.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}, {u, v}});
        data.boundingRadius = std::max(data.boundingRadius, length(p));
        return static_cast<uint16_t>(data.vertices.size() - 1);
    }
    // A triangle facing along the mean of its vertex normals, whatever order it came in.
    void triangle(uint16_t a, uint16_t b, uint16_t c) {
        auto pos = [&](uint16_t i) {
            const float* p = data.vertices[i].position;
            return Vec3{p[0], p[1], p[2]};
        };
        auto nrm = [&](uint16_t i) {
            const float* n = data.vertices[i].normal;
            return Vec3{n[0], n[1], n[2]};
        };
        Vec3 face = cross(pos(b) - pos(a), pos(c) - pos(a));
        // Counter-clockwise on screen in a left-handed frame means the cross product points
        // away from the viewer.
        if (dot(face, nrm(a) + nrm(b) + nrm(c)) > 0) std::swap(b, c);
        data.indices.insert(data.indices.end(), {a, b, c});
    }
    void quad(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
        triangle(a, b, c);
        triangle(a, c, d);
    }
    // A (rows + 1) x (columns + 1) grid of vertices from `at(u, v)`, u and v in 0..1.
    template <class F>
    void grid(int columns, int rows, F at) {
        uint16_t base = static_cast<uint16_t>(data.vertices.size());
        for (int r = 0; r <= rows; ++r)
            for (int c = 0; c <= columns; ++c) {
                float u = static_cast<float>(c) / columns, v = static_cast<float>(r) / rows;
                auto [p, n] = at(u, v);
                vertex(p, n, u, v);
            }
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                auto i = [&](int cc, int rr) {
                    return static_cast<uint16_t>(base + rr * (columns + 1) + cc);
                };
                quad(i(c, r), i(c + 1, r), i(c + 1, r + 1), i(c, r + 1));
            }
    }
    // A flat disc of radius 0.5 at height y facing `up` (+1) or down (-1).
    void disc(float y, float facing, int segments) {
        Vec3 n{0, facing, 0};
        uint16_t centre = vertex({0, y, 0}, n, 0.5f, 0.5f);
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * kPi * s / segments;
            uint16_t v = vertex({0.5f * std::cos(a), y, 0.5f * std::sin(a)}, n,
                                0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a));
            if (s > 0) triangle(centre, static_cast<uint16_t>(v - 1), v);
        }
    }
};

MeshData box() {
    Builder b;
    const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {-1.0f, 1.0f}) {
            Vec3 n = axes[axis] * side;
            Vec3 u = axes[(axis + 1) % 3] * 0.5f, v = axes[(axis + 2) % 3] * 0.5f;
            Vec3 c = n * 0.5f;
            uint16_t a = b.vertex(c - u - v, n, 0, 0), b1 = b.vertex(c + u - v, n, 1, 0);
            uint16_t c1 = b.vertex(c + u + v, n, 1, 1), d = b.vertex(c - u + v, n, 0, 1);
            b.quad(a, b1, c1, d);
        }
    }
    return std::move(b.data);
}

// A box for the windows' shader: on its four sides u runs across (-0.5 to 0.5) and v up, one
// unit a floor; the roof and floor take u = 0.5, outside the windows.
MeshData building(int floors) {
    Builder b;
    const float storeys = static_cast<float>(std::clamp(floors, 1, 40));
    const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {-1.0f, 1.0f}) {
            Vec3 n = axes[axis] * side, c = n * 0.5f;
            if (axis == 1) {
                Vec3 u{0.5f, 0, 0}, v{0, 0, 0.5f};
                b.quad(b.vertex(c - u - v, n, 0.5f, 0), b.vertex(c + u - v, n, 0.5f, 0),
                       b.vertex(c + u + v, n, 0.5f, 0), b.vertex(c - u + v, n, 0.5f, 0));
                continue;
            }
            Vec3 u = Vec3{n.z, 0, -n.x} * 0.5f, v{0, 0.5f, 0};
            b.quad(b.vertex(c - u - v, n, -0.5f, 0), b.vertex(c + u - v, n, 0.5f, 0),
                   b.vertex(c + u + v, n, 0.5f, storeys), b.vertex(c - u + v, n, -0.5f, storeys));
        }
    }
    return std::move(b.data);
}

// The side of a unit cylinder (radius 0.5, height 1 along y), its normals straight out.
void sideBand(Builder& b, int segments) {
    b.grid(segments, 1, [](float u, float v) {
        float a = 2 * kPi * u;
        Vec3 n{std::cos(a), 0, std::sin(a)};
        return std::pair{Vec3{n.x * 0.5f, v - 0.5f, n.z * 0.5f}, n};
    });
}

MeshData cylinder(int segments) {
    Builder b;
    sideBand(b, segments);
    b.disc(0.5f, 1, segments);
    b.disc(-0.5f, -1, segments);
    return std::move(b.data);
}

// A cone of base diameter 1 from y = -0.5 to its tip at y = 0.5, with its base closed.
MeshData cone(int segments) {
    Builder b;
    // The side's normals lean up by the slope (rise 1 over run 0.5).
    const float up = 0.5f / std::sqrt(1.25f), out = 1.0f / std::sqrt(1.25f);
    b.grid(segments, 1, [=](float u, float v) {
        float a = 2 * kPi * u;
        Vec3 n{std::cos(a) * out, up, std::sin(a) * out};
        float r = 0.5f * (1 - v);
        return std::pair{Vec3{std::cos(a) * r, v - 0.5f, std::sin(a) * r}, n};
    });
    b.disc(-0.5f, -1, segments);
    return std::move(b.data);
}

// Part of a sphere of radius 0.5 between two polar angles (0: the bottom pole), moved up by
// `lift`.
void sphereBand(Builder& b, float polarFrom, float polarTo, float lift, int segments, int rings) {
    b.grid(segments, rings, [=](float u, float v) {
        float a = 2 * kPi * u, polar = polarFrom + (polarTo - polarFrom) * v;
        Vec3 n{std::sin(polar) * std::cos(a), -std::cos(polar), std::sin(polar) * std::sin(a)};
        return std::pair{n * 0.5f + Vec3{0, lift, 0}, n};
    });
}

MeshData sphere(int segments) {
    Builder b;
    sphereBand(b, 0, kPi, 0, segments, std::max(segments * 5 / 8, 3));
    return std::move(b.data);
}

MeshData capsule(int segments) {
    Builder b;
    const int rings = std::max(segments * 5 / 16, 2);
    sphereBand(b, 0, kPi / 2, -0.5f, segments, rings);
    sphereBand(b, kPi / 2, kPi, 0.5f, segments, rings);
    sideBand(b, segments);
    return std::move(b.data);
}

MeshData torus(float radius, float thickness, int segments) {
    Builder b;
    // The tube's sides grow with the sides around, 6 for the normal 16.
    b.grid(segments, std::max(4, segments * 3 / 8), [radius, thickness](float u, float v) {
        float around = 2 * kPi * u, tube = 2 * kPi * v;
        Vec3 ring{std::cos(around), std::sin(around), 0};
        Vec3 n = ring * std::cos(tube) + Vec3{0, 0, std::sin(tube)};
        return std::pair{ring * radius + n * thickness, n};
    });
    return std::move(b.data);
}

// A unit coin, like the cylinder (radius 0.5, height 1 along y): a rim band, and faces whose
// normals lean outward at the edge and in at the middle, so some of each face catches the
// light whichever way the coin faces, brightest at its rim.
MeshData coin(int segments) {
    Builder b;
    sideBand(b, segments);
    for (float side : {1.0f, -1.0f}) {
        // The outer edge (radius 0.5), then the middle.
        struct Ring {
            float r, y, lean;  // radius, height, how far the normal leans outward
        };
        const Ring rings[] = {{0.5f, 0.5f, 0.9f}, {0.0f, 0.4f, -0.2f}};
        b.grid(segments, 1, [&](float u, float v) {
            const Ring& ring = rings[static_cast<int>(std::lround(v))];
            float a = 2 * kPi * u;
            Vec3 out{std::cos(a), 0, std::sin(a)};
            Vec3 n = normalize(Vec3{0, side, 0} + out * ring.lean);
            return std::pair{Vec3{out.x * ring.r, side * ring.y, out.z * ring.r}, n};
        });
    }
    return std::move(b.data);
}

MeshData wing() {
    Builder b;
    for (float side : {1.0f, -1.0f}) {
        Vec3 n{0, side, 0};
        b.triangle(b.vertex({0, 0, 0.5f}, n, 0.5f, 1), b.vertex({-0.5f, 0, -0.5f}, n, 0, 0),
                   b.vertex({0.5f, 0, -0.5f}, n, 1, 0));
    }
    return std::move(b.data);
}

}  // namespace

bool isRound(const std::string& kind) {
    return kind == "cylinder" || kind == "sphere" || kind == "capsule" || kind == "cone" ||
           kind == "torus" || kind == "coin";
}

int roundSegments(RoundDetail detail) {
    return detail == RoundDetail::Coarse ? kCoarseRoundSegments
           : detail == RoundDetail::Fine ? kFineRoundSegments
                                         : kRoundSegments;
}

RoundDetail roundDetailFor(float pixels) {
    // Below 12 pixels 8 sides pass for round; past 120 even 16 show their corners.
    return pixels < 12 ? RoundDetail::Coarse : pixels > 120 ? RoundDetail::Fine : RoundDetail::Normal;
}

MeshData buildPrimitive(const std::string& kind, float radius, float thickness, int segments,
                        int floors) {
    if (kind == "box") return box();
    if (kind == "building") return building(floors);
    if (kind == "cylinder") return cylinder(segments);
    if (kind == "cone") return cone(segments);
    if (kind == "sphere") return sphere(segments);
    if (kind == "capsule") return capsule(segments);
    if (kind == "torus") return torus(radius, thickness, segments);
    if (kind == "coin") return coin(segments);
    if (kind == "wing") return wing();
    return {};
}

}  // namespace updraft::render
