#include "engine/render/primitive_mesh.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace updraft;
using namespace updraft::render;

// Round shapes get fewer sides when small on screen and more when large.
TEST(PrimitiveMesh, RoundDetailFollowsTheSizeOnScreen) {
    struct Case {
        float pixels;
        RoundDetail detail;
        int sides;
    } cases[] = {{3, RoundDetail::Coarse, kCoarseRoundSegments},
                 {40, RoundDetail::Normal, kRoundSegments},
                 {400, RoundDetail::Fine, kFineRoundSegments}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixels);
        EXPECT_EQ(roundDetailFor(c.pixels), c.detail);
        EXPECT_EQ(roundSegments(c.detail), c.sides);
    }
    for (const char* kind : {"cylinder", "sphere", "cone", "capsule", "torus", "coin"})
        EXPECT_TRUE(isRound(kind)) << kind;
    EXPECT_FALSE(isRound("box"));
}

// A ring keeps its usual 16 x 6 mesh at the normal detail and rounds out when fine.
TEST(PrimitiveMesh, ATorusHasAsManySidesAsAsked) {
    MeshData normal = buildPrimitive("torus", 7.5f, 0.5f, kRoundSegments);
    EXPECT_EQ(normal.vertices.size(), 17u * 7u);
    MeshData fine = buildPrimitive("torus", 7.5f, 0.5f, kFineRoundSegments);
    EXPECT_EQ(fine.vertices.size(), 49u * 19u);
    EXPECT_NEAR(fine.boundingRadius, 8.0f, 1e-3f);
}

// A coin shines from either face: with the light across its face, or even a little behind
// it, part of each face turns toward the light.
TEST(PrimitiveMesh, ACoinCatchesTheLightOnBothFaces) {
    MeshData coin = buildPrimitive("coin", 0, 0);
    ASSERT_FALSE(coin.indices.empty());
    EXPECT_NEAR(coin.boundingRadius, std::sqrt(0.5f), 1e-3f);
    for (float side : {1.0f, -1.0f}) {
        for (Vec3 light : {Vec3{1, 0, 0}, Vec3{0, 0, -1}, normalize(Vec3{1, -0.5f * side, 0})}) {
            bool lit = false;
            for (const MeshVertex& v : coin.vertices) {
                Vec3 n{v.normal[0], v.normal[1], v.normal[2]};
                if (v.position[1] * side > 0.2f && dot(n, light) > 0.2f) lit = true;
            }
            EXPECT_TRUE(lit) << "face " << side << " light " << light.x << " " << light.y;
        }
    }
}
