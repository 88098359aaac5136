// When a frame is short of time: always without a budget, for a hold after a missed budget,
// with longer holds when one piece keeps missing.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/flush_in_parts.h"

using updraft::render::FlushInParts;

namespace {

constexpr double kBudget = 1.0 / 60;

// Frames of `frames` frames that start `sinceLast` apart, all drawn: how many were short.
int run(FlushInParts& b, int frames, double sinceLast) {
    int shortOnes = 0;
    for (int i = 0; i < frames; ++i) shortOnes += b.shortOfTime(sinceLast, true) ? 1 : 0;
    return shortOnes;
}

}  // namespace

TEST(FlushInParts, ShortOfTimeByBudgetAndFrameStarts) {
    struct Case {
        const char* name;
        double budget, sinceLast;
        bool lastDrawn, shortOfTime;
    } cases[] = {
        {"no budget, fast frames", 0, 0.004, true, true},
        {"no budget, slow frames", 0, 0.05, true, true},
        {"on time", kBudget, kBudget, true, false},
        {"a little late", kBudget, kBudget * 1.2, true, false},
        {"missed", kBudget, kBudget * 2, true, true},
        {"after a still frame", kBudget, 1.0, false, false},
    };
    for (const Case& c : cases) {
        FlushInParts b;
        b.setSeconds(c.budget);
        EXPECT_EQ(b.shortOfTime(c.sinceLast, c.lastDrawn), c.shortOfTime) << c.name;
    }
}

TEST(FlushInParts, AMissHoldsThenOnePieceAgain) {
    FlushInParts b;
    b.setSeconds(kBudget);
    EXPECT_TRUE(b.shortOfTime(kBudget * 2, true));
    EXPECT_EQ(run(b, 9, kBudget), 9);
    // A miss during the hold does not lengthen it.
    EXPECT_TRUE(b.shortOfTime(kBudget * 2, true));
    EXPECT_EQ(run(b, FlushInParts::kFirstHold - 11, kBudget), FlushInParts::kFirstHold - 11);
    EXPECT_EQ(run(b, 10, kBudget), 0);
}

TEST(FlushInParts, MissesSoonAfterAHoldDoubleItUpToTheLongest) {
    FlushInParts b;
    b.setSeconds(kBudget);
    int hold = FlushInParts::kFirstHold;
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(b.shortOfTime(kBudget * 2, true));
        EXPECT_EQ(b.holdLeft(), hold - 1) << i;
        run(b, hold - 1 + 10, kBudget);  // the hold, then a few frames in one piece
        hold = std::min(hold * 2, FlushInParts::kLongestHold);
    }
    // A long run in one piece: the next miss starts from the first hold again.
    run(b, FlushInParts::kTrialFrames, kBudget);
    b.shortOfTime(kBudget * 2, true);
    EXPECT_EQ(b.holdLeft(), FlushInParts::kFirstHold - 1);
}
