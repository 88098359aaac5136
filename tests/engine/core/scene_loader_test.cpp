#include "engine/core/scene_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "test_world.h"

using namespace updraft;
using namespace updraft::test;

TEST(SceneLoader, SetsEveryKindOfField) {
    TestWorld w;
    ASSERT_TRUE(w.engine.loadScene("fields"));
    SceneObject* holder = w.engine.findByName("holder");
    ASSERT_NE(holder, nullptr);
    auto* f = holder->getComponent<FieldHolder>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->count, 7);
    EXPECT_FLOAT_EQ(f->speed, 2.5f);
    EXPECT_TRUE(f->flag);
    EXPECT_EQ(f->label, "hi");
    EXPECT_EQ(f->offset, (Vec3{1, 2, 3}));
    EXPECT_EQ(f->target.get(), w.engine.findByName("other"));
    ASSERT_EQ(f->list.size(), 2u);
    EXPECT_EQ(f->list[1].get(), holder);
    EXPECT_TRUE(f->prefab);
    EXPECT_NEAR(holder->euler().y, 90, 1e-3);
    // A template copy in the scene with its own values.
    SceneObject* placed = w.engine.findByName("placed ring");
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->getComponent<Recorder>()->label, "placed");
    EXPECT_EQ(placed->tag(), "ring");
    EXPECT_EQ(placed->position(), (Vec3{5, 0, 0}));
}

namespace {

struct BadScene {
    const char* what;
    const char* json;
    const char* mustMention;  // besides the file name
};

const BadScene kBadScenes[] = {
    {"bad JSON", R"({"objects": [ {"name": "a", )", "not valid JSON"},
    {"no object list", R"({"things": []})", "\"objects\""},
    {"unknown component type", R"({"objects": [{"name": "a", "components": [{"type": "Nope"}]}]})",
     "object \"a\", component \"Nope\""},
    {"unknown field",
     R"({"objects": [{"name": "a", "components": [{"type": "FieldHolder", "cnt": 1}]}]})",
     "field \"cnt\""},
    {"wrong value type",
     R"({"objects": [{"name": "a", "components": [{"type": "FieldHolder", "count": "seven"}]}]})",
     "field \"count\""},
    {"float for an int",
     R"({"objects": [{"name": "a", "components": [{"type": "FieldHolder", "count": 1.5}]}]})",
     "field \"count\""},
    {"unknown template", R"({"objects": [{"template": "nowhere", "name": "a"}]})", "nowhere"},
    {"unknown template field",
     R"({"objects": [{"name": "a", "components": [{"type": "FieldHolder", "prefab": "nowhere"}]}]})",
     "field \"prefab\""},
    {"unknown object",
     R"({"objects": [{"name": "a", "components": [{"type": "FieldHolder", "target": "ghost"}]}]})",
     "ghost"},
    {"unknown key", R"({"objects": [{"name": "a", "colour": 3}]})", "field \"colour\""},
    {"bad position", R"({"objects": [{"name": "a", "position": [1, 2]}]})", "field \"position\""},
};

}  // namespace

TEST(SceneLoader, AFaultyFileDoesNotLoadAndThePreviousSceneStays) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("updraft-bad-scenes-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const BadScene& bad : kBadScenes) {
        SCOPED_TRACE(bad.what);
        std::ofstream(dir / "Broken.json") << bad.json;
        ComponentRegistry registry = TestWorld::makeRegistry();
        Settings settings;
        Engine engine(registry, settings,
                      EngineOptions{{std::string(UPDRAFT_TEST_DIR) + "/scenes", dir.string()},
                                    {std::string(UPDRAFT_TEST_DIR) + "/scenes/templates"},
                                    1});
        ASSERT_TRUE(engine.loadScene("lifecycle"));
        logTakeRecent();
        logSetQuiet(true);
        EXPECT_FALSE(engine.loadScene("broken"));
        logSetQuiet(false);
        std::vector<std::string> log = logTakeRecent();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find("Broken.json"), std::string::npos) << log[0];
        EXPECT_NE(log[0].find(bad.mustMention), std::string::npos) << log[0];
        EXPECT_EQ(engine.sceneName(), "lifecycle");
        EXPECT_NE(engine.findByName("first"), nullptr);
        engine.frame(FrameInput{}, 1.0f / 60.0f);
    }
    fs::remove_all(dir);
}

TEST(SceneLoader, MissingSceneIsRefusedWithOneLine) {
    TestWorld w;
    logSetQuiet(true);
    EXPECT_FALSE(w.engine.loadScene("no-such-scene"));
    logSetQuiet(false);
    EXPECT_EQ(logTakeRecent().size(), 1u);
}
