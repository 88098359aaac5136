// Objects inactive in the hierarchy are out of the physics world; shown again, they enter at
// their current world pose.
#include <gtest/gtest.h>

#include "physics_test_world.h"

namespace updraft::physicstest {
namespace {

TEST(PhysicsActivity, InactiveBodyIsOutOfTheWorldAndEntersAtItsCurrentPose) {
    PhysicsScene s;
    SceneObject& o = s.object("piece", {0, 50, 0});
    RigidBody& b = s.body(o, {.mass = 3});
    s.box(o, {1, 1, 1});
    s.make(o);
    s.step(10);
    ASSERT_EQ(s.physics.bodiesInWorld(), 1);
    o.setActive(false);
    s.step();
    EXPECT_EQ(s.physics.bodiesInWorld(), 0);
    EXPECT_EQ(s.physics.collisionObjectsInWorld(), 0);
    o.setPosition({5, 30, 7});
    o.setEuler({0, 45, 0});
    s.step(10);
    EXPECT_EQ(o.position(), (Vec3{5, 30, 7}));  // nothing moves it while hidden
    o.setActive(true);
    s.step();
    EXPECT_EQ(s.physics.bodiesInWorld(), 1);
    // From rest, one step of gravity on from where it was shown.
    EXPECT_NEAR(b.velocity().y, -9.81f * kPhysicsStep, 1e-4f);
    EXPECT_NEAR(o.position().y, 30 - 9.81f * kPhysicsStep * kPhysicsStep, 1e-4f);
    EXPECT_NEAR(o.position().x, 5, 1e-5f);
    EXPECT_NEAR(o.euler().y, 45, 0.01f);
}

TEST(PhysicsActivity, InactiveStaticColliderDoesNotStopABody) {
    PhysicsScene s;
    SceneObject& floor = s.object("floor", {0, 0, 0});
    s.box(floor, {10, 1, 10});
    s.record(floor);
    floor.setActive(false);
    s.make(floor);
    SceneObject& crate = s.object("crate", {0, 3, 0});
    s.body(crate, {.mass = 1});
    s.box(crate, {1, 1, 1});
    s.make(crate);
    s.step(100);
    EXPECT_LT(crate.position().y, -3);
    EXPECT_TRUE(s.journal.empty());
    // Shown under the crate's path, it stops the next one.
    floor.setActive(true);
    crate.setPosition({0, 3, 0});
    crate.getComponent<RigidBody>()->setVelocity({});
    s.step(80);
    EXPECT_NEAR(crate.position().y, 1, 0.05f);
    EXPECT_EQ(s.journal, (std::vector<std::string>{"contact floor<-crate"}));
}

TEST(PhysicsActivity, HiddenChildDetachedMidFlightFallsFromWhereItIs) {
    PhysicsScene s;
    SceneObject& glider = s.object("glider", {0, 100, 0});
    SceneObject& wreck = s.object("wreck", {0, 100, 0}, &glider);
    wreck.setLocalPosition({0, 0, 0});
    SceneObject& wing = s.object("wing", {0, 100, 0}, &wreck);
    wing.setLocalPosition({2, 0.5f, 0});
    s.body(wing, {.mass = 5});
    s.box(wing, {3, 0.1f, 1});
    wreck.setActive(false);
    s.make(glider);
    // The glider flies on, turning; the hidden wreck goes with it, out of the world.
    for (int i = 0; i < 50; ++i) {
        glider.setPosition(glider.position() + Vec3{0, -0.1f, 0.8f});
        glider.setEuler({0, i * 1.0f, 0});
        s.step();
    }
    EXPECT_EQ(s.physics.bodiesInWorld(), 0);
    Vec3 shownAt = wing.position();
    wreck.setParent(nullptr);
    wreck.setActive(true);
    s.step();
    EXPECT_EQ(s.physics.bodiesInWorld(), 1);
    EXPECT_NEAR(wing.position().x, shownAt.x, 1e-3f);
    EXPECT_NEAR(wing.position().z, shownAt.z, 1e-3f);
    EXPECT_NEAR(wing.position().y, shownAt.y - 9.81f * kPhysicsStep * kPhysicsStep, 1e-3f);
    s.step(25);
    EXPECT_LT(wing.position().y, shownAt.y - 1);
}

TEST(Collider, SizeFollowsTheLossyScale) {
    PhysicsScene s;
    SceneObject& stand = s.object("stand", {0, 0, 0});
    stand.setLocalScale({4, 2, 4});
    SceneObject& top = s.object("top", {0, 0, 0}, &stand);
    top.setLocalPosition({0, 0, 0});
    top.setLocalScale({1, 0.5f, 1});
    s.box(top, {1, 2, 1});  // scaled to 4 x 2 x 4: its top at y = 1
    s.make(stand);
    SceneObject& ball = s.object("ball", {0, 3, 0});
    ball.setLocalScale({0.5f, 0.5f, 0.5f});
    s.body(ball, {.mass = 1});
    s.sphere(ball, 1);  // radius 0.5
    s.make(ball);
    s.step(100);
    EXPECT_NEAR(ball.position().y, 1.5f, 0.05f);
}

}  // namespace
}  // namespace updraft::physicstest

namespace updraft::physicstest {
namespace {

TEST(Collider, BecomingATriggerLeavesTheBodysSolidShape) {
    PhysicsScene s;
    SceneObject& floor = s.object("floor", {0, -0.5f, 0});
    s.box(floor, {10, 1, 10});
    s.make(floor);
    SceneObject& crate = s.object("crate", {0, 0.5f, 0});
    s.body(crate, {.mass = 1});
    s.record(crate);
    SceneObject& hull = s.object("hull", {0, 0.5f, 0}, &crate);
    hull.setLocalPosition({});
    BoxCollider& box = s.box(hull, {1, 1, 1});
    s.make(crate);
    s.step(25);
    ASSERT_NEAR(crate.position().y, 0.5f, 0.05f);
    box.isTrigger = true;  // now it only reports: the crate falls through the floor
    s.step(50);
    EXPECT_LT(crate.position().y, -2);
    // Its trigger then entered the floor as it fell.
    EXPECT_EQ(s.journal,
              (std::vector<std::string>{"contact crate<-floor", "trigger crate<-floor"}));
}

}  // namespace
}  // namespace updraft::physicstest
