#pragma once
// A terrain component: rolling hills generated from a seed, with flattened pads where things
// must rest. The object's position is the corner of sample (0, 0); the physics layer gives it a
// heightfield collider and the renderer draws it in chunks.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/heightfield.h"

namespace updraft {

// What a scene may ask of a terrain: eight times the shipped detail per side at most (the
// heights, the collider and the chunks grow with its square), and 100 km across.
inline constexpr FieldRange kTerrainResolutionRange{2, 2049};
inline constexpr FieldRange kTerrainSizeRange{0, 100000};
inline constexpr FieldCount kTerrainFlatsCount{64};  // each levels part of the whole grid

class Terrain : public Component {
public:
    Vec3 size{1500, 120, 1000};  // x extent, height of the highest hill, z extent (world units)
    int resolution = 257;        // samples along each side
    int seed = 1;
    float featureSize = 300;  // world size of the largest hills
    float roughness = 0.5f;   // amplitude kept per finer octave
    std::vector<Vec3> flats;  // world points: the ground is levelled to each point's height
    float flatRadius = 20;    // around each flat point (world units), blended over half more
    Vec3 color{0.36f, 0.55f, 0.27f};
    // Hills along the border that close the horizon: up to `rimHeight` high, rising over the
    // outer `rimWidth` of the ground (world units); none by default.
    float rimHeight = 0;
    float rimWidth = 200;

    static void describe(TypeBuilder<Terrain>& t);

    // The heights, generated on first use (so any component's creation step may ask).
    const Heightfield& heights();
    // Generates up to `rows` more rows of the heights ahead of their first use, for a start-up
    // that spreads them over several turns; true once they are all made.
    bool makeRows(int rows);

private:
    Heightfield field_;
    int rowsMade_ = -1;  // -1: the field is not set up yet
    bool built_ = false;
};

}  // namespace updraft
