/*
 * Generates a square grid of ground heights from seeded value noise, with an optional raised rim
 * and flattened pads. heights() builds whatever is still lacking in one go, while makeRows()
 * advances the work a slice at a time. Both share field_, rowsMade_ and built_: the first slice
 * sizes the grid, later ones fill rows in order, and the pads are levelled after the last row.
 * Once built_ is set, later calls return the finished field without recomputing it.
 */
#include "engine/core/terrain.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#ifndef __EMSCRIPTEN__
#include <thread>
#endif

#include "engine/core/scene_object.h"

namespace updraft {

void Terrain::describe(TypeBuilder<Terrain>& t) {
    t.field("size", &Terrain::size, kTerrainSizeRange)
        .field("resolution", &Terrain::resolution, kTerrainResolutionRange)
        .field("seed", &Terrain::seed)
        .field("featureSize", &Terrain::featureSize)
        .field("roughness", &Terrain::roughness)
        .field("flats", &Terrain::flats, kTerrainFlatsCount)
        .field("flatRadius", &Terrain::flatRadius, kTerrainSizeRange)
        .field("color", &Terrain::color)
        .field("rimHeight", &Terrain::rimHeight, kTerrainSizeRange)
        .field("rimWidth", &Terrain::rimWidth, kTerrainSizeRange);
}

namespace {

float hashNoise(int x, int z, uint32_t seed) {
    // Unsigned arithmetic makes negative coordinates and overflow wrap in a defined way, so a
    // given point and seed repeat the same value.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(z) * 668265263u +
                 seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xffffff) / static_cast<float>(0xffffff);  // 0..1
}

float smooth(float t) {
    // The slope is zero at 0 and 1, so neighbouring noise cells join without a crease.
    return t * t * (3 - 2 * t);
}

float valueNoise(float x, float z, uint32_t seed) {
    int x0 = static_cast<int>(std::floor(x)), z0 = static_cast<int>(std::floor(z));
    float fx = smooth(x - x0), fz = smooth(z - z0);
    float a = hashNoise(x0, z0, seed), b = hashNoise(x0 + 1, z0, seed);
    float c = hashNoise(x0, z0 + 1, seed), d = hashNoise(x0 + 1, z0 + 1, seed);
    return (a * (1 - fx) + b * fx) * (1 - fz) + (c * (1 - fx) + d * fx) * fz;
}

}  // namespace

const Heightfield& Terrain::heights() {
    // Asking for the full row count finishes the field even when some rows were made earlier.
    if (!built_) (void)makeRows(resolution < 2 ? 2 : resolution);
    return field_;
}

bool Terrain::makeRows(int rows) {
    if (built_) return true;
    // At least two samples per side keep the n - 1 divisors below from being zero.
    int n = resolution < 2 ? 2 : resolution;
    if (rowsMade_ < 0) {
        field_.columns = field_.rows = n;
        field_.cellX = size.x / (n - 1);
        field_.cellZ = size.z / (n - 1);
        field_.origin = object().position();
        field_.heights.assign(static_cast<size_t>(n) * n, 0);
        rowsMade_ = 0;
    }
    const uint32_t s = static_cast<uint32_t>(seed);
    auto hills = [&, n](int fromRow, int toRow) {
        for (int r = fromRow; r < toRow; ++r) {
            for (int c = 0; c < n; ++c) {
                float x = c * field_.cellX, z = r * field_.cellZ;
                float h = 0, amp = 1, total = 0, freq = 1 / std::max(featureSize, 1.0f);
                for (int octave = 0; octave < 6; ++octave) {
                    // Each octave shifts the seed so the layers differ. Dividing by the summed
                    // weights afterwards keeps the result within size.y; roughness 0.5 gives a
                    // total of 1.96875.
                    h += valueNoise(x * freq, z * freq, s + octave * 101) * amp;
                    total += amp;
                    amp *= roughness;
                    freq *= 2;
                }
                field_.heights[r * n + c] = size.y * h / total;
                if (rimHeight > 0 && rimWidth > 0) {
                    float edge = std::min({x, z, size.x - x, size.z - z});
                    if (edge < rimWidth) {
                        // The rise is 1 at the border and 0 at rimWidth: with a width of 100, an
                        // edge distance of 25 gives smooth(0.75), about 0.84.
                        float rise = smooth(1 - edge / rimWidth);
                        float crest = valueNoise(x / 180.0f, z / 180.0f, s + 977) * 0.6f + 0.4f;
                        field_.heights[r * n + c] += rimHeight * rise * crest;
                    }
                }
            }
        }
    };
    int to = std::min(n, rowsMade_ + std::max(rows, 1));
#ifdef __EMSCRIPTEN__
    hills(rowsMade_, to);  // a page has one thread
#else
    // Every sample stands alone: half the rows on a second thread take a few milliseconds off
    // the first frame that needs the ground.
    int middle = rowsMade_ + (to - rowsMade_) / 2;
    // The two ranges share no row, so the writes need no lock: rows 30 to 50 split at 40.
    std::thread half(hills, middle, to);
    hills(rowsMade_, middle);
    half.join();
#endif
    rowsMade_ = to;
    // Pads wait for the last row, since filling a row overwrites its heights.
    if (rowsMade_ < n) return false;
    built_ = true;
    // Flatten the pads, blending into the hills over half a radius more.
    for (Vec3 pad : flats) {
        float cx = pad.x - field_.origin.x, cz = pad.z - field_.origin.z, radius = flatRadius;
        float level = pad.y - field_.origin.y;
        for (int r = 0; r < n; ++r) {
            for (int c = 0; c < n; ++c) {
                float d = std::hypot(c * field_.cellX - cx, r * field_.cellZ - cz);
                if (d > radius * 1.5f) continue;
                // With radius 20, a sample at 25 gets half the pad's level and one past 30 is
                // untouched.
                float k = d <= radius ? 1.0f : 1.0f - smooth((d - radius) / (radius * 0.5f));
                float& h = field_.heights[r * n + c];
                h = h + (level - h) * k;
            }
        }
    }
    return true;
}

}  // namespace updraft
