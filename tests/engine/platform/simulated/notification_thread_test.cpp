// The notification thread: order, cancel, settle, and the log written from it and from the
// main thread at once.
#include "engine/platform/simulated/notification_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

#include "engine/core/log.h"

using namespace updraft;

TEST(NotificationThread, RunsInPostingOrderAndSettleWaitsForAll) {
    // The vector has no lock, so the checks below rely on settle returning only after all hundred
    // posts have run.
    NotificationThread thread;
    std::vector<int> order;  // written on the thread only, read after settle
    for (int i = 0; i < 100; ++i) thread.post(1, [&order, i] { order.push_back(i); });
    thread.settle();
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(order[i], i);
}

TEST(NotificationThread, CancelDropsTheQueuedOnesOfItsTagOnly) {
    NotificationThread thread;
    std::atomic<bool> release{false};
    std::atomic<int> a{0}, b{0};
    // This task spins on the notification thread until release is set, so the ten posts below are
    // still queued when cancel is called. Its tag is 2, so cancelling tag 1 does not have to wait
    // for it.
    thread.post(2, [&] {
        while (!release) std::this_thread::yield();
    });
    for (int i = 0; i < 5; ++i) {
        thread.post(1, [&] { ++a; });
        thread.post(2, [&] { ++b; });
    }
    thread.cancel(1);  // tag 1 is not running: returns at once
    // Must come before settle, which would otherwise wait forever for the spinning task.
    release = true;
    thread.settle();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 5);
}

TEST(NotificationThread, ThreadsLogWholeLinesAlongsideTheMainThread) {
    logSetQuiet(true);
    // Empties the log of earlier lines, so that the count below covers this test alone.
    logTakeRecent();
    {
        NotificationThread first, second;
        for (int i = 0; i < 200; ++i) {
            first.post(1, [i] { logLine("first " + std::to_string(i)); });
            second.post(1, [i] { logLine("second " + std::to_string(i)); });
            logLine("main " + std::to_string(i));
        }
        first.settle();
        second.settle();
    }
    std::vector<std::string> lines = logTakeRecent();
    logSetQuiet(false);
    std::set<std::string> unique(lines.begin(), lines.end());
    // Three writers of 200 lines each make 600. The count shows that no line was lost, the set
    // that none came twice.
    EXPECT_EQ(lines.size(), 600u);
    EXPECT_EQ(unique.size(), 600u);
    EXPECT_TRUE(unique.count("first 199") && unique.count("second 0") && unique.count("main 7"));
}
