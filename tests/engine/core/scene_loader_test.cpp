/*
 * Loads scene files through an Engine and checks both what gets built and how a load is refused.
 * The table-driven tests write a faulty file into a scratch directory, load a good scene, empty
 * the kept log, then try the faulty file and count the lines it left. That order matters: the good
 * scene is what must survive, and the kept log is not tied to one engine, so earlier lines would
 * spoil the count. Each case pairs its file text with words the log line must contain, and small
 * builders make the texts too long to write out. The read-ahead test rewrites a file between
 * reading and loading, so the object found tells which contents were built.
 */
#include "engine/core/scene_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/core_components.h"
#include "test_world.h"

using namespace updraft;
using namespace updraft::test;

// The expected values are the ones written in the "fields" scene, so a change to that scene has to
// be matched here.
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
    // The scene names its target by object name; after loading, the reference must lead to the
    // very object that findByName returns, not to a copy.
    EXPECT_EQ(f->target.get(), w.engine.findByName("other"));
    ASSERT_EQ(f->list.size(), 2u);
    // The second entry leads back to the holder, so a reference may name the object whose own
    // component holds it.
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

// One faulty scene: `what` labels the trace of a failing case, `json` becomes the whole of
// Broken.json, and `mustMention` is searched for as a plain substring of the log line.
struct BadScene {
    const char* what;
    const char* json;
    const char* mustMention;  // besides the file name
};

// Apart from the torn JSON, these texts parse, so the fault has to be found while the scene is
// read as objects, components and fields. The expected words point at the place of the fault, so a
// general "bad scene" message would not pass. An int field given 1.5 is refused, not rounded to 1.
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
    // The process id in the name keeps test processes running at the same time from overwriting
    // each other's files.
    fs::path dir = fs::temp_directory_path() / ("updraft-bad-scenes-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const BadScene& bad : kBadScenes) {
        SCOPED_TRACE(bad.what);
        // The stream is a temporary, destroyed at the end of this statement, which flushes and
        // closes the file before the engine opens it. Opening also truncates, so nothing of the
        // previous case's text is left behind.
        std::ofstream(dir / "Broken.json") << bad.json;
        ComponentRegistry registry = TestWorld::makeRegistry();
        Settings settings;
        // Two scene directories are given: the test scenes supply the good scene, the scratch
        // directory supplies the faulty one.
        Engine engine(registry, settings,
                      EngineOptions{{std::string(UPDRAFT_TEST_DIR) + "/scenes", dir.string()},
                                    {std::string(UPDRAFT_TEST_DIR) + "/scenes/templates"},
                                    1});
        // Without a scene already running, the checks below that the old one stays would have
        // nothing to look at.
        ASSERT_TRUE(engine.loadScene("lifecycle"));
        logTakeRecent();
        logSetQuiet(true);
        // The name is in lower case while the file is Broken.json: a scene is found whatever the
        // case, and the log line must give the file's name as it is on disk.
        EXPECT_FALSE(engine.loadScene("broken"));
        logSetQuiet(false);
        std::vector<std::string> log = logTakeRecent();
        // This has to stop the test on failure, since the next lines index log[0].
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find("Broken.json"), std::string::npos) << log[0];
        EXPECT_NE(log[0].find(bad.mustMention), std::string::npos) << log[0];
        EXPECT_EQ(engine.sceneName(), "lifecycle");
        EXPECT_NE(engine.findByName("first"), nullptr);
        // Runs one frame of the scene that stayed, since a refused load must leave it able to go
        // on, not just findable by name.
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

