// The 3D view's render scale: where it starts, how it falls and rises with the frame times,
// and that it does not hunt between two levels.
#include <gtest/gtest.h>

#include "engine/render/render_scale.h"

using updraft::RenderScale;

namespace {

// `seconds` of frames of `frameSeconds` each.
void run(RenderScale& s, float frameSeconds, float seconds) {
    for (float t = 0; t < seconds; t += frameSeconds) s.addFrame(frameSeconds);
}

// A fill-bound device: a frame takes `fullSeconds` at level 1, less with fewer pixels; vsync
// at 60 Hz holds a frame to 1/60 at least.
float frameAt(float level, float fullSeconds) {
    return std::max(1.0f / 60, fullSeconds * level * level);
}

void runDevice(RenderScale& s, float fullSeconds, float seconds) {
    for (float t = 0; t < seconds;) {
        float f = frameAt(s.level(), fullSeconds);
        s.addFrame(f);
        t += f;
    }
}

}  // namespace

TEST(RenderScale, TopIsThePixelRatioCappedAtTwo) {
    EXPECT_FLOAT_EQ(RenderScale::topForPixelRatio(1), 1);
    EXPECT_FLOAT_EQ(RenderScale::topForPixelRatio(2), 1);
    EXPECT_NEAR(RenderScale::topForPixelRatio(2.625), 2 / 2.625, 1e-6);
    EXPECT_NEAR(RenderScale::topForPixelRatio(3), 2.0 / 3, 1e-6);
    EXPECT_FLOAT_EQ(RenderScale::topForPixelRatio(0), 1);
}

// AUTO (0, and any unknown choice) is the platform's own; ADAPTIVE (1) and FULL (2) hold
// everywhere.
TEST(RenderScale, TheChoiceAdaptsWhereThePlatformDoesUnlessItSaysSo) {
    struct Case {
        int choice;
        bool desktop, browser;
    };
    for (Case c : {Case{0, false, true}, Case{1, true, true}, Case{2, false, false},
                   Case{3, false, true}, Case{-1, false, true}}) {
        SCOPED_TRACE(c.choice);
        EXPECT_EQ(RenderScale::adapts(c.choice, false), c.desktop);
        EXPECT_EQ(RenderScale::adapts(c.choice, true), c.browser);
    }
}

TEST(RenderScale, OffItStaysAtTheTop) {
    RenderScale s;
    s.setTop(0.75f);
    run(s, 0.1f, 5);
    EXPECT_FLOAT_EQ(s.scale(), 0.75f);
    EXPECT_EQ(s.changes(), 0);
}

TEST(RenderScale, FastFramesKeepFullScale) {
    RenderScale s;
    s.setAdaptive(true);
    run(s, 1.0f / 60, 20);
    EXPECT_FLOAT_EQ(s.level(), 1);
    EXPECT_EQ(s.changes(), 0);
}

TEST(RenderScale, SlowFramesFallToTheLowestAtOnceAndStay) {
    RenderScale s;
    s.setTop(0.5f);
    s.setAdaptive(true);
    run(s, 0.1f, 10);  // 10 FPS: far over budget at any level
    EXPECT_FLOAT_EQ(s.level(), RenderScale::kLowestLevel);
    EXPECT_FLOAT_EQ(s.scale(), 0.25f);
    EXPECT_LE(s.changes(), 3);
}

TEST(RenderScale, AFillBoundDeviceSettlesWhereItHoldsTheRateAndDoesNotHunt) {
    RenderScale s;
    s.setAdaptive(true);
    // 40 FPS at full scale: about 0.8 of it holds 60.
    runDevice(s, 1.0f / 40, 30);
    float settled = s.level();
    EXPECT_LT(settled, 1);
    EXPECT_GE(settled, 0.7f);
    EXPECT_LE(frameAt(settled, 1.0f / 40), 1.0f / 60 * RenderScale::kSlow);  // within the band
    // Raises that fail come ever more rarely: over the next two minutes, a handful of changes.
    int before = s.changes();
    runDevice(s, 1.0f / 40, 120);
    EXPECT_LE(s.changes() - before, 8);
    EXPECT_NEAR(s.level(), settled, RenderScale::kStep * 1.01f);
}

TEST(RenderScale, RisesBackWhenTheLoadGoes) {
    RenderScale s;
    s.setAdaptive(true);
    run(s, 0.05f, 5);
    EXPECT_LT(s.level(), 1);
    run(s, 1.0f / 60, 60);
    EXPECT_FLOAT_EQ(s.level(), 1);
}

TEST(RenderScale, TurningItOnStartsFromTheTop) {
    RenderScale s;
    s.setAdaptive(true);
    run(s, 0.1f, 5);
    s.setAdaptive(false);
    EXPECT_FLOAT_EQ(s.level(), 1);
    s.setAdaptive(true);
    EXPECT_FLOAT_EQ(s.level(), 1);
}
