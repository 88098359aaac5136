/*
 * Gives a terrain's height and surface direction at a world position by blending the four samples
 * around it.
 */
#include "engine/core/heightfield.h"

#include <algorithm>

namespace updraft {

float Heightfield::heightAt(float x, float z) const {
    // Blending needs a cell, so two samples each way; a smaller grid counts as flat.
    if (columns < 2 || rows < 2) return origin.y;
    float gx = clamp((x - origin.x) / cellX, 0.0f, static_cast<float>(columns - 1));
    float gz = clamp((z - origin.z) / cellZ, 0.0f, static_cast<float>(rows - 1));
    // On the far edge of 5 columns gx is 4; capping c at 3 makes fx 1 and keeps column c + 1
    // inside the grid.
    int c = std::min(static_cast<int>(gx), columns - 2);
    int r = std::min(static_cast<int>(gz), rows - 2);
    float fx = gx - c, fz = gz - r;
    float h00 = sample(c, r), h10 = sample(c + 1, r);
    float h01 = sample(c, r + 1), h11 = sample(c + 1, r + 1);
    float h = (h00 * (1 - fx) + h10 * fx) * (1 - fz) + (h01 * (1 - fx) + h11 * fx) * fz;
    return origin.y + h;
}

Vec3 Heightfield::normalAt(float x, float z) const {
    // Heights one cell to either side are compared, hence the division by two cells. A rise of 1
    // per unit along x gives the direction (-1, 1, 0) before normalizing.
    float dx = heightAt(x + cellX, z) - heightAt(x - cellX, z);
    float dz = heightAt(x, z + cellZ) - heightAt(x, z - cellZ);
    return normalize(Vec3{-dx / (2 * cellX), 1, -dz / (2 * cellZ)});
}

}  // namespace updraft