namespace {

namespace fs = std::filesystem;

// A scene file as a hostile user would write it, with the template files it uses.
struct HostileScene {
    const char* what;
    // An owned string, because several cases build their text at run time, one of them over nine
    // million bytes long.
    std::string scene;
    // May be empty: the scene then uses no template, or one from the shared test templates, such
    // as probe_ring.
    std::vector<std::pair<std::string, std::string>> templates;  // file name, contents
    const char* mustMention;
};

// Wraps a leaf in `depth` objects, each adding two levels of JSON, its braces and its children
// list. Depth 70 gives 2 + 140 + 1 = 143 JSON levels, under the limit of 256, so the object limit
// of 64 is the one reached. Depth 20000 gives 40003 levels and meets the JSON limit instead.
std::string nestedChildren(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += R"({"name": "n", "children": [)";
    s += R"({"name": "leaf"})";
    for (int i = 0; i < depth; ++i) s += "]}";
    return R"({"objects": [)" + s + "]}";
}

// Lists `copies` uses of the template "wide", so the case must also supply a wide.json. The scene
// text stays short while the objects it stands for multiply: 200 copies of a parent with 150
// children make 200 * 151 = 30200 objects, past 20000.
std::string manyCopies(int copies) {
    std::string s = R"({"objects": [)";
    for (int i = 0; i < copies; ++i) s += std::string(i ? "," : "") + R"({"template": "wide"})";
    return s + "]}";
}

// One parent with `children` plain children, so each copy counts as children + 1 objects.
std::string wideTemplate(int children) {
    std::string s = R"({"name": "wide", "children": [)";
    for (int i = 0; i < children; ++i) s += std::string(i ? "," : "") + R"({"name": "c"})";
    return s + "]}";
}

// `fields` is pasted in as raw JSON after the component's type. The comma before it is already
// there, so it must hold at least one "key": value pair and must not begin with a comma.
std::string terrain(const std::string& fields) {
    return R"({"objects": [{"name": "ground", "components": [{"type": "Terrain", )" + fields +
           "}]}]}";
}

// Each case is shaped to meet its own limit and not an earlier one. 1e400 does not fit even a
// double, so the parse fails, while 1e300 fits a double but not a float, so the JSON is good and
// the field is refused. 18446744073709551615 is 2^64 - 1, one more than a signed 64-bit number
// could hold twice over, and must not wrap to -1.
std::vector<HostileScene> hostileScenes() {
    return {
        {"a number too large for any type",
         R"({"objects": [{"name": "a", "position": [1e400, 0, 0]}]})",
         {},
         "not valid JSON"},
        {"a float field past the float range",
         R"({"objects": [{"name": "a", "components": [{"type": "FieldHolder", "speed": 1e300}]}]})",
         {},
         "field \"speed\""},
        {"a vector past the float range",
         R"({"objects": [{"name": "a", "scale": [1, -1e39, 1]}]})",
         {},
         "field \"scale\""},
        {"an int field past 64 bits",
         R"({"objects": [{"name": "a", "components": [{"type": "FieldHolder", "count": 18446744073709551615}]}]})",
         {},
         "field \"count\""},
        {"a number as a name", R"({"objects": [{"name": 5}]})", {}, "field \"name\""},
        {"a list as a child's name",
         R"({"objects": [{"name": "a", "children": [{"name": [1]}]}]})",
         {},
         "field \"name\""},
        {"a number as a template copy's name",
         R"({"objects": [{"template": "probe_ring", "name": 7}]})",
         {},
         "field \"name\""},
        {"a template whose own name is a list",
         R"({"objects": [{"template": "badname"}]})",
         {{"badname.json", R"({"name": [1, 2]})"}},
         "field \"name\""},
        {"a template that is not an object",
         R"({"objects": [{"template": "listed"}]})",
         {{"listed.json", "[1, 2, 3]"}},
         "listed.json\" does not hold one JSON object"},
        {"a template with bad JSON",
         R"({"objects": [{"template": "torn"}]})",
         {{"torn.json", R"({"name": )"}},
         "torn.json\" is not valid JSON"},
        {"a template that uses itself",
         R"({"objects": [{"template": "self"}]})",
         {{"self.json", R"({"name": "self", "children": [{"template": "self"}]})"}},
         "uses itself"},
        {"templates that use each other",
         R"({"objects": [{"template": "ping"}]})",
         {{"ping.json", R"({"name": "ping", "children": [{"template": "pong"}]})"},
          {"pong.json",
           R"({"name": "pong", "children": [{"name": "x", "children": [{"template": "Ping"}]}]})"}},
         "cycle: ping -> pong -> ping"},
        {"field values of a template copy that are not an object",
         R"({"objects": [{"template": "probe_ring", "fields": {"Recorder": 3}}]})",
         {},
         "component \"Recorder\", field \"fields\""},
        {"children nested past the object depth",
         nestedChildren(70),
         {},
         "objects nest deeper than 64"},
        {"children nested past the JSON depth", nestedChildren(20000), {}, "deeper than 256"},
        {"more objects than a scene may hold",
         manyCopies(200),
         {{"wide.json", wideTemplate(150)}},
         "more than 20000 objects"},
        {"more components than a scene may hold",
         manyCopies(1000),
         {{"wide.json",
           [] {
               // 200 components on one object, copied 1000 times, make 200000 components, past
               // 100000. The objects number just 1000, well under their own limit, so the
               // component count is what refuses the scene.
               std::string s = R"({"name": "wide", "components": [)";
               for (int i = 0; i < 200; ++i)
                   s += std::string(i ? "," : "") + R"({"type": "Recorder"})";
               return s + "]}";
           }()}},
         "more than 100000 components"},
        {"a list longer than any scene's",
         R"({"objects": [{"name": "a", "components": [{"type": "FieldHolder", "list": [)" +
             [] {
                 // One entry and then 30000 more give 30001, past the 20000 allowed. Each names
                 // the object "a" that the scene does hold, so the length is the fault and not an
                 // unknown object.
                 std::string s = "\"a\"";
                 for (int i = 0; i < 30000; ++i) s += ",\"a\"";
                 return s;
             }() +
             "]}]}]}",
         {},
         "more than 20000 entries"},
        {"a text longer than any scene's",
         R"({"objects": [{"name": ")" + std::string(5000, 'x') + "\"}]}",
         {},
         "text longer than 4096"},
        {"a file larger than any scene",
         R"({"objects": [], "pad": ")" + std::string(9u << 20, ' ') + "\"}",
         {},
         "larger than"},
        {"terrain samples past a 32-bit count",
         terrain(R"("resolution": 2000000000)"),
         {},
         "field \"resolution\""},
        {"terrain samples that would take gigabytes",
         terrain(R"("resolution": 50000)"),
         {},
         "expected values from 2 to 2049"},
        {"a terrain size past the float range",
         terrain(R"("size": [3e38, 10, 10])"),
         {},
         "field \"size\""},
        {"more terrain flats than a terrain may level",
         terrain(R"("flats": [)" +
                 [] {
                     // Builds 65 well-formed entries of three numbers, so the fault lies in how
                     // many there are and not in any one of them.
                     std::string s;
                     for (int i = 0; i < 65; ++i) s += std::string(i ? "," : "") + "[0, 0, 0]";
                     return s;
                 }() +
                 "]"),
         {},
         "field \"flats\""},
    };
}

}  // namespace

