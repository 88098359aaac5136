// Contact-begin and trigger-enter callbacks: once per touch, to both sides, safe to destroy in.
#include <gtest/gtest.h>

#include "physics_test_world.h"

namespace updraft::physicstest {
namespace {

using Journal = std::vector<std::string>;

// A static box with its top face at y = 0, or a terrain whose middle is flat at y = 0.
SceneObject& ground(PhysicsScene& s, bool terrain) {
    if (!terrain) {
        SceneObject& g = s.object("ground", {0, -1, 0});
        s.box(g, {20, 2, 20});
        s.record(g);
        s.make(g);
        return g;
    }
    SceneObject& g = s.object("ground", {-50, -3, -50});
    Terrain& t = s.add<Terrain>(g, "Terrain");
    t.size = {100, 6, 100};
    t.resolution = 33;
    t.flats = {{0, 0, 0}};  // level at y = 0 around the middle
    t.flatRadius = 20;
    s.add<TerrainCollider>(g, "TerrainCollider");
    s.record(g);
    s.make(g);
    return g;
}

TEST(Contact, BeginsOnceForABoxRestingTwoSeconds) {
    for (bool terrain : {false, true}) {
        SCOPED_TRACE(terrain ? "on terrain" : "on a static box");
        PhysicsScene s;
        ground(s, terrain);
        SceneObject& crate = s.object("crate", {0.3f, 0.52f, -0.2f});
        crate.setEuler({0, 25, 0});
        s.body(crate, {.mass = 10});
        s.box(crate, {1, 1, 1});
        s.record(crate);
        s.make(crate);
        s.step(100);
        EXPECT_EQ(s.journal, (Journal{"contact crate<-ground", "contact ground<-crate"}));
        EXPECT_NEAR(crate.position().y, 0.5f, 0.05f);
    }
}

TEST(Contact, AChildColliderIsTheOtherSideAndTheBodyObjectHearsIt) {
    PhysicsScene s;
    ground(s, false);
    SceneObject& glider = s.object("glider", {0, 2, 0});
    s.body(glider, {.mass = 90});
    s.record(glider);
    SceneObject& keel = s.object("keel", {0, 1.5f, 0}, &glider);
    s.box(keel, {0.4f, 1, 3});
    s.record(keel);  // its object carries no body: it hears nothing
    s.make(glider);
    s.step(60);
    EXPECT_EQ(s.journal, (Journal{"contact glider<-ground", "contact ground<-keel"}));
    // The keel's bottom (0.5 below its centre) rests on the ground.
    EXPECT_NEAR(keel.position().y, 0.5f, 0.05f);
}

TEST(Trigger, EntersOnceForABodyPassingThrough) {
    for (bool kinematic : {false, true}) {
        SCOPED_TRACE(kinematic ? "kinematic, moved by the game" : "dynamic, at a set velocity");
        PhysicsScene s;
        SceneObject& coin = s.object("Coin", {0, 10, 0});
        s.box(coin, {2, 2, 0.5f}, true);
        s.record(coin);
        s.make(coin);

        SceneObject& glider = s.object("glider", {0, 10, -5});
        RigidBody& b = s.body(glider, {.mass = 90, .useGravity = false, .isKinematic = kinematic});
        s.sphere(glider, 0.3f);
        s.record(glider);
        s.make(glider);
        if (!kinematic) b.setVelocity({0, 0, 5});
        for (int i = 0; i < 100; ++i) {  // 10 world units at 5 a second
            if (kinematic) glider.setPosition(glider.position() + Vec3{0, 0, 0.1f});
            s.step();
        }
        EXPECT_EQ(s.journal, (Journal{"trigger glider<-Coin", "trigger Coin<-glider"}));
        EXPECT_GT(glider.position().z, 4.9f);
        if (!kinematic) {
            EXPECT_NEAR(b.velocity().z, 5, 1e-4f);  // a trigger does not push
        }
    }
}

TEST(Trigger, ZoneDestroyedInItsOwnCallbackIsSafe) {
    PhysicsScene s;
    // Two coins in one place: both callbacks come from the same step.
    for (const char* name : {"Coin1", "Coin2"}) {
        SceneObject& coin = s.object(name, {0, 10, 0});
        s.sphere(coin, 1, true);
        s.record(coin).destroySelfOnTrigger = true;
        s.make(coin);
    }
    SceneObject& glider = s.object("glider", {0, 10, -3});
    RigidBody& b = s.body(glider, {.mass = 1, .useGravity = false});
    s.box(glider, {1, 0.2f, 1});
    s.record(glider);
    s.make(glider);
    b.setVelocity({0, 0, 10});
    s.step();
    int before = s.physics.collisionObjectsInWorld();
    s.step(60);
    EXPECT_EQ(s.journal.size(), 4u);
    EXPECT_EQ(std::count(s.journal.begin(), s.journal.end(), "trigger glider<-Coin1"), 1);
    EXPECT_EQ(std::count(s.journal.begin(), s.journal.end(), "trigger glider<-Coin2"), 1);
    EXPECT_EQ(std::count(s.journal.begin(), s.journal.end(), "trigger Coin1<-glider"), 1);
    EXPECT_EQ(s.engine.findByName("Coin1"), nullptr);
    EXPECT_EQ(s.engine.findByName("Coin2"), nullptr);
    EXPECT_EQ(s.physics.collisionObjectsInWorld(), before - 2);
    EXPECT_GT(glider.position().z, 5);
}

}  // namespace
}  // namespace updraft::physicstest
