// The cost of one physics step in a level-sized scene: 300 static boxes, 100 trigger rings and
// one glider flying through them.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_components.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

using namespace updraft;

namespace {

// Calls physicsStep directly instead of running whole engine frames, so the timing covers the step
// and the small force and relaunch code around it.
void BM_PhysicsStep300Boxes100TriggersOneBody(benchmark::State& state) {
    ComponentRegistry registry;
    registerPhysicsComponents(registry);
    Settings settings;
    PhysicsWorld physics;
    // Declared last, so it is destroyed first, while the registry, settings and physics world it
    // was given still exist.
    Engine engine(registry, settings, {});
    engine.addSystem(physics);
    engine.provide<PhysicsWorld>(&physics);

    // A 20 x 15 field of posts, 10 world units apart, and rings above them along z.
    for (int i = 0; i < 300; ++i) {
        SceneObject& post = engine.createObject("post" + std::to_string(i));
        // Integer division picks the row: post 299 stands at x = 190, z = 140.
        post.setPosition({(i % 20) * 10.0f, 0, (i / 20) * 10.0f});
        auto& box = static_cast<BoxCollider&>(post.addComponent(*registry.find("BoxCollider")));
        box.size = {2, 8, 2};
        engine.createComponents(post);
    }
    for (int i = 0; i < 100; ++i) {
        SceneObject& ring = engine.createObject("RingCol" + std::to_string(i));
        // Rings with i % 10 == 0 share x = 5 and y = 20, the glider's line of flight, at z = 0, 15
        // and so on up to 135.
        ring.setPosition({(i % 10) * 20.0f + 5, 20, (i / 10) * 15.0f});
        auto& zone =
            static_cast<SphereCollider&>(ring.addComponent(*registry.find("SphereCollider")));
        zone.radius = 3;
        zone.isTrigger = true;
        engine.createComponents(ring);
    }
    SceneObject& glider = engine.createObject("glider");
    auto& body = static_cast<RigidBody&>(glider.addComponent(*registry.find("RigidBody")));
    body.configure({.mass = 90, .drag = 0.1f, .useGravity = false});
    auto& hull = static_cast<BoxCollider&>(glider.addComponent(*registry.find("BoxCollider")));
    hull.size = {3, 0.3f, 1.5f};
    engine.createComponents(glider);

    auto launch = [&] {
        glider.setPosition({5, 20, -10});
        body.setVelocity({0, 0, 40});
    };
    launch();
    // One untimed step, so work done only on the first step stays out of the figures.
    physics.physicsStep(engine, kPhysicsStep);
    for (auto _ : state) {
        // Past the last ring on the line, so relaunching keeps the glider meeting triggers however
        // many iterations run.
        if (glider.position().z > 150) launch();
        // 360 of force on a mass of 90 accelerates by 4, which offsets a drag of 0.1 at speed 40.
        body.addForce({0, 0, 90 * 4.0f});
        physics.physicsStep(engine, kPhysicsStep);
    }
    state.counters["collisionObjects"] = physics.collisionObjectsInWorld();
    logTakeRecent();
}
BENCHMARK(BM_PhysicsStep300Boxes100TriggersOneBody)->Unit(benchmark::kMicrosecond);

}  // namespace
