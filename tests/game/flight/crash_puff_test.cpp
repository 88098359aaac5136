// A break in the City: the wreck's pieces fly apart to the sides, the glider's own wing and
// frame are no longer drawn, and the dust puff swells, thins and is gone within its time.
#include "game/flight/crash_puff.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "app/game_session.h"
#include "engine/core/log.h"
#include "engine/render/render_components.h"
#include "game/flight/flight_script.h"

using namespace updraft;
namespace fs = std::filesystem;

namespace {

// Flies one break from start to end in the City scene and watches it through the scene's objects.
// The test loads the level, forces the break by setting a field of the flight script, then finds
// the wreck pieces and the puff by name and measures them after half a second and again after a
// second and a half. The lookup skips objects being destroyed and gives null when no name matches,
// so callers must check the result.
SceneObject* named(Engine& e, std::string_view name) {
    for (const auto& o : e.objects())
        if (!o->isDestroying() && o->name() == name) return o.get();
    return nullptr;
}

// Searches the object and everything below it, and looks only at the renderers' enabled flags. An
// inactive object with an enabled renderer still counts as drawn, so hiding a part by deactivating
// it would not pass here.
bool anyMeshDrawn(const SceneObject& o) {
    if (auto* r = o.getComponent<MeshRenderer>(); r && r->enabled) return true;
    for (const SceneObject* c : o.children())
        if (anyMeshDrawn(*c)) return true;
    return false;
}

TEST(CrashPuff, TheWreckFliesApartInAPuffThatFades) {
    fs::path data = fs::temp_directory_path() / ("updraft-puff-" + std::to_string(::getpid()));
    fs::remove_all(data);
    CommandLine cl;
    cl.dataDir = data.string();
    logSetQuiet(true);
    {
        GameSession session(cl);
        Engine& e = session.engine();
        session.settings().setInt("mode", 1);
        session.settings().setInt("level", 1);
        ASSERT_TRUE(e.loadScene("City"));
        e.frame({}, 1.0f / 60);
        SceneObject* glider = e.findByTag("glider");
        ASSERT_NE(glider, nullptr);
        SceneObject* wing = glider->child(0);
        EXPECT_TRUE(anyMeshDrawn(*wing));
        // Past the breaking pressure: the next frame breaks the glider.
        glider->getComponent<FlightScript>()->upDur = 0.3f;
        e.frame({}, 1.0f / 60);
        SceneObject* left = named(e, "wreck left sail");
        SceneObject* right = named(e, "wreck right sail");
        SceneObject* puff = named(e, "dust puff");
        ASSERT_TRUE(left && right && puff);
        float apart = distance(left->position(), right->position());
        for (int i = 0; i < 30; ++i) e.frame({}, 1.0f / 60);
        EXPECT_FALSE(anyMeshDrawn(*wing));
        EXPECT_FALSE(anyMeshDrawn(*glider->child(1)));
        EXPECT_GT(distance(left->position(), right->position()), apart + 2);
        EXPECT_TRUE(puff->activeSelf());
        EXPECT_GT(puff->localScale().x, 1.5f);
        const MeshRenderer* dust = puff->child(0)->getComponent<MeshRenderer>();
        EXPECT_LT(dust->opacity, 0.7f);
        for (int i = 0; i < 60; ++i) e.frame({}, 1.0f / 60);
        // Reads a pointer taken ninety frames earlier, so the test relies on the puff being
        // switched off, not destroyed.
        EXPECT_FALSE(puff->activeSelf());
    }
    logSetQuiet(false);
    fs::remove_all(data);
}

}  // namespace
