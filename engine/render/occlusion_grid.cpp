/*
 * Projects boxes onto a small grid of depths and tests later shapes against it. begin() sets the
 * view and clears the grid, addBox() turns a box into a screen outline with one depth and fill()
 * writes that into the cells, and hidden() compares a shape's nearest depth with the cells it
 * touches. A query knows only the boxes added since begin(), so the covering boxes have to go in
 * first. Wherever the projection is unusable, a box adds no cover and a query answers "not
 * hidden".
 */
#include "engine/render/occlusion_grid.h"

#include <algorithm>
#include <cmath>

namespace updraft::render {

namespace {

// Stands for "nothing covers this cell", and also starts the searches for a minimum.
constexpr float kFar = 1e30f;
// A quad's edges must clear a cell's corners by this much (cells), a shape's picture is taken
// this much larger, and a covering depth must be nearer by this share: the GPU rounds its own
// way.
constexpr float kEdgeMargin = 0.02f;
constexpr float kDepthMargin = 1e-3f;

}  // namespace

void OcclusionGrid::begin(const Mat4& viewProjection, float nearPlane) {
    // depth_ gets its size here, so begin() must come before the first addBox().
    viewProjection_ = viewProjection;
    nearPlane_ = nearPlane;
    depth_.assign(kColumns * kRows, kFar);
    empty_ = true;
}

// The depth is clip-space w. Screen x / w and y / w run from -1 to 1 and are stretched over the
// grid: x / w = 0.5 gives 1.5 * 0.5 * 80 = column 60. A depth of -1 marks a point nearer than the
// near plane, whose x and y mean nothing.
OcclusionGrid::Projected OcclusionGrid::project(Vec3 p) const {
    const Mat4& m = viewProjection_;
    float x = m.at(0, 0) * p.x + m.at(0, 1) * p.y + m.at(0, 2) * p.z + m.at(0, 3);
    float y = m.at(1, 0) * p.x + m.at(1, 1) * p.y + m.at(1, 2) * p.z + m.at(1, 3);
    float w = m.at(3, 0) * p.x + m.at(3, 1) * p.y + m.at(3, 2) * p.z + m.at(3, 3);
    if (w < nearPlane_) return {0, 0, -1};
    return {(x / w + 1) * 0.5f * kColumns, (y / w + 1) * 0.5f * kRows, w};
}

void OcclusionGrid::fill(const Projected* hull, int count, float depth) {
    // Edge lines, signed so that inside is positive, scaled to give distances in cells.
    float area = 0;
    float lox = kFar, loy = kFar, hix = -kFar, hiy = -kFar;
    for (int i = 0; i < count; ++i) {
        const Projected &a = hull[i], &b = hull[(i + 1) % count];
        area += a.x * b.y - b.x * a.y;
        lox = std::min(lox, a.x), hix = std::max(hix, a.x);
        loy = std::min(loy, a.y), hiy = std::max(hiy, a.y);
    }
    // area is twice the signed area; an outline seen edge-on covers no cell.
    if (count < 3 || std::fabs(area) < 1e-3f) return;
    // Lets the hull run either way round.
    const float sign = area > 0 ? 1.0f : -1.0f;
    float ex[8], ey[8], ec[8];
    for (int i = 0; i < count; ++i) {
        const Projected &a = hull[i], &b = hull[(i + 1) % count];
        float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
        if (len < 1e-6f) return;
        // A unit normal pointing inwards. For a counter-clockwise edge from (0, 0) to (4, 0) it is
        // (0, 1), so the point (2, 1) scores 1: one cell inside.
        ex[i] = -dy * sign / len;
        ey[i] = dx * sign / len;
        ec[i] = -(ex[i] * a.x + ey[i] * a.y);
    }
    auto inside = [&](float x, float y) {
        for (int i = 0; i < count; ++i)
            if (ex[i] * x + ey[i] * y + ec[i] < kEdgeMargin) return false;
        return true;
    };
    const int c0 = std::max(static_cast<int>(std::floor(lox)), 0);
    const int c1 = std::min(static_cast<int>(std::ceil(hix)), kColumns) - 1;
    const int r0 = std::max(static_cast<int>(std::floor(loy)), 0);
    const int r1 = std::min(static_cast<int>(std::ceil(hiy)), kRows) - 1;
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            float x = static_cast<float>(c), y = static_cast<float>(r);
            // The hull is convex, so a cell with all four corners inside lies inside as a whole.
            if (!inside(x, y) || !inside(x + 1, y) || !inside(x, y + 1) || !inside(x + 1, y + 1))
                continue;
            float& d = depth_[r * kColumns + c];
            d = std::min(d, depth);
            empty_ = false;
        }
}

