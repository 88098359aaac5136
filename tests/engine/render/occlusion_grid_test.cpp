// The coarse depth grid that leaves out meshes and terrain parts hidden behind nearer boxes.
#include <gtest/gtest.h>

#include "engine/render/occlusion_grid.h"

using namespace updraft;
using namespace updraft::render;

namespace {

// A camera at the origin looking along +z, 60 degrees high, at 1280 x 800.
Mat4 view() {
    return perspective(60, 1.6f, 0.3f, 2500) * viewMatrix({0, 0, 0}, Quat{});
}

struct Case {
    const char* what;
    Vec3 lo, hi;  // the box tested
    bool hidden;
};

}  // namespace

TEST(OcclusionGrid, OnlyWhatIsWhollyBehindAWallIsHidden) {
    OcclusionGrid grid;
    grid.begin(view(), 0.3f);
    // A wall 10 wide and 10 high, 1 thick, its front face at z = 10.
    grid.addBox(modelMatrix({0, 0, 10.5f}, Quat{}, {10, 10, 1}), {0, 0, 0});
    const Case cases[] = {
        {"behind, inside its outline", {-2, -2, 20}, {2, 2, 24}, true},
        {"far behind, inside its outline", {-1, -1, 200}, {1, 1, 210}, true},
        {"behind, half past its edge", {8, -1, 20}, {12, 1, 24}, false},
        {"behind, wider than it covers", {-20, -1, 20}, {20, 1, 24}, false},
        {"through it", {-1, -1, 9}, {1, 1, 12}, false},
        {"in front of it", {-1, -1, 5}, {1, 1, 6}, false},
        {"just behind its back face", {-1, -1, 11.2f}, {1, 1, 12}, true},
        {"reaching behind the eye", {-1, -1, -5}, {1, 1, 30}, false},
        {"off the screen", {100, -1, 20}, {104, 1, 24}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(grid.boxHidden(c.lo, c.hi), c.hidden) << c.what;
}

TEST(OcclusionGrid, ShapesThatMayNotCoverCountForNothing) {
    const Vec3 lo{-1, -1, 20}, hi{1, 1, 22};
    struct Occluder {
        const char* what;
        Vec3 centre, size;
        bool hides;
    } occluders[] = {
        {"a wall in front", {0, 0, 10}, {10, 10, 1}, true},
        {"a wall across the near plane", {0, 0, 0.2f}, {10, 10, 1}, false},
        {"a wall behind", {0, 0, 30}, {10, 10, 1}, false},
        {"a pole narrower than a cell", {0, 0, 10}, {0.05f, 10, 0.05f}, false},
        {"two walls side by side, each half", {-2.5f, 0, 10}, {5, 10, 1}, false},
    };
    for (const Occluder& o : occluders) {
        OcclusionGrid grid;
        grid.begin(view(), 0.3f);
        grid.addBox(modelMatrix(o.centre, Quat{}, o.size), {0, 0, 0});
        EXPECT_EQ(grid.boxHidden(lo, hi), o.hides) << o.what;
    }
    OcclusionGrid empty;
    empty.begin(view(), 0.3f);
    EXPECT_FALSE(empty.boxHidden(lo, hi)) << "nothing added";
}

TEST(OcclusionGrid, TwoWallsTogetherHideWhatNeitherHidesAlone) {
    // They overlap a little: a cell is only taken as covered by one shape alone.
    OcclusionGrid grid;
    grid.begin(view(), 0.3f);
    grid.addBox(modelMatrix({-2.4f, 0, 10.5f}, Quat{}, {5, 10, 1}), {0, 0, 0});
    grid.addBox(modelMatrix({2.4f, 0, 10.5f}, Quat{}, {5, 10, 1}), {0, 0, 0});
    EXPECT_TRUE(grid.boxHidden({-1, -1, 20}, {1, 1, 22}));
}

TEST(OcclusionGrid, ATurnedBuildingHidesWhatIsBehindItsMiddle) {
    OcclusionGrid grid;
    grid.begin(view(), 0.3f);
    // 45 degrees about y: its nearest edge towards the eye, two faces showing.
    Quat turn = fromEuler({0, 45, 0});
    grid.addBox(modelMatrix({0, 0, 15}, turn, {8, 20, 8}), {0, 0, 0});
    Vec3 corners[8];
    OcclusionGrid::boxCorners(modelMatrix({0, 0, 40}, Quat{}, {2, 2, 2}), corners);
    EXPECT_TRUE(grid.hidden(corners, 8));
    OcclusionGrid::boxCorners(modelMatrix({30, 0, 40}, Quat{}, {2, 2, 2}), corners);
    EXPECT_FALSE(grid.hidden(corners, 8));
}
