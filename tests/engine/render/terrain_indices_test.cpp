// The index lists of a terrain chunk, for each of the 81 ways its four edges can join.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/terrain_renderer.h"

using updraft::render::TerrainRenderer;

// Each index is decoded back to a grid column and row, so the triangles can be judged by their
// geometry alone, in whatever order they come. Facing, total area, skipped odd vertices and skirt
// count are checked separately for each set of joins.
TEST(TerrainChunkIndices, EveryJoinTilesTheChunkOnceFacingUpAndStitchesSkipOddEdgeVertices) {
    const int n = TerrainRenderer::kChunkCells, side = n + 1;
    for (int set = 0; set < 81; ++set) {
        // The base 3 digits of set, lowest first, give one join per edge: set 50 becomes 2, 1, 2,
        // 1, since 2 + 1*3 + 2*9 + 1*27 = 50.
        const int joins[4] = {set % 3, set / 3 % 3, set / 9 % 3, set / 27};
        std::string what = "joins " + std::to_string(joins[0]) + std::to_string(joins[1]) +
                           std::to_string(joins[2]) + std::to_string(joins[3]);
        std::vector<uint16_t> indices = TerrainRenderer::chunkIndices(joins);
        // An assertion, because the loop below reads three indices at a time and would run past
        // the end of a list with a partial triangle.
        ASSERT_EQ(indices.size() % 3, 0u) << what;
        int area2 = 0, skirtTriangles = 0;  // twice the grid triangles' area, in cells
        for (size_t t = 0; t < indices.size(); t += 3) {
            int c[3], r[3];
            bool skirt = false;
            for (int k = 0; k < 3; ++k) {
                int i = indices[t + k];
                // Grid vertices are numbered row by row from 0 to side * side - 1. One vertex
                // beyond them marks a skirt triangle, whose other corners may still lie on the
                // grid.
                skirt = skirt || i >= side * side;
                c[k] = i % side;
                r[k] = i / side;
            }
            if (skirt) {
                ++skirtTriangles;
                continue;
            }
            // Counter-clockwise from above: positive in (column, row).
            int cross = (c[1] - c[0]) * (r[2] - r[0]) - (r[1] - r[0]) * (c[2] - c[0]);
            EXPECT_GT(cross, 0) << what << ", triangle " << t / 3;
            area2 += cross;
            for (int k = 0; k < 3; ++k) {
                // In the order of joins: first row, last row, first column, last column.
                const bool onOddOf[4] = {r[k] == 0 && c[k] % 2 == 1, r[k] == n && c[k] % 2 == 1,
                                         c[k] == 0 && r[k] % 2 == 1, c[k] == n && r[k] % 2 == 1};
                for (int edge = 0; edge < 4; ++edge) {
                    if (joins[edge] != TerrainRenderer::kStitch) continue;
                    EXPECT_FALSE(onOddOf[edge]) << what << ": vertex (" << c[k] << ", " << r[k]
                                                << ") on stitched edge " << edge;
                }
            }
        }
        // Every triangle faces up, so a total of the square's area means no cell is missed
        // and none is covered twice.
        EXPECT_EQ(area2, 2 * n * n) << what;
        int skirted = 0;
        for (int j : joins) skirted += j == TerrainRenderer::kSkirt;
        // A skirt takes two triangles for each of the n cells along its edge, so two skirted edges
        // give 4 * n.
        EXPECT_EQ(skirtTriangles, 2 * n * skirted) << what;
    }
}

// Parts are culled by the bounds of their own cells, so a part's triangles must stay in them.
TEST(TerrainChunkIndices, EachPartHoldsOnlyTheTrianglesOfItsCellsAndTheSkirtsComeLast) {
    const int side = TerrainRenderer::kChunkCells + 1, cells = TerrainRenderer::kPartCells;
    for (int set = 0; set < 81; ++set) {
        const int joins[4] = {set % 3, set / 3 % 3, set / 9 % 3, set / 27};
        // Part p runs from starts[p] up to starts[p + 1]; the extra last entry ends the final part
        // and begins the skirts.
        int starts[TerrainRenderer::kParts + 1];
        std::vector<uint16_t> indices = TerrainRenderer::chunkIndices(joins, starts);
        EXPECT_EQ(starts[0], 0) << "set " << set;
        for (int p = 0; p < TerrainRenderer::kParts; ++p) {
            ASSERT_LT(starts[p], starts[p + 1]) << "set " << set << ", part " << p;
            // A start inside a triangle would split it between two parts.
            EXPECT_EQ(starts[p] % 3, 0) << "set " << set << ", part " << p;
            // Parts are numbered row by row, so part kPartsAcross + 1 begins at column cells, row
            // cells.
            const int c0 = p % TerrainRenderer::kPartsAcross * cells;
            const int r0 = p / TerrainRenderer::kPartsAcross * cells;
            for (int i = starts[p]; i < starts[p + 1]; ++i) {
                const int c = indices[i] % side, r = indices[i] / side;
                ASSERT_LT(indices[i], side * side) << "set " << set << ", part " << p;
                // Both ends count, as cells cells have cells + 1 vertices across and neighbouring
                // parts share their border.
                EXPECT_TRUE(c >= c0 && c <= c0 + cells && r >= r0 && r <= r0 + cells)
                    << "set " << set << ", part " << p << ": vertex (" << c << ", " << r << ")";
            }
        }
        for (size_t i = starts[TerrainRenderer::kParts]; i < indices.size(); i += 3) {
            bool skirt = false;
            for (size_t k = i; k < i + 3; ++k) skirt = skirt || indices[k] >= side * side;
            EXPECT_TRUE(skirt) << "set " << set << ": a grid triangle among the skirts";
        }
    }
}
