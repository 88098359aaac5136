// The engine's timed tasks, delayed and repeating calls, and named messages.
#include "engine/core/engine.h"

#include <algorithm>

#include "engine/core/engine_internal.h"
#include "engine/core/log.h"
#include "engine/core/quoted_text.h"

namespace updraft {

// --- Timed tasks and calls ---

bool Engine::schedule(TaskEntry& entry) {
    // Turns the wait the task has just asked for into an absolute deadline: 2 game seconds asked
    // at time_ 10 give wakeAt 12. False means the coroutine has run to its end and the caller must
    // destroy its handle.
    auto& p = entry.handle.promise();
    if (entry.handle.done()) return false;
    if (p.clock == WaitClock::Game) p.wakeAt = time_ + p.pendingSeconds;
    if (p.clock == WaitClock::Real) p.wakeAt = realtime_ + p.pendingSeconds;
    return true;
}

// The first step runs inside this call, so a task that ends without waiting is destroyed here and
// never enters the list.
void Engine::startTask(Component& owner, Task task) {
    Task::Handle h = task.release();
    if (!h) return;
    h.resume();  // up to the first wait
    TaskEntry entry{h, &owner, owner.object().handle()};
    if (!schedule(entry)) {
        h.destroy();
        return;
    }
    tasks_.push_back(entry);
}

void Engine::runTasks() {
    // Tasks started by these steps run their first step at once and wait for a later frame.
    size_t count = tasks_.size();
    for (size_t i = 0; i < count; ++i) {
        TaskEntry& t = tasks_[i];
        if (!t.handle) continue;
        SceneObject* owner = t.ownerObject.get();
        if (!owner || owner->destroying_) continue;  // freed with its component
        auto& p = t.handle.promise();
        // The slack keeps rounding in the clocks from delaying a wait by a frame. A task on
        // neither clock waits for its condition; with none set it is due at the next run.
        bool due = p.clock == WaitClock::Game   ? time_ + kTimeSlack >= p.wakeAt
                   : p.clock == WaitClock::Real ? realtime_ + kTimeSlack >= p.wakeAt
                                                : (!p.condition || p.condition());
        if (!due) continue;
        Task::Handle h = t.handle;
        h.resume();
        // `t` may have moved: resuming can start tasks, which grows the list.
        TaskEntry& again = tasks_[i];
        // A finished task only has its handle cleared here; erasing the entry now would shift the
        // indices the loop still has to visit.
        if (!schedule(again)) {
            h.destroy();
            again.handle = {};
        }
    }
    std::erase_if(tasks_, [](const TaskEntry& t) { return !t.handle; });
}

// The method is looked up by name when the call falls due, so an unknown name is reported only
// then. An interval of 0 or less gives a single call.
void Engine::invoke(Component& owner, const std::string& method, float delay, float interval) {
    calls_.push_back({&owner, owner.object().handle(), method, time_ + delay, interval});
}

void Engine::runCalls() {
    size_t count = calls_.size();
    for (size_t i = 0; i < count; ++i) {
        if (calls_[i].method.empty()) continue;
        SceneObject* owner = calls_[i].ownerObject.get();
        if (!owner || owner->destroying_) continue;
        if (time_ + kTimeSlack < calls_[i].dueAt) continue;
        // Work on a copy: the handler below may add calls, and the growing list would move the
        // entry.
        CallEntry call = calls_[i];
        if (call.interval > 0) {
            // Counted from the last due time, not from now, so repeats do not drift: due at 1.0
            // with interval 0.5 and run at 1.02, the next is due at 1.5. A late call catches up by
            // one step per pass.
            calls_[i].dueAt += call.interval;
        } else {
            // An empty name marks the entry as finished; the erase after the loop removes it.
            calls_[i].method.clear();
        }
        auto it = call.owner->type().messages.find(call.method);
        if (it == call.owner->type().messages.end()) {
            logLine("No method \"" + safeQuote(call.method) + "\" on " + call.owner->type().name +
                    " for a delayed call");
            continue;
        }
        it->second(*call.owner, MessageArg{});
    }
    std::erase_if(calls_, [](const CallEntry& c) { return c.method.empty(); });
}

// --- Named messages ---

void Engine::send(SceneObject& object, std::string_view name, const MessageArg& arg) {
    if (object.destroying_ || !object.activeInHierarchy()) return;
    std::string key(name);
    // The size is read again on each turn, so a component appended by a handler is visited too.
    // Components without a handler are passed over silently.
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        auto it = c.type().messages.find(key);
        if (it != c.type().messages.end()) it->second(c, arg);
    }
}

}  // namespace updraft
