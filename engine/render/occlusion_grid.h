#pragma once
// A coarse depth picture of the opaque shapes drawn this frame, worked out on the CPU so that
// what lies wholly behind them is never sent: a software rasteriser shades a triangle's pixels
// before it depth-tests them, so hidden ones cost as much as seen ones. It errs one way only: a
// cell holds a depth only where one shape surely covers all of it (its farthest depth there),
// and a shape is hidden only where every cell its picture touches holds a nearer depth.
#include <vector>

#include "engine/render/render_math.h"

namespace updraft::render {

class OcclusionGrid {
public:
    static constexpr int kColumns = 80, kRows = 50;  // 16-pixel cells at 1280 x 800

    // Empties the grid for a view; nothing nearer than `nearPlane` is taken as covering.
    void begin(const Mat4& viewProjection, float nearPlane);
    // The unit cube placed by `model` (an opaque box or building), its faces towards `eye`.
    void addBox(const Mat4& model, Vec3 eye);
    // Whether the convex hull of `corners` lies wholly behind what was added.
    bool hidden(const Vec3* corners, int count) const;
    bool boxHidden(Vec3 lo, Vec3 hi) const;
    // The eight corners of the unit cube placed by `model`.
    static void boxCorners(const Mat4& model, Vec3 out[8]);

private:
    struct Projected {
        float x, y, depth;  // x and y in cells, depth along the view
    };
    Projected project(Vec3 p) const;
    // Marks the cells wholly inside the convex `hull` (up to 8 corners in order) as hidden
    // beyond `depth`.
    void fill(const Projected* hull, int count, float depth);

    Mat4 viewProjection_;
    float nearPlane_ = 0;
    bool empty_ = true;
    std::vector<float> depth_;  // by cell, row 0 at the bottom: the depth that surely hides
};

}  // namespace updraft::render
