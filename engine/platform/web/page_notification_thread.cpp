// NotificationThread in the browser build: a page has one thread, so a posted notification
// runs on a later turn of the page's event loop, between frames, in posting order, as an SDK's
// notification would arrive from outside the frame loop.
#include <emscripten/eventloop.h>

#include <unordered_map>

#include "engine/platform/simulated/notification_thread.h"

namespace updraft {

namespace {
std::unordered_map<NotificationThread*, long> pendingTurns;  // the page timer of each queue
}  // namespace

NotificationThread::NotificationThread() = default;

NotificationThread::~NotificationThread() {
    stop_ = true;
    if (auto it = pendingTurns.find(this); it != pendingTurns.end()) {
        emscripten_clear_timeout(it->second);
        pendingTurns.erase(it);
    }
    settle();
}

void NotificationThread::post(uint64_t tag, std::function<void()> run) {
    queue_.push_back({tag, std::move(run)});
    if (pendingTurns.count(this)) return;
    pendingTurns[this] = emscripten_set_timeout(
        [](void* self) {
            auto* queue = static_cast<NotificationThread*>(self);
            pendingTurns.erase(queue);
            queue->loop();
        },
        0, this);
}

void NotificationThread::cancel(uint64_t tag) {
    std::erase_if(queue_, [&](const Item& i) { return i.tag == tag; });
}

void NotificationThread::settle() {
    loop();
}

void NotificationThread::loop() {
    while (!queue_.empty()) {
        Item item = std::move(queue_.front());
        queue_.pop_front();
        running_ = true;
        runningTag_ = item.tag;
        item.run();
        running_ = false;
    }
}

}  // namespace updraft
