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

// Sides of round shapes, in full and for the coarse copies drawn when they look small.
inline constexpr int kRoundSegments = 16;
inline constexpr int kCoarseRoundSegments = 8;

// The shape for `kind` ("box", "cylinder", "cone", "sphere", "capsule", "torus", "wing",
// "building"); an unknown kind gives nothing. `radius` and `thickness` shape the torus only,
// `floors` the building; round shapes have `segments` sides.
MeshData buildPrimitive(const std::string& kind, float radius, float thickness,
                        int segments = kRoundSegments, int floors = 4);
// Whether `kind` has a coarse copy worth drawing when small.
bool isRound(const std::string& kind);

}  // namespace updraft::render
