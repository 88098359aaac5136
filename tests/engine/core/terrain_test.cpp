// A terrain's heights made a few rows at a time (as a browser's start-up makes them, a turn at a
// time) are the heights made at once, pads and rim included.
#include "engine/core/terrain.h"

#include <gtest/gtest.h>

#include "test_world.h"

using namespace updraft;
using namespace updraft::test;

namespace {

struct Shape {
    const char* name;
    int resolution;
    int rowsAtOnce;
    std::vector<Vec3> flats;
    float rimHeight;
};

void shape(Terrain& t, const Shape& s) {
    t.resolution = s.resolution;
    t.size = {400, 60, 300};
    t.seed = 7;
    t.flats = s.flats;
    t.rimHeight = s.rimHeight;
}

}  // namespace

TEST(Terrain, HeightsMadeInPartsAreTheHeightsMadeAtOnce) {
    const Shape shapes[] = {
        {"rows in even parts", 65, 8, {}, 0},
        {"a last part shorter than the rest", 65, 7, {{100, 20, 80}}, 0},
        {"one row at a time, with pads and a rim", 33, 1, {{10, 5, 10}, {300, 30, 200}}, 40},
        {"more rows asked than there are", 17, 100, {}, 0},
        {"the smallest field", 2, 1, {}, 0},
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.name);
        SoloComponent<Terrain> atOnce, inParts;
        shape(atOnce.component, s);
        shape(inParts.component, s);
        const Heightfield& want = atOnce.component.heights();
        int parts = 1;
        while (!inParts.component.makeRows(s.rowsAtOnce)) ++parts;
        EXPECT_EQ(parts, (s.resolution + s.rowsAtOnce - 1) / s.rowsAtOnce);
        EXPECT_TRUE(inParts.component.makeRows(s.rowsAtOnce));  // done stays done
        const Heightfield& got = inParts.component.heights();
        EXPECT_EQ(got.columns, want.columns);
        EXPECT_EQ(got.rows, want.rows);
        EXPECT_EQ(got.heights, want.heights);
    }
}
