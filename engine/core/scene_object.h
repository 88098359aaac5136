#pragma once
// Scene objects: a name, a tag, a transform in a hierarchy, an active flag and components.
// Owned by the engine; keep an ObjectHandle, not a pointer, across frames.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace updraft {

class Engine;

// For the engine's caches: a count that moves on whenever the make-up of any scene changes
// (objects, components, active flags, parents, starts, destruction), and the call that moves it.
uint32_t sceneStructureVersion();
void sceneStructureChanged();

class SceneObject {
public:
    SceneObject(Engine& engine, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    ObjectHandle handle() const { return handle_; }
    Engine& engine() const { return *engine_; }

    // Own active flag; an object takes part in the game only when it and every parent are active.
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void setActive(bool active);
    // Sets the own active flag of an object that has not joined the scene yet (loaders).
    void initActive(bool active);

    // Marked for destruction at the end of the frame: its steps no longer run and lookups skip it.
    bool isDestroying() const { return destroying_; }
    bool isPersistent() const { return persistent_; }

    // --- Transform. World values are in world units and degrees. ---
    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void setLocalPosition(Vec3 p);
    void setLocalRotation(Quat q);  // normalised
    void setLocalScale(Vec3 s);

    Vec3 position() const;
    Quat rotation() const;
    Vec3 euler() const { return toEuler(rotation()); }
    Vec3 lossyScale() const;
    void setPosition(Vec3 world);
    void setRotation(Quat world);  // normalised
    void setEuler(Vec3 degrees) { setRotation(fromEuler(degrees)); }
    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    // Counts every change of this object's own transform; the physics layer uses it to notice
    // poses set by the game.
    uint32_t transformVersion() const { return transformVersion_; }

    // --- Hierarchy. ---
    SceneObject* parent() const { return parent_; }
    const std::vector<SceneObject*>& children() const { return children_; }
    SceneObject* child(size_t index) const {
        return index < children_.size() ? children_[index] : nullptr;
    }
    // Moves the object under `parent` (nullptr: the scene root), keeping its world pose unless
    // `keepWorldPose` is false (then its local pose stays).
    void setParent(SceneObject* parent, bool keepWorldPose = true);

    // --- Components. ---
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    Component& addComponent(const ComponentType& type);

private:
    friend class Engine;
    Engine* engine_;
    std::string name_;
    std::string tag_;
    ObjectHandle handle_;
    bool active_ = true;
    mutable bool activeInHierarchy_ = true;  // valid while activeVersion_ is current
    mutable uint32_t activeVersion_ = 0;
    bool destroying_ = false;
    bool persistent_ = false;

    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_{1, 1, 1};
    uint32_t transformVersion_ = 0;

    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace updraft
