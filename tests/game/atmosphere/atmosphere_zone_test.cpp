// Scene atmosphere: the sky, light and fog fade to the dark setting while "Player" is inside
// the zone, and back once it leaves.
#include "game/atmosphere/atmosphere_zone.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/game_session.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/render/render_components.h"

using namespace updraft;
namespace fs = std::filesystem;

namespace {

// Checks that a turned box zone darkens the sky, light and, when asked, the fog around a player,
// inside a real GameSession stepped at 1/60 s a frame. SetUp builds the environment, zone and
// player and notes the bright sky after one frame; the fade tests then move the player, run enough
// frames and compare the zone's darkness with the Environment values. The raw pointers refer to
// objects the session's engine holds, so they are valid only while session_ lives.
class AtmosphereZoneTest : public testing::Test {
protected:
    void SetUp() override {
        CommandLine cl;
        cl.dataDir = (fs::temp_directory_path() / "updraft-atmosphere").string();
        session_ = std::make_unique<GameSession>(cl);
        Engine& e = session_->engine();
        ComponentRegistry& r = session_->registry();
        SceneObject& envObject = e.createObject("Environment");
        env_ = static_cast<Environment*>(&envObject.addComponent(*r.find("Environment")));
        env_->fogStart = 250;
        env_->fogEnd = 1600;
        // A zone 20 x 10 x 40 around (100, 50, 0), turned a quarter about y.
        zoneObject_ = &e.createObject("storm zone");
        // The box has half sizes 10, 5 and 20, and the quarter turn swaps x and z, so in the world
        // it covers x 80 to 120, y 45 to 55 and z -10 to 10.
        zoneObject_->setPosition({100, 50, 0});
        zoneObject_->setEuler({0, 90, 0});
        auto& box = static_cast<BoxCollider&>(zoneObject_->addComponent(*r.find("BoxCollider")));
        box.size = {20, 10, 40};
        box.isTrigger = true;
        zone_ = static_cast<AtmosphereZone*>(&zoneObject_->addComponent(*r.find("AtmosphereZone")));
        player_ = &e.createObject("Player");
        player_->setPosition({0, 50, 0});
        for (SceneObject* o : {&envObject, zoneObject_, player_}) e.createComponents(*o);
        frames(1);
        // Taken while the player stands 80 units short of the zone, so this is the colour a
        // finished fade back must reach.
        bright_ = env_->skyTop;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) session_->engine().frame({}, 1.0f / 60.0f);
    }

    std::unique_ptr<GameSession> session_;
    Environment* env_ = nullptr;
    SceneObject* zoneObject_ = nullptr;
    AtmosphereZone* zone_ = nullptr;
    SceneObject* player_ = nullptr;
    Vec3 bright_;
};

}  // namespace

TEST_F(AtmosphereZoneTest, TheZoneIsItsBoxTurnedWithItsObject) {
    // Turned a quarter, the box's 40 long side runs along x.
    EXPECT_TRUE(zone_->contains({100, 50, 0}));
    // Offsets of 18, 4 and 9 fit within 20, 5 and 10; without the turn, 18 along x would be
    // outside.
    EXPECT_TRUE(zone_->contains({118, 54, 9}));
    EXPECT_FALSE(zone_->contains({100, 50, 15}));  // beyond the 20 wide side
    EXPECT_FALSE(zone_->contains({100, 56, 0}));   // above
    EXPECT_FALSE(zone_->contains({125, 50, 0}));
}

TEST_F(AtmosphereZoneTest, FadesToDarkInsideAndBackOutside) {
    frames(30);
    EXPECT_EQ(zone_->darkness(), 0.0f);
    EXPECT_EQ(env_->skyTop.x, bright_.x);

    player_->setPosition({110, 50, 5});
    frames(45);  // half of the 1.5 s fade
    EXPECT_NEAR(zone_->darkness(), 0.5f, 0.02f);
    // With the 45 frames before, this makes 1.75 s, past the whole fade, so the darkness must have
    // stopped at exactly 1.
    frames(60);
    EXPECT_EQ(zone_->darkness(), 1.0f);
    EXPECT_NEAR(env_->skyTop.x, zone_->darkSkyTop.x, 1e-5f);
    EXPECT_NEAR(env_->lightColor.y, zone_->darkLight.y, 1e-5f);
    EXPECT_NEAR(env_->ambient.z, zone_->darkAmbient.z, 1e-5f);
    EXPECT_EQ(env_->fogEnd, 1600.0f);  // fog left alone unless enabled

    player_->setPosition({0, 50, 0});
    frames(120);
    EXPECT_EQ(zone_->darkness(), 0.0f);
    EXPECT_NEAR(env_->skyTop.x, bright_.x, 1e-5f);
}

TEST_F(AtmosphereZoneTest, FadesTheFogWhenEnabled) {
    zone_->useFog = true;
    player_->setPosition({100, 50, 0});
    frames(120);
    EXPECT_NEAR(env_->fogStart, zone_->darkFogStart, 1e-3f);
    EXPECT_NEAR(env_->fogEnd, zone_->darkFogEnd, 1e-3f);
    EXPECT_NEAR(env_->fogColor.x, zone_->darkFogColor.x, 1e-5f);
}

TEST_F(AtmosphereZoneTest, AZoneWithoutAPlayerStaysBright) {
    session_->engine().destroy(*player_);
    frames(120);
    EXPECT_EQ(zone_->darkness(), 0.0f);
}
