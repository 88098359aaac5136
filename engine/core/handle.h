#pragma once
// Handles to scene objects that read as gone once the object is destroyed.
#include <cstdint>

namespace updraft {

class SceneObject;

// A slot and generation; `get()` gives the object or nullptr once it was destroyed.
struct ObjectHandle {
    uint32_t slot = 0;  // 0 is never used: a default handle is empty
    uint32_t generation = 0;

    SceneObject* get() const;
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const ObjectHandle&) const = default;
};

namespace handles {
// Gives a fresh handle for a new object.
ObjectHandle acquire(SceneObject* object);
// Makes every handle to the object read as gone.
void release(ObjectHandle handle);
}  // namespace handles

}  // namespace updraft