TEST(SceneLoader, HostileFilesAreRefusedWithOneLineAndThePreviousSceneStays) {
    for (const HostileScene& bad : hostileScenes()) {
        SCOPED_TRACE(bad.what);
        fs::path dir =
            fs::temp_directory_path() / ("updraft-hostile-" + std::to_string(::getpid()));
        // Cleared for every case, not just overwritten: wide.json is used by two cases with
        // different contents, and a template left from an earlier case could otherwise still be
        // found.
        fs::remove_all(dir);
        fs::create_directories(dir / "templates");
        std::ofstream(dir / "Hostile.json") << bad.scene;
        for (const auto& [file, contents] : bad.templates)
            std::ofstream(dir / "templates" / file) << contents;
        ComponentRegistry registry = TestWorld::makeRegistry();
        registerCoreComponents(registry);
        Settings settings;
        // The case's own templates directory is listed beside the shared one, so a scene can use
        // the files written above as well as probe_ring.
        Engine engine(registry, settings,
                      EngineOptions{{std::string(UPDRAFT_TEST_DIR) + "/scenes", dir.string()},
                                    {(dir / "templates").string(),
                                     std::string(UPDRAFT_TEST_DIR) + "/scenes/templates"},
                                    1});
        ASSERT_TRUE(engine.loadScene("lifecycle"));
        logTakeRecent();
        logSetQuiet(true);
        EXPECT_FALSE(engine.loadScene("hostile"));
        logSetQuiet(false);
        std::vector<std::string> log = logTakeRecent();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find("Hostile.json"), std::string::npos) << log[0].substr(0, 300);
        EXPECT_NE(log[0].find(bad.mustMention), std::string::npos) << log[0].substr(0, 300);
        // Bounds the line even when the input is huge: the 5000-character name, for one, cannot be
        // quoted whole.
        EXPECT_LT(log[0].size(), 1000u);
        EXPECT_EQ(engine.sceneName(), "lifecycle");
        EXPECT_NE(engine.findByName("first"), nullptr);
        engine.frame(FrameInput{}, 1.0f / 60.0f);
        fs::remove_all(dir);
    }
}

