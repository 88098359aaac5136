#pragma once
// The unit shapes a MeshRenderer names (see render_components.h), as triangle lists. Front
// faces wind counter-clockwise as seen from outside.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace updraft::render {

struct MeshVertex {
    float position[3];
    float normal[3];
    float uv[2];
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;
    float boundingRadius = 0;  // about the origin, before scaling
};

// Sides of round shapes: in full, for the coarse copies drawn when they look small, and for
// the fine copies drawn when they look large, so an outline stays round at any distance.
inline constexpr int kRoundSegments = 16;
inline constexpr int kCoarseRoundSegments = 8;
inline constexpr int kFineRoundSegments = 48;

// How finely a round shape is drawn.
enum class RoundDetail { Coarse, Normal, Fine };
// The sides of a round shape drawn at `detail`.
int roundSegments(RoundDetail detail);
// The detail for a round shape whose outline's radius covers `pixels` on screen.
RoundDetail roundDetailFor(float pixels);

// The shape for `kind` ("box", "cylinder", "cone", "sphere", "capsule", "torus", "coin",
// "wing", "building"); an unknown kind gives nothing. `radius` and `thickness` shape the torus
// only, `floors` the building; round shapes have `segments` sides (a torus that many around).
// A coin is a unit disc like the cylinder, with a raised rim and faces that curve their light
// like struck metal, so it shines from either side.
MeshData buildPrimitive(const std::string& kind, float radius, float thickness,
                        int segments = kRoundSegments, int floors = 4);
// Whether `kind` has coarse and fine copies worth drawing.
bool isRound(const std::string& kind);

}  // namespace updraft::render
