// The index lists of a terrain chunk, one for each of the 81 ways its four edges can join its
// neighbours: the grid itself, an edge stitched to a coarser neighbour, or an edge with a skirt.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/terrain_renderer.h"

namespace updraft::render {

namespace {
constexpr int kSide = TerrainRenderer::kChunkCells + 1;  // vertices along a chunk's side
constexpr int kGridVertices = kSide * kSide;
}  // namespace

std::vector<uint16_t> TerrainRenderer::chunkIndices(const int joins[4], int* partStarts) {
    const int n = kChunkCells;
    std::vector<uint16_t> out;
    int part = 0;
    auto grid = [](int c, int r) { return static_cast<uint16_t>(r * kSide + c); };
    // Counter-clockwise seen from above in the left-handed world, whatever order they come in.
    auto triangle = [&](int c0, int r0, int c1, int r1, int c2, int r2) {
        if ((c1 - c0) * (r2 - r0) - (r1 - r0) * (c2 - c0) < 0) {
            std::swap(c1, c2);
            std::swap(r1, r2);
        }
        out.insert(out.end(), {grid(c0, r0), grid(c1, r1), grid(c2, r2)});
    };
    // Blocks of 2 x 2 cells. One on a stitched edge is a fan about its centre over its rim,
    // leaving out the midpoint of each stitched side; the others are cells split on the
    // diagonal from (c, r) to (c + 1, r + 1).
    for (int r = 0; r < n; r += 2)
        for (int c = 0; c < n; c += 2) {
            if (partStarts) partStarts[part++] = static_cast<int>(out.size());
            const bool stitched[4] = {r == 0 && joins[0] == kStitch,
                                      r == n - 2 && joins[1] == kStitch,
                                      c == 0 && joins[2] == kStitch,
                                      c == n - 2 && joins[3] == kStitch};
            if (!stitched[0] && !stitched[1] && !stitched[2] && !stitched[3]) {
                for (int j = r; j < r + 2; ++j)
                    for (int i = c; i < c + 2; ++i) {
                        triangle(i, j, i + 1, j, i + 1, j + 1);
                        triangle(i, j, i + 1, j + 1, i, j + 1);
                    }
                continue;
            }
            // The rim from the first corner round, with each side's midpoint unless stitched.
            const int rim[8][2] = {{c, r},         {c + 1, r},     {c + 2, r},
                                   {c + 2, r + 1}, {c + 2, r + 2}, {c + 1, r + 2},
                                   {c, r + 2},     {c, r + 1}};
            const bool skip[8] = {false, stitched[0], false, stitched[3],
                                  false, stitched[1], false, stitched[2]};
            int previous = 7;
            while (skip[previous]) --previous;
            for (int k = 0; k < 8; ++k) {
                if (skip[k]) continue;
                triangle(c + 1, r + 1, rim[previous][0], rim[previous][1], rim[k][0], rim[k][1]);
                previous = k;
            }
        }
    if (partStarts) partStarts[part] = static_cast<int>(out.size());
    for (int edge = 0; edge < 4; ++edge) {
        if (joins[edge] != kSkirt) continue;
        auto top = [&](int i) {
            switch (edge) {
                case 0:
                    return grid(i, 0);
                case 1:
                    return grid(i, n);
                case 2:
                    return grid(0, i);
                default:
                    return grid(n, i);
            }
        };
        auto bottom = [&](int i) {
            return static_cast<uint16_t>(kGridVertices + edge * kSide + i);
        };
        // Each skirt faces out of its chunk: whichever side a seam is seen from, the skirt of
        // the chunk beyond it faces the viewer.
        const int outwardC[4] = {0, 0, -1, 1}, outwardR[4] = {-1, 1, 0, 0};
        for (int i = 0; i < n; ++i) {
            uint16_t a = top(i), b = top(i + 1), c = bottom(i + 1), d = bottom(i);
            // With x = column, z = row and y down the skirt, (a, b, c) faces the way of
            // cross(b - a, c - a) reversed (see primitive_mesh.cpp).
            float ax = edge < 2 ? 1.0f : 0.0f, az = edge < 2 ? 0.0f : 1.0f;  // b - a
            Vec3 ab{ax, 0, az}, ac{ax, -1, az};
            Vec3 facing = cross(ab, ac) * -1.0f;
            if (facing.x * outwardC[edge] + facing.z * outwardR[edge] > 0) {
                out.insert(out.end(), {a, b, c, a, c, d});
            } else {
                out.insert(out.end(), {a, c, b, a, d, c});
            }
        }
    }
    return out;
}

}  // namespace updraft::render