// A template copy made while the game runs meets the same rule as one in a scene file.
TEST(SceneLoader, ATemplateThatUsesItselfIsNotCopiedWhileTheGameRuns) {
    fs::path dir = fs::temp_directory_path() / ("updraft-self-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "self.json") << R"({"name": "self", "children": [{"template": "self"}]})";
    ComponentRegistry registry = TestWorld::makeRegistry();
    Settings settings;
    Engine engine(registry, settings, EngineOptions{{}, {dir.string()}, 1});
    std::string why;
    // Finding the template succeeds although it uses itself; the cycle is reported by instantiate,
    // when a copy is asked for.
    TemplateRef self = engine.findTemplate("self", why);
    ASSERT_TRUE(self) << why;
    logTakeRecent();
    logSetQuiet(true);
    EXPECT_EQ(engine.instantiate(self, {}, {}), nullptr);
    logSetQuiet(false);
    std::vector<std::string> log = logTakeRecent();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("uses itself"), std::string::npos) << log[0];
    // No part of the copy may stay behind: the outer "self" object must not remain once its child
    // turns out to be the same template.
    EXPECT_TRUE(engine.objects().empty());
    fs::remove_all(dir);
}

// A scene file read ahead is what the next load of that scene builds, once; a load of another
// scene, or a file that could not be read ahead, goes to the file as ever.
TEST(SceneLoader, AFileReadAheadIsBuiltByTheNextLoadOfThatSceneOnce) {
    fs::path dir = fs::temp_directory_path() / ("updraft-ahead-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Writes a scene of one object named `object`. A second call with the same file replaces the
    // contents, which is how the test tells an early read from a late one.
    auto write = [&](const char* file, const char* object) {
        std::ofstream(dir / file) << R"({"objects": [{"name": ")" << object << R"("}]})";
    };
    write("Ahead.json", "read first");
    write("Other.json", "other");
    ComponentRegistry registry = TestWorld::makeRegistry();
    Settings settings;
    Engine engine(registry, settings, EngineOptions{{dir.string()}, {}, 1});

    engine.readSceneAhead("AHEAD");  // any case, as loads
    // The file changes after the read ahead, so finding "read first" below proves that the load
    // used the contents taken earlier.
    write("Ahead.json", "written later");
    ASSERT_TRUE(engine.loadScene("Ahead"));
    EXPECT_NE(engine.findByName("read first"), nullptr);
    // The second load must go back to the file: what was read ahead was used up by the first.
    ASSERT_TRUE(engine.loadScene("Ahead"));
    EXPECT_NE(engine.findByName("written later"), nullptr);

    // Leaves a read-ahead of one scene pending while another is loaded; the load must build the
    // scene it was asked for, not the one waiting.
    engine.readSceneAhead("Ahead");
    ASSERT_TRUE(engine.loadScene("Other"));
    EXPECT_NE(engine.findByName("other"), nullptr);

    std::ofstream(dir / "Torn.json") << R"({"objects": )";
    engine.readSceneAhead("Torn");
    // Emptied after the read ahead, so the single line counted below comes from the load itself.
    logTakeRecent();
    logSetQuiet(true);
    EXPECT_FALSE(engine.loadScene("Torn"));
    logSetQuiet(false);
    std::vector<std::string> log = logTakeRecent();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("not valid JSON"), std::string::npos) << log[0];
    EXPECT_EQ(engine.sceneName(), "Other");
    fs::remove_all(dir);
}
