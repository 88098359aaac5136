// The 3D view's render scale: the rungs it goes between, and that it keeps a lower one only
// while frames there are measured faster than at the rung above, on fake devices whose frame
// time is a function of the scale.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/render/render_scale.h"

using updraft::RenderScale;

namespace {

// A device: seconds a frame takes at a 3D scale (1: the drawable itself, no stretch pass).
using Device = std::function<float(float scale)>;

constexpr float kVsync = 1.0f / 60;

// A fill-bound device: `full` seconds at scale 1, time following the pixels, plus `stretch`
// seconds of the stretch pass below scale 1; vsync holds a frame to 1/60 at least.
Device fillBound(float full, float stretch = 0) {
    return [=](float scale) {
        float t = full * scale * scale + (scale < 1 ? stretch : 0.0f);
        return std::max(kVsync, t);
    };
}

struct Flight {
    float meanFrame = 0;   // seconds, over the run
    float lowestScale = 1;
    float secondsBelowFull = 0;
};

// `seconds` of frames on `device`, each frame's time jittered by up to `noise` of it (a fixed
// sequence, the same every run).
Flight fly(RenderScale& s, const Device& device, float seconds, float noise = 0) {
    Flight r;
    uint32_t seed = 12345;
    int frames = 0;
    float total = 0;
    while (total < seconds) {
        seed = seed * 1664525u + 1013904223u;
        float jitter = (static_cast<float>(seed >> 8) / 16777216.0f * 2 - 1) * noise;
        float f = device(s.scale()) * (1 + jitter);
        if (s.scale() < 1) r.secondsBelowFull += f;
        r.lowestScale = std::min(r.lowestScale, s.scale());
        s.addFrame(f);
        total += f;
        ++frames;
    }
    r.meanFrame = total / static_cast<float>(frames);
    return r;
}

RenderScale adapting(float top) {
    RenderScale s;
    s.setTop(top);
    s.setAdaptive(true);
    return s;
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
    fly(s, fillBound(0.1f), 5);
    EXPECT_FLOAT_EQ(s.scale(), 0.75f);
    EXPECT_EQ(s.changes(), 0);
}

TEST(RenderScale, AdaptingItStartsAtTheDrawableItself) {
    RenderScale s = adapting(2 / 2.625f);
    EXPECT_FLOAT_EQ(s.scale(), 1);
    EXPECT_NEAR(s.top(), 2 / 2.625f, 1e-6);
}

// The rule on devices alike in all but how their frame time follows the scale. Each row flies
// two minutes from the start.
struct Case {
    const char* name;
    float top;
    Device device;
    float noise;
    bool keepsLower;  // ends below scale 1
};

TEST(RenderScale, KeepsALowerScaleOnlyWhereItIsFaster) {
    const Case cases[] = {
        {"fast at full size: never leaves it", 1, fillBound(0.012f), 0, false},
        {"fast at full size, phone top", 0.762f, fillBound(0.012f), 0.03f, false},
        // The stretch pass costs more than the smaller scene saves (a software renderer).
        {"the scaled path always slower", 0.762f, fillBound(0.030f, 0.030f), 0, false},
        {"the scaled path always slower, noisy", 0.762f, fillBound(0.027f, 0.025f), 0.03f,
         false},
        {"frames slower at every lower scale", 1, [](float s) { return 0.03f + 0.01f * (1 - s); },
         0.02f, false},
        {"fill-bound, desktop top", 1, fillBound(1.0f / 40), 0, true},
        {"fill-bound, phone top", 0.762f, fillBound(1.0f / 25), 0.03f, true},
        {"fill-bound with a cheap stretch pass", 0.762f, fillBound(1.0f / 20, 0.002f), 0.02f,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderScale s = adapting(c.top);
        Flight run = fly(s, c.device, 120, c.noise);
        EXPECT_EQ(s.scale() < 1, c.keepsLower) << "ends at " << s.scale();
        // Adapting is never slower than full size, beyond a few probes.
        EXPECT_LE(run.meanFrame, c.device(1) * 1.03f);
        if (c.keepsLower) {
            // It ends where frames are faster than at full size.
            EXPECT_LT(c.device(s.scale()), c.device(1) * (1 - RenderScale::kMargin));
        } else {
            // Probes are brief and ever rarer: a few seconds of two minutes below full size.
            EXPECT_LE(run.secondsBelowFull, 10) << "lowest " << run.lowestScale;
        }
    }
}

TEST(RenderScale, BurstsOfOtherWorkDoNotKeepASlowerScale) {
    RenderScale s = adapting(0.762f);
    // The scaled path 10 % slower; every 5 s the device is busy elsewhere for a second, all
    // frames half as slow again whatever the scale.
    float clock = 0;
    Device device = [&](float scale) {
        float busy = std::fmod(clock, 5.0f) < 1.0f ? 1.5f : 1.0f;
        float f = busy * (scale < 1 ? 0.033f : 0.030f);
        clock += f;
        return f;
    };
    Flight run = fly(s, device, 120, 0.02f);
    EXPECT_FLOAT_EQ(s.scale(), 1);
    EXPECT_LE(run.secondsBelowFull, 12);
}

TEST(RenderScale, OnAFillBoundDeviceItSettlesWhereItHoldsTheRateAndDoesNotHunt) {
    RenderScale s = adapting(1);
    const Device device = fillBound(1.0f / 40);  // 40 FPS at full size
    fly(s, device, 30);
    float settled = s.scale();
    EXPECT_LT(settled, 1);
    EXPECT_GE(settled, 0.7f);
    EXPECT_LE(device(settled), kVsync * RenderScale::kSlow);
    // Raises that fail come ever more rarely: over the next two minutes, a handful of changes.
    int before = s.changes();
    fly(s, device, 120);
    EXPECT_LE(s.changes() - before, 8);
    EXPECT_NEAR(s.scale(), settled, RenderScale::kStep * 1.01f);
}

TEST(RenderScale, AFasterLowerScaleIsLeftWhenTheRungAboveBecomesAsFast) {
    RenderScale s = adapting(0.762f);
    bool heavy = true;
    // A heavy scene makes the lower scales pay; then the scene goes light.
    Device device = [&](float scale) { return fillBound(heavy ? 0.05f : 0.012f)(scale); };
    fly(s, device, 20);
    EXPECT_LT(s.scale(), 1);
    heavy = false;
    fly(s, device, 90);
    EXPECT_FLOAT_EQ(s.scale(), 1);
}

TEST(RenderScale, ASlowWindowProbesDownAndComesBackWhenNotFaster) {
    RenderScale s = adapting(0.762f);
    const Device device = fillBound(0.030f, 0.030f);  // slower at every lower scale
    float lowest = 1;
    int frames = 0, framesBelowFull = 0;
    for (; frames < 1000 && s.changes() < 2; ++frames) {
        framesBelowFull += s.scale() < 1 ? 1 : 0;
        s.addFrame(device(s.scale()));
        lowest = std::min(lowest, s.scale());
    }
    EXPECT_LT(lowest, 1);  // it did probe
    EXPECT_FLOAT_EQ(s.scale(), 1);  // and went back
    // A probe's worth of frames at full size, then the probe: about three seconds at 30 FPS.
    EXPECT_LE(frames, RenderScale::kSettleFrames + RenderScale::kProbeFrames +
                          RenderScale::kSettleFrames + RenderScale::kFirstLookFrames);
    // A failed probe costs its settling frames and its first look, a third of a second.
    EXPECT_LE(framesBelowFull, RenderScale::kSettleFrames + RenderScale::kFirstLookFrames);
}

TEST(RenderScale, TurningItOnStartsFromFullSize) {
    RenderScale s = adapting(1);
    fly(s, fillBound(0.1f), 5);
    EXPECT_LT(s.scale(), 1);
    s.setAdaptive(false);
    EXPECT_FLOAT_EQ(s.scale(), 1);
    s.setAdaptive(true);
    EXPECT_FLOAT_EQ(s.scale(), 1);
}

TEST(RenderScale, SlowFramesGoDownTheRungsToTheLowest) {
    RenderScale s = adapting(0.5f);
    fly(s, fillBound(0.4f), 20);  // far over budget at any scale, faster at each lower one
    EXPECT_NEAR(s.scale(), 0.5f * RenderScale::kLowestLevel, 1e-5);
    EXPECT_NEAR(s.level(), RenderScale::kLowestLevel, 1e-5);
}