void OcclusionGrid::boxCorners(const Mat4& model, Vec3 out[8]) {
    // Bits 0, 1 and 2 of the index choose the side in x, y and z, so corner 5 is (0.5, -0.5, 0.5)
    // before `model`. addBox() relies on this numbering.
    for (int i = 0; i < 8; ++i) {
        float x = (i & 1) ? 0.5f : -0.5f, y = (i & 2) ? 0.5f : -0.5f, z = (i & 4) ? 0.5f : -0.5f;
        out[i] = {model.at(0, 0) * x + model.at(0, 1) * y + model.at(0, 2) * z + model.at(0, 3),
                  model.at(1, 0) * x + model.at(1, 1) * y + model.at(1, 2) * z + model.at(1, 3),
                  model.at(2, 0) * x + model.at(2, 1) * y + model.at(2, 2) * z + model.at(2, 3)};
    }
}

// A box's picture is the hull of its corners' pictures, all of it covered by the faces
// towards the eye: so no deeper than their farthest corner.
void OcclusionGrid::addBox(const Mat4& model, Vec3 eye) {
    Vec3 c[8];
    boxCorners(model, c);
    const Vec3 centre = (c[0] + c[7]) * 0.5f;
    Projected p[8];
    for (int i = 0; i < 8; ++i) {
        p[i] = project(c[i]);
        if (p[i].depth < 0) return;  // reaches past the near plane
    }
    // Each face by its corners: bit `axis` of their index fixed at `side`.
    float depth = 0;
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {
            // For axis 0 and side 1, a = 2, b = 4 and base = 1, which gives corners 1, 3, 5 and 7.
            const int a = 1 << ((axis + 1) % 3), b = 1 << ((axis + 2) % 3);
            const int base = side << axis;
            const Vec3 middle = (c[base] + c[base + a + b]) * 0.5f;
            // Skips faces that point away from the eye or are seen edge-on.
            if (dot(middle - centre, eye - middle) <= 0) continue;
            for (int k : {base, base + a, base + b, base + a + b})
                depth = std::max(depth, p[k].depth);
        }
    if (depth <= 0) return;  // the eye inside
    // The hull, by the monotone chain.
    std::sort(p, p + 8, [](const Projected& u, const Projected& v) {
        return u.x < v.x || (u.x == v.x && u.y < v.y);
    });
    auto turn = [](const Projected& o, const Projected& u, const Projected& v) {
        return (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x);
    };
    Projected hull[16];
    int n = 0;
    for (int i = 0; i < 8; ++i) {
        while (n >= 2 && turn(hull[n - 2], hull[n - 1], p[i]) <= 0) --n;
        hull[n++] = p[i];
    }
    // Starts at 6 because p[7] already ends the lower chain, and `lower` keeps that chain from
    // being popped. The walk ends on p[0] again, hence n - 1 corners below.
    for (int i = 6, lower = n + 1; i >= 0; --i) {
        while (n >= lower && turn(hull[n - 2], hull[n - 1], p[i]) <= 0) --n;
        hull[n++] = p[i];
    }
    fill(hull, n - 1, depth);
}

bool OcclusionGrid::hidden(const Vec3* corners, int count) const {
    if (empty_) return false;
    float nearest = kFar;
    float lox = kFar, loy = kFar, hix = -kFar, hiy = -kFar;
    for (int i = 0; i < count; ++i) {
        Projected p = project(corners[i]);
        if (p.depth < 0) return false;
        nearest = std::min(nearest, p.depth);
        lox = std::min(lox, p.x), hix = std::max(hix, p.x);
        loy = std::min(loy, p.y), hiy = std::max(hiy, p.y);
    }
    // Takes the bounding rectangle, widened by the margin, and includes cells touched only in
    // part: a span from 3.01 to 4.99 gives columns 2 to 5.
    const int c0 = std::max(static_cast<int>(std::floor(lox - kEdgeMargin)), 0);
    const int c1 = std::min(static_cast<int>(std::floor(hix + kEdgeMargin)), kColumns - 1);
    const int r0 = std::max(static_cast<int>(std::floor(loy - kEdgeMargin)), 0);
    const int r1 = std::min(static_cast<int>(std::floor(hiy + kEdgeMargin)), kRows - 1);
    if (c0 > c1 || r0 > r1) return false;  // off the screen: the view volume's to tell
    // With a nearest depth of 10, each cell must hold less than 9.99. A box already added
    // therefore does not hide itself.
    const float limit = nearest * (1 - kDepthMargin);
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            if (depth_[r * kColumns + c] >= limit) return false;
    return true;
}

bool OcclusionGrid::boxHidden(Vec3 lo, Vec3 hi) const {
    const Vec3 corners[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {lo.x, hi.y, lo.z},
                             {hi.x, hi.y, lo.z}, {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z},
                             {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}};
    return hidden(corners, 8);
}

}  // namespace updraft::render
