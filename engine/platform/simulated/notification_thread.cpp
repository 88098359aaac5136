/*
 * Runs queued callbacks one by one on a worker thread. `post()` appends an item and wakes
 * `loop()`, which runs it and then wakes whoever waits in `cancel()` or `settle()`. The mutex
 * guards the queue and the flags, and the destructor joins only after the queue has drained.
 */
#include "engine/platform/simulated/notification_thread.h"

#include <algorithm>
#include <cassert>

namespace updraft {

NotificationThread::NotificationThread() : thread_([this] { loop(); }) {}

NotificationThread::~NotificationThread() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void NotificationThread::post(uint64_t tag, std::function<void()> run) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({tag, std::move(run)});
    }
    wake_.notify_one();
}

void NotificationThread::cancel(uint64_t tag) {
    // On the worker itself this wait could never end: the running item would be waiting for its
    // own finish.
    assert(std::this_thread::get_id() != thread_.get_id());
    std::unique_lock lock(mutex_);
    std::erase_if(queue_, [&](const Item& i) { return i.tag == tag; });
    idle_.wait(lock, [&] { return !(running_ && runningTag_ == tag); });
}

void NotificationThread::settle() {
    assert(std::this_thread::get_id() != thread_.get_id());
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return queue_.empty() && !running_; });
}

void NotificationThread::loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, and everything has run
        Item item = std::move(queue_.front());
        queue_.pop_front();
        // Set under the same lock as the pop, so `settle()` cannot see an empty queue while this
        // item is still to run.
        running_ = true;
        runningTag_ = item.tag;
        // Unlocked during the call, so a notification may itself `post()` without deadlock.
        lock.unlock();
        item.run();
        item.run = nullptr;  // what it holds goes before the waiters are told
        lock.lock();
        running_ = false;
        idle_.notify_all();
    }
}

}  // namespace updraft
