// Rigid bodies and colliders as a scene file sets them.
#include <gtest/gtest.h>

#include "physics_test_world.h"

namespace updraft::physicstest {
namespace {

TEST(PhysicsSceneFile, FieldsLoadByNameAndTheCrateLandsThroughTheCoin) {
    PhysicsScene s({UPDRAFT_TEST_DIR "/scenes"});
    ASSERT_TRUE(s.engine.loadScene("physics_drop"));
    s.recordAll();
    SceneObject* crate = s.engine.findByName("crate");
    ASSERT_NE(crate, nullptr);
    RigidBody* b = crate->getComponent<RigidBody>();
    ASSERT_NE(b, nullptr);
    RigidBodyDesc d = b->desc();
    EXPECT_EQ(d.mass, 40);
    EXPECT_FLOAT_EQ(d.drag, 0.1f);
    EXPECT_TRUE(d.freezeRotationY);
    EXPECT_TRUE(d.freezePositionX);
    EXPECT_FALSE(d.freezePositionY);
    s.step(150);
    // The hull, scaled to 2 x 2 x 2, rests on the ground top at y = 0.
    EXPECT_NEAR(crate->position().y, 1, 0.05f);
    EXPECT_NEAR(crate->position().x, 0, 1e-4f);
    EXPECT_EQ(s.journal,
              (std::vector<std::string>{"trigger crate<-CoinCol", "contact crate<-ground"}));
    EXPECT_TRUE(logTakeRecent().empty());
}

}  // namespace
}  // namespace updraft::physicstest
