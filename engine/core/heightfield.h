#pragma once
// A regular grid of heights: the shape of a terrain, shared by its collider and its renderer.
#include <vector>

#include "engine/core/math.h"

namespace updraft {

struct Heightfield {
    int columns = 0;             // samples along x
    int rows = 0;                // samples along z
    float cellX = 1, cellZ = 1;  // world units between samples
    Vec3 origin;                 // world position of sample (0, 0) at height 0
    std::vector<float> heights;  // rows * columns, row-major (z major), world units above origin

    float sample(int column, int row) const { return heights[row * columns + column]; }
    float sizeX() const { return cellX * (columns - 1); }
    float sizeZ() const { return cellZ * (rows - 1); }
    // World height at world (x, z), bilinear; clamped to the edge outside the grid.
    float heightAt(float x, float z) const;
    // Unit surface normal at world (x, z).
    Vec3 normalAt(float x, float z) const;
};

}  // namespace updraft
