// Rigid bodies under forces, torques, set velocities and the kinematic switch.
#include "engine/physics/rigid_body.h"

#include <gtest/gtest.h>

#include "physics_test_world.h"

namespace updraft::physicstest {
namespace {

constexpr float kDt = kPhysicsStep;

void expectNear(Vec3 actual, Vec3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A free unit cube with no gravity or drag, far from everything.
RigidBody& freeCube(PhysicsScene& s, Quat rotation = Quat::identity()) {
    SceneObject& o = s.object("cube", {0, 100, 0});
    o.setRotation(rotation);
    RigidBody& b = s.body(o, {.mass = 1, .angularDrag = 0, .useGravity = false});
    s.box(o, {1, 1, 1});
    s.make(o);
    s.step();  // enters the world
    return b;
}

TEST(RigidBody, ForceGivesAccelerationOverMass) {
    struct Case {
        float mass;
        std::vector<Vec3> forces;  // added in one frame: they add up
    };
    const Case cases[] = {
        {2, {{10, 0, 0}}},
        {0.5f, {{0, 3, 0}, {0, 1, -4}}},
        {90, {{900, 0, 450}, {0, -90, 0}}},
    };
    for (const Case& c : cases) {
        PhysicsScene s;
        RigidBody& b = freeCube(s);
        b.setMass(c.mass);
        s.step();
        Vec3 total;
        for (Vec3 f : c.forces) {
            b.addForce(f);
            total += f;
        }
        s.step();
        expectNear(b.velocity(), total / c.mass * kDt, 1e-4f);
        // Forces last one step only.
        Vec3 after = b.velocity();
        s.step();
        expectNear(b.velocity(), after, 1e-5f);
    }
}

TEST(RigidBody, VelocitySetThenForceIntegratesOnTop) {
    PhysicsScene s;
    RigidBody& b = freeCube(s);
    b.setMass(4);
    s.step();
    b.setVelocity({3, -2, 7});
    b.addForce({40, 0, -20});
    s.step();
    expectNear(b.velocity(), Vec3{3, -2, 7} + Vec3{40, 0, -20} / 4.0f * kDt, 1e-4f);
}

TEST(RigidBody, RelativeTorqueTurnsAboutOwnAxes) {
    struct Case {
        const char* name;
        Vec3 torque;  // body axes
        // In the body's starting axes, after the turn:
        Vec3 noseMoves;  // the sign the nose (+z) moves along, or zero
        Vec3 wingMoves;  // the sign the right wing (+x) moves along, or zero
    };
    const Case cases[] = {
        {"x lowers the nose", {1, 0, 0}, {0, -1, 0}, {}},
        {"y turns the nose right", {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {"z raises the right wing", {0, 0, 1}, {}, {0, 1, 0}},
    };
    // Turned well away from the world axes, so world and own axes differ.
    const Quat start = fromEuler({30, 50, 20});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene s;
        RigidBody& b = freeCube(s, start);
        SceneObject& o = b.object();
        b.addRelativeTorque(c.torque);
        s.step();
        // The spin is about the torque's own axis, positive.
        Vec3 spin = inverse(start) * b.angularVelocity();
        EXPECT_GT(dot(spin, c.torque), 0.01f);
        EXPECT_NEAR(length(spin - c.torque * dot(spin, c.torque)), 0, 1e-3f);
        s.step(10);
        Vec3 nose = inverse(start) * o.forward() - Vec3::forward();
        Vec3 wing = inverse(start) * o.right() - Vec3::right();
        for (auto [moved, expected] :
             {std::pair{nose, c.noseMoves}, std::pair{wing, c.wingMoves}}) {
            for (int axis = 0; axis < 3; ++axis) {
                float m = axis == 0 ? moved.x : axis == 1 ? moved.y : moved.z;
                float e = axis == 0 ? expected.x : axis == 1 ? expected.y : expected.z;
                if (e > 0) {
                    EXPECT_GT(m, 0.01f) << "axis " << axis;
                } else if (e < 0) {
                    EXPECT_LT(m, -0.01f) << "axis " << axis;
                } else {
                    EXPECT_NEAR(m, 0, 0.01f) << "axis " << axis;
                }
            }
        }
    }
}

TEST(RigidBody, KinematicBodyStopsMovingAndGoesWhereTheGamePutsIt) {
    PhysicsScene s;
    SceneObject& o = s.object("glider", {0, 50, 0});
    RigidBody& b = s.body(o, {.mass = 90});
    s.box(o, {2, 0.2f, 1});
    s.make(o);
    s.step(10);
    ASSERT_LT(b.velocity().y, -1.0f);
    b.setKinematic(true);
    EXPECT_TRUE(b.isKinematic());
    s.step();
    Vec3 held = o.position();
    s.step(20);
    expectNear(o.position(), held, 1e-6f);
    expectNear(b.velocity(), {}, 1e-6f);
    b.addForce({0, 1000, 0});  // ignored
    o.setPosition({4, 60, 2});
    s.step(5);
    expectNear(o.position(), {4, 60, 2}, 1e-6f);
    // Dynamic again: it falls from rest where it was put.
    b.setKinematic(false);
    s.step();
    EXPECT_NEAR(b.velocity().y, -9.81f * kDt, 1e-3f);
    EXPECT_LT(o.position().y, 60.0f);
}

TEST(RigidBody, PoseSetByTheGameTeleportsTheBody) {
    PhysicsScene s;
    SceneObject& o = s.object("glider", {0, 50, 0});
    RigidBody& b = s.body(o, {.mass = 1});
    s.sphere(o, 0.5f);
    s.make(o);
    s.step(10);
    Vec3 falling = b.velocity();
    o.setPosition({100, 200, -30});
    o.setEuler({0, 90, 0});
    s.step();
    // One step on from the new pose, with the velocity it had.
    EXPECT_NEAR(o.position().x, 100, 1e-3f);
    EXPECT_NEAR(o.position().y, 200 + (falling.y - 9.81f * kDt) * kDt, 1e-3f);
    EXPECT_NEAR(o.position().z, -30, 1e-3f);
    EXPECT_NEAR(o.euler().y, 90, 0.01f);
}

TEST(RigidBody, ThinFastBodyDoesNotPassThroughTerrain) {
    PhysicsScene s;
    SceneObject& ground = s.object("ground", {0, 0, 0});
    Terrain& t = s.add<Terrain>(ground, "Terrain");
    t.size = {100, 4, 100};
    t.resolution = 33;
    t.flats = {{50, 2, 50}};  // level at y = 2 around the middle
    t.flatRadius = 30;
    s.add<TerrainCollider>(ground, "TerrainCollider");
    s.make(ground);

    SceneObject& plate = s.object("plate", {50, 30, 50});
    RigidBody& b = s.body(plate, {.mass = 5});
    s.box(plate, {2, 0.05f, 2});
    s.make(plate);
    b.setVelocity({0, -300, 0});  // 6 world units a step, 120 plate thicknesses
    s.step(30);
    EXPECT_GT(plate.position().y, 2 - 0.1f);
    EXPECT_LT(plate.position().y, 2 + 0.5f);
}

}  // namespace
}  // namespace updraft::physicstest
