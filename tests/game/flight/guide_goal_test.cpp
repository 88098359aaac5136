// The guide's way in to a ring: the ring itself only once the glider is lined up in front of
// it, heading through; before that a point on its line; met too late aside, a way round. In a
// level, the arrow whenever the ring is not seen.
#include "game/flight/guide_goal.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "app/game_session.h"
#include "engine/core/log.h"
#include "engine/gui/gui_system.h"
#include "engine/render/render_components.h"
#include "game/course/ring.h"

using namespace updraft;

namespace {

// A ring at the origin facing +z, the ring before it 40 behind: it is passed toward +z.
constexpr Vec3 kRing{0, 50, 0};
constexpr Vec3 kFacing{0, 0, 1};
constexpr Vec3 kBefore{0, 50, -40};

}  // namespace

TEST(RingWayIn, PointsAtTheRingOnlyWhenLinedUpAndOtherwiseAlongItsLine) {
    struct Case {
        const char* what;
        Vec3 position, forward;
        bool approach, through;
        Vec3 point;  // where to fly; for the ring itself, the ring
    } cases[] = {
        {"in front, on the line, heading through", {0, 50, -30}, {0, 0, 1}, false, false, kRing},
        {"a little aside and below, heading through", {4, 48, -20}, {0, 0, 1}, false, false, kRing},
        {"close and in the middle: the pass is sure", {1, 50, -2}, {0, 0, 1}, false, true, kRing},
        // 45 degrees across the line is not lined up.
        {"on the line, heading across it", {0, 50, -30}, {1, 0, 0.2f}, true, false, {0, 50, -15}},
        // Heading across, the way in meets the line twice the offset further on.
        {"far in front and aside, heading across",
         {10, 50, -60},
         {1, 0, 0},
         true,
         false,
         {0, 50, -40}},
        // Never nearer the ring than 8 in front: the last stretch is flown along the line.
        {"near the line, not yet in the cone", {12, 50, -18}, {0, 0, 1}, true, false, {0, 50, -8}},
        // Beside the ring or past it: round again, on the glider's side, well in front.
        {"beside the ring", {10, 50, -3}, {0, 0, 1}, true, false, {20, 50, -50}},
        {"past the ring", {-3, 50, 6}, {0, 0, 1}, true, false, {-20, 50, -50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RingWayIn way = ringWayIn(kRing, kFacing, kBefore, c.position, c.forward);
        EXPECT_EQ(way.approach, c.approach);
        EXPECT_EQ(way.through, c.through);
        EXPECT_NEAR(way.point.x, c.point.x, 1e-3f);
        EXPECT_NEAR(way.point.y, c.point.y, 1e-3f);
        EXPECT_NEAR(way.point.z, c.point.z, 1e-3f);
    }
}

TEST(RingWayIn, ARingFacingTheOtherWayIsPassedTheWayThatLeadsOn) {
    // The same ring turned round: the way in is still from the ring before.
    RingWayIn way = ringWayIn(kRing, -kFacing, kBefore, {10, 50, -60}, {1, 0, 0});
    EXPECT_TRUE(way.approach);
    EXPECT_NEAR(way.point.z, -40, 1e-3f);
    // Coming from beyond it instead, the way in lies beyond it.
    way = ringWayIn(kRing, kFacing, {0, 50, 40}, {10, 50, 60}, {-1, 0, 0});
    EXPECT_TRUE(way.approach);
    EXPECT_NEAR(way.point.z, 40, 1e-3f);
    way = ringWayIn(kRing, kFacing, {0, 50, 40}, {0, 50, 30}, {0, 0, -1});
    EXPECT_FALSE(way.approach);
}

namespace {

// The first active camera and its field of view, in degrees.
const SceneObject* levelCamera(const Engine& e, float& fieldOfView) {
    for (const auto& o : e.objects())
        if (const Camera* c = o->getComponent<Camera>(); c && o->activeInHierarchy()) {
            fieldOfView = c->fieldOfView;
            return o.get();
        }
    return nullptr;
}

// The share of a ring's rim that the player sees: in front of the camera, inside the
// 1280 x 800 screen and below the HUD's row of panels (canvas y 86).
float ringShareSeen(const Engine& e, const SceneObject& ring) {
    float fov = 0;
    const SceneObject* cam = levelCamera(e, fov);
    if (!cam) return 0;
    const MeshRenderer* look = ring.getComponent<MeshRenderer>();
    float radius = look ? look->radius : 7.5f;
    Vec3 scale = ring.lossyScale();
    radius *= std::max(scale.x, scale.y);
    const double tanHalf = std::tan(fov * 3.14159265358979 / 360.0);
    constexpr int kSamples = 72;
    int seen = 0;
    for (int i = 0; i < kSamples; ++i) {
        double a = 2 * 3.14159265358979 * i / kSamples;
        Vec3 p = ring.position() + ring.right() * static_cast<float>(radius * std::cos(a)) +
                 ring.up() * static_cast<float>(radius * std::sin(a));
        Vec3 d = p - cam->position();
        double x = dot(d, cam->right()), y = dot(d, cam->up()), z = dot(d, cam->forward());
        if (z < 0.3) continue;
        double sx = 640 + 640 * x / (z * tanHalf * 1.6);  // aspect 1280 / 800
        double sy = 400 - 400 * y / (z * tanHalf);
        if (sx >= 0 && sx <= 1280 && sy >= 86 && sy <= 800) ++seen;
    }
    return static_cast<float>(seen) / kSamples;
}

bool guideArrowDrawn(const Engine& e) {
    const GuiSystem* gui = e.service<GuiSystem>();
    if (!gui) return false;
    for (const DrawItem& d : gui->lastDrawList().items)
        if (d.name.starts_with("guide_arrow_")) return true;
    return false;
}

}  // namespace

// Fixed fault: close to ring 1 the ring sat above the screen or under the HUD with no arrow.
TEST(GuideInLevel, WheneverRingOneIsNotSeenTheArrowIsDrawn) {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("updraft-guide-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    CommandLine cl;
    cl.dataDir = dir.string();
    {
        GameSession session(cl);
        logSetQuiet(true);
        session.settings().setInt("mode", 2);
        session.settings().setInt("innerLevel", 1);
        Engine& e = session.engine();
        ASSERT_TRUE(e.loadScene("GamePlay"));
        SceneObject* controller = e.findByName("RingController");
        ASSERT_NE(controller, nullptr);
        const Ring* ring = controller->getComponent<Ring>();
        ASSERT_NE(ring, nullptr);
        int hidden = 0, frames = 0;
        // Level flight (the tilt held as at the start) from the launch through ring 1.
        for (; frames < 60 * 12 && Ring::index == 0 && !Ring::isGO; ++frames) {
            e.frame({}, 1.0f / 60.0f);
            const SceneObject* first = ring->RingObj1.at(0).get();
            ASSERT_NE(first, nullptr);
            if (ringShareSeen(e, *first) >= 0.5f) continue;
            ++hidden;
            const SceneObject* glider = e.findByTag("glider");
            EXPECT_TRUE(guideArrowDrawn(e))
                << "frame " << frames << ", "
                << (glider ? distance(glider->position(), first->position()) : -1) << " m";
        }
        EXPECT_EQ(Ring::index, 1) << "ring 1 was not passed in level flight";
        EXPECT_GT(hidden, 0);  // the check had frames to check
        logSetQuiet(false);
    }
    std::filesystem::remove_all(dir);
}
