/*
 * Stores each object's pose relative to its parent and works out world values by walking up the
 * parents on every call, so moving a parent needs no update of its children. The world setters run
 * the same sums backwards. Whether an object is active is cached instead, against one counter
 * shared by all objects that moves on with each structural change.
 */
#include "engine/core/scene_object.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace updraft {

namespace {

// Moves on whenever an object, a component, an active flag, a parent, a start or a destruction
// changes the scene's make-up: cached answers of activeInHierarchy and the engine's lists of
// components per step are stale then.
uint32_t gHierarchyVersion = 1;

}  // namespace

uint32_t sceneStructureVersion() {
    return gHierarchyVersion;
}

void sceneStructureChanged() {
    ++gHierarchyVersion;
}

SceneObject::SceneObject(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)), handle_(handles::acquire(this)) {
    sceneStructureChanged();
}

SceneObject::~SceneObject() {
    handles::release(handle_);
    sceneStructureChanged();
}

bool SceneObject::activeInHierarchy() const {
    // The counter starts at 1 and an object's version at 0, so the first call computes. The
    // recursion refreshes stale parents on the way.
    if (activeVersion_ != gHierarchyVersion) {
        activeInHierarchy_ = active_ && (!parent_ || parent_->activeInHierarchy());
        activeVersion_ = gHierarchyVersion;
    }
    return activeInHierarchy_;
}

void SceneObject::initActive(bool active) {
    active_ = active;
    ++gHierarchyVersion;
}

void SceneObject::setActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    // Moved on before the engine is told, so activeInHierarchy already gives the new answer there.
    ++gHierarchyVersion;
    engine_->activeChanged(*this);
}

void SceneObject::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    ++transformVersion_;
}

void SceneObject::setLocalRotation(Quat q) {
    localRotation_ = normalize(q);
    ++transformVersion_;
}

void SceneObject::setLocalScale(Vec3 s) {
    localScale_ = s;
    ++transformVersion_;
}

Vec3 SceneObject::position() const {
    if (!parent_) return localPosition_;
    Vec3 s = parent_->lossyScale();
    Vec3 scaled{localPosition_.x * s.x, localPosition_.y * s.y, localPosition_.z * s.z};
    // Scale, then rotate, then move: under an unrotated parent at x = 10 with scale 2, local x = 3
    // lands at 16.
    return parent_->position() + parent_->rotation() * scaled;
}

Quat SceneObject::rotation() const {
    // Normalising at each level keeps rounding errors from growing down a deep hierarchy.
    return parent_ ? normalize(parent_->rotation() * localRotation_) : localRotation_;
}

Vec3 SceneObject::lossyScale() const {
    if (!parent_) return localScale_;
    Vec3 p = parent_->lossyScale();
    return {p.x * localScale_.x, p.y * localScale_.y, p.z * localScale_.z};
}

namespace {

Vec3 divide(Vec3 a, Vec3 b) {
    // An axis the parent scales to zero can't be undone; it becomes 0 rather than infinity or NaN.
    auto safe = [](float n, float d) { return d != 0 ? n / d : 0.0f; };
    return {safe(a.x, b.x), safe(a.y, b.y), safe(a.z, b.z)};
}

}  // namespace

void SceneObject::setPosition(Vec3 world) {
    if (!parent_) return setLocalPosition(world);
    Vec3 local = inverse(parent_->rotation()) * (world - parent_->position());
    setLocalPosition(divide(local, parent_->lossyScale()));
}

void SceneObject::setRotation(Quat world) {
    world = normalize(world);
    setLocalRotation(parent_ ? inverse(parent_->rotation()) * world : world);
}

// `parent` must not be this object or one of its descendants, or the walks up the parents would
// never end.
void SceneObject::setParent(SceneObject* parent, bool keepWorldPose) {
    if (parent == parent_) return;
    ++gHierarchyVersion;
    if (!keepWorldPose) {
        if (parent_) {
            auto& siblings = parent_->children_;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        }
        parent_ = parent;
        if (parent_) parent_->children_.push_back(this);
        ++transformVersion_;
        return;
    }
    // Read while the old parent is still linked; the setters below need the new one.
    Vec3 pos = position();
    Quat rot = rotation();
    Vec3 scale = lossyScale();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    setPosition(pos);
    setRotation(rot);
    setLocalScale(parent_ ? divide(scale, parent_->lossyScale()) : scale);
}

Component& SceneObject::addComponent(const ComponentType& type) {
    std::unique_ptr<Component> c = type.make();
    // Set after construction, so a component's constructor can't use its object or type yet.
    c->object_ = this;
    c->type_ = &type;
    components_.push_back(std::move(c));
    sceneStructureChanged();
    return *components_.back();
}

}  // namespace updraft
