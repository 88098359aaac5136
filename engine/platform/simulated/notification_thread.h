#pragma once
// A thread of its own that runs posted notifications one at a time, in posting order, as an
// ad network's SDK delivers them. Each notification carries a tag (the ad it is about) so a
// destroyed ad's pending ones can be dropped.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace updraft {

class NotificationThread {
public:
    NotificationThread();
    // Runs what is still queued, then stops.
    ~NotificationThread();
    NotificationThread(const NotificationThread&) = delete;
    NotificationThread& operator=(const NotificationThread&) = delete;

    // Queues `run` to be called on the thread.
    void post(uint64_t tag, std::function<void()> run);
    // Drops the queued notifications of `tag` and waits while one of them is running. Not to
    // be called from the thread itself.
    void cancel(uint64_t tag);
    // Waits until everything posted so far has run. Not to be called from the thread itself.
    void settle();

private:
    struct Item {
        uint64_t tag;
        std::function<void()> run;
    };
    void loop();

    std::mutex mutex_;
    std::condition_variable wake_;  // the thread: work or stop
    std::condition_variable idle_;  // waiters: an item finished
    std::deque<Item> queue_;
    uint64_t runningTag_ = 0;
    bool running_ = false;
    bool stop_ = false;
    std::thread thread_;  // last: starts once the rest is ready
};

}  // namespace updraft
