/*
 * Maps handles to objects through one shared table, so a handle may outlive its object. A slot's
 * pointer is given out only while the handle's generation equals the slot's; releasing raises the
 * generation and frees the slot for reuse. Nothing here locks the table.
 */
#include "engine/core/handle.h"

#include <vector>

namespace updraft {
namespace {

struct Slot {
    SceneObject* object = nullptr;
    uint32_t generation = 0;
};

struct Slots {
    std::vector<Slot> slots{Slot{}};  // slot 0 stays empty
    std::vector<uint32_t> free;
};

Slots& table() {
    static Slots s;
    return s;
}

}  // namespace

SceneObject* ObjectHandle::get() const {
    const Slots& t = table();
    if (slot == 0 || slot >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[slot];
    // If A held slot 3 at generation 0 and was released, B may now hold slot 3 at generation 1;
    // A's old handle mismatches and gives nullptr, not B.
    return s.generation == generation ? s.object : nullptr;
}

ObjectHandle handles::acquire(SceneObject* object) {
    Slots& t = table();
    uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back({});
    }
    Slot& s = t.slots[index];
    s.object = object;
    return {index, s.generation};
}

void handles::release(ObjectHandle handle) {
    Slots& t = table();
    if (handle.slot == 0 || handle.slot >= t.slots.size()) return;
    Slot& s = t.slots[handle.slot];
    // A second release of the same handle stops here; otherwise the slot would enter the free list
    // twice and two objects would share it.
    if (s.generation != handle.generation) return;
    s.object = nullptr;
    ++s.generation;  // every handle out there now reads as gone
    t.free.push_back(handle.slot);
}

}  // namespace updraft
