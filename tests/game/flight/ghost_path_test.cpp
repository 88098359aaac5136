// The ghost's recorded path: its file round trip and damage, and where it is at a given time.
#include "game/flight/ghost_path.h"

#include <gtest/gtest.h>

using namespace updraft;

namespace {

GhostPath straightLine(int samples) {
    GhostPath p;
    p.startRecording(1234);
    // Ten units a second along x, turning a degree per sample about y.
    for (int i = 0; i < samples; ++i)
        p.add({static_cast<float>(i) * 2.0f, 50, -3}, angleAxis(static_cast<float>(i), Vec3::up()));
    return p;
}

TEST(GhostPath, FileRoundTripKeepsPositionsExactlyAndRotationsClosely) {
    GhostPath p = straightLine(300);  // a minute of flight
    std::string bytes = p.encode();
    EXPECT_LT(bytes.size(), 8u * 1024u) << "a minute should take a few kilobytes";
    GhostPath back;
    std::string problem;
    ASSERT_TRUE(GhostPath::decode(bytes, back, problem)) << problem;
    EXPECT_EQ(back.score, 1234);
    ASSERT_EQ(back.size(), 300);
    for (int i : {0, 1, 150, 299}) {
        float t = static_cast<float>(i) * GhostPath::kSampleSeconds;
        EXPECT_EQ(back.at(t).position.x, p.at(t).position.x);
        EXPECT_EQ(back.at(t).position.y, 50.0f);
        Vec3 euler = toEuler(back.at(t).rotation);
        EXPECT_NEAR(euler.y, static_cast<float>(i), 0.05f);
    }
}

TEST(GhostPath, DamagedBytesAreRefusedWithAReason) {
    std::string good = straightLine(10).encode();
    std::string flipped = good;
    flipped[30] ^= 0x40;
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"another file", std::string("{\"runs\": []}") + std::string(40, ' ')},
        {"cut short", good.substr(0, good.size() - 7)},
        {"one more byte", good + "x"},
        {"a flipped bit", flipped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GhostPath out = straightLine(3);
        std::string problem;
        EXPECT_FALSE(GhostPath::decode(c.bytes, out, problem));
        EXPECT_FALSE(problem.empty());
        EXPECT_EQ(out.size(), 3) << "a refused file leaves the path as it was";
    }
}

TEST(GhostPath, PoseFollowsTheClockBetweenSamplesAndHoldsAtTheEnds) {
    GhostPath p = straightLine(11);  // 0..20 units over two seconds
    EXPECT_FLOAT_EQ(p.duration(), 2.0f);
    struct {
        float seconds, x;
    } cases[] = {{-1, 0}, {0, 0}, {0.1f, 1}, {0.2f, 2}, {1.05f, 10.5f}, {2, 20}, {9, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_NEAR(p.at(c.seconds).position.x, c.x, 1e-4f);
    }
    // A frame's worth of clock moves the ghost by a frame's worth of path.
    float frame = 1.0f / 60;
    EXPECT_NEAR(p.at(1 + frame).position.x - p.at(1).position.x, 10 * frame, 1e-4f);
}

TEST(GhostPath, FileNamesTellTheLevelsApart) {
    EXPECT_EQ(ghostFile("/d", 1, 2), "/d/ghost-landing-2.bin");
    EXPECT_EQ(ghostFile("/d", 2, 1), "/d/ghost-rings-1.bin");
}

}  // namespace
