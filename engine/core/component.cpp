/*
 * Passes a component's timed work to the engine of its object, and fills in component types when
 * they are first looked up. The timing calls go through object_, so they need a component already
 * attached to an object.
 */
#include "engine/core/component.h"

#include <cstdio>
#include <exception>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace updraft {

void Task::promise_type::unhandled_exception() {
    // A task that throws is a programmer error; say where, then stop like any other fault.
    logLine("A timed task threw an exception");
    std::terminate();
}

const FieldInfo* ComponentType::field(std::string_view fieldName) const {
    for (const FieldInfo& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

Component::~Component() = default;

Engine& Component::engine() const {
    return object_->engine();
}

void Component::startTask(Task task) {
    engine().startTask(*this, std::move(task));
}

void Component::invoke(const std::string& method, float delay) {
    // An interval of 0 stands for a single run.
    engine().invoke(*this, method, delay, 0);
}

void Component::invokeRepeating(const std::string& method, float delay, float interval) {
    engine().invoke(*this, method, delay, interval);
}

const ComponentType* ComponentRegistry::find(std::string_view name) const {
    auto it = types_.find(std::string(name));
    if (it == types_.end()) return nullptr;
    Entry& entry = it->second;
    if (entry.describe) {
        entry.describe(entry.type);
        // Cleared so that a second lookup doesn't append the same fields again.
        entry.describe = nullptr;
    }
    // The pointer survives later additions, as unordered_map doesn't move its elements when it
    // rehashes.
    return &entry.type;
}

}  // namespace updraft
