#pragma once
// A small engine with a PhysicsWorld for physics tests, and a component that writes every
// contact and trigger callback it gets into a shared journal.
#include <string>
#include <vector>

#include "engine/core/core_components.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/terrain.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_components.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace updraft::physicstest {

// Writes "contact RECEIVER<-OTHER" and "trigger RECEIVER<-OTHER" lines.
class Recorder : public Component {
public:
    std::vector<std::string>* journal = nullptr;
    bool destroySelfOnTrigger = false;

    static void describe(TypeBuilder<Recorder>&) {}
    void onContactBegin(SceneObject& other) override {
        journal->push_back("contact " + object().name() + "<-" + other.name());
    }
    void onTriggerEnter(SceneObject& other) override {
        journal->push_back("trigger " + object().name() + "<-" + other.name());
        if (destroySelfOnTrigger) engine().destroy(object());
    }
};

struct PhysicsScene {
    ComponentRegistry registry;
    Settings settings;
    PhysicsWorld physics;  // declared before the engine: it outlives every component
    Engine engine;
    std::vector<std::string> journal;

    static ComponentRegistry makeRegistry() {
        ComponentRegistry r;
        registerCoreComponents(r);
        registerPhysicsComponents(r);
        r.add<Recorder>("Recorder");
        return r;
    }
    explicit PhysicsScene(std::vector<std::string> sceneDirs = {})
        : registry(makeRegistry()), engine(registry, settings, EngineOptions{sceneDirs, {}, 1}) {
        engine.addSystem(physics);
        engine.provide<PhysicsWorld>(&physics);
        logTakeRecent();
    }

    // An object at a world position; its components are added with `add` and made with `make`.
    SceneObject& object(const std::string& name, Vec3 position, SceneObject* parent = nullptr) {
        SceneObject& o = engine.createObject(name);
        if (parent) o.setParent(parent, false);
        o.setPosition(position);
        return o;
    }
    template <class T>
    T& add(SceneObject& o, const std::string& type) {
        return static_cast<T&>(o.addComponent(*registry.find(type)));
    }
    void make(SceneObject& o) { engine.createComponents(o); }

    RigidBody& body(SceneObject& o, RigidBodyDesc desc) {
        RigidBody& b = add<RigidBody>(o, "RigidBody");
        b.configure(desc);
        return b;
    }
    BoxCollider& box(SceneObject& o, Vec3 size, bool trigger = false) {
        BoxCollider& c = add<BoxCollider>(o, "BoxCollider");
        c.size = size;
        c.isTrigger = trigger;
        return c;
    }
    SphereCollider& sphere(SceneObject& o, float radius, bool trigger = false) {
        SphereCollider& c = add<SphereCollider>(o, "SphereCollider");
        c.radius = radius;
        c.isTrigger = trigger;
        return c;
    }
    // Points every Recorder in the scene at the journal (for scenes loaded from files).
    void recordAll() {
        for (const auto& o : engine.objects())
            if (auto* r = o->getComponent<Recorder>()) r->journal = &journal;
    }
    Recorder& record(SceneObject& o) {
        Recorder& r = add<Recorder>(o, "Recorder");
        r.journal = &journal;
        return r;
    }

    // Frames of exactly one physics step each.
    void step(int steps = 1) {
        for (int i = 0; i < steps; ++i) engine.frame(FrameInput{}, kPhysicsStep);
    }
};

}  // namespace updraft::physicstest
