/*
 * Drives the engine frame by frame with small recording components and checks what ran, in which
 * order and at what time. Recorders, OrderSystem and Tasker append labelled lines to one shared
 * trace, so a test that compares the whole trace clears it just before the part it measures;
 * Timers counts its calls instead. Handles stand in for pointers wherever an object may be gone by
 * the time it is checked.
 */
#include "engine/core/engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "test_world.h"

using namespace updraft;
using namespace updraft::test;

namespace {

// rfind with position 0 can match only at the start, so this is a prefix test. With no match the
// result is the trace's size, which compares as later than every entry.
size_t firstIndex(const std::string& prefix) {
    auto& t = trace();
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i].rfind(prefix, 0) == 0) return i;
    return t.size();
}

size_t lastIndex(const std::string& prefix) {
    auto& t = trace();
    // The test lowers i after comparing it, so the loop visits size - 1 down to 0 and the unsigned
    // index never wraps inside the body.
    for (size_t i = t.size(); i-- > 0;)
        if (t[i].rfind(prefix, 0) == 0) return i;
    return t.size();
}

// Records the frame loop's fixed points around the components' steps.
class OrderSystem : public EngineSystem {
public:
    void coveredFrame(Engine&) override { trace().push_back("covered:"); }
    void physicsStep(Engine&, float) override { trace().push_back("integrate:"); }
    void guiPasses(Engine&) override { trace().push_back("gui:"); }
};

// Offers one named call and one task, so that a test can make both fall due in the same frame and
// see which runs first.
class Tasker : public Component {
public:
    static void describe(TypeBuilder<Tasker>& t) { t.message("Tick", &Tasker::tick); }
    void tick() { trace().push_back("call:"); }
    Task steps() {
        trace().push_back("task begins:");
        co_await wait(0.1f);
        trace().push_back("task step:");
    }
};

}  // namespace

TEST(SceneLifecycle, EveryCreationStepBeforeAnySceneStartStep) {
    TestWorld w;
    ASSERT_TRUE(w.engine.loadScene("lifecycle"));
    w.frames(1);
    // A trace with no "start:" line would pass this too, as firstIndex then returns the size; the
    // exact list for "first" below shows that the steps did run.
    EXPECT_LT(lastIndex("create:"), firstIndex("start:"));
    EXPECT_EQ(stepsOf("first"), (std::vector<std::string>{"create", "start", "frame", "after"}));
    // An inactive object's components wait until it is shown.
    EXPECT_TRUE(stepsOf("hidden").empty());
    // Fetched by index because findByName skips inactive objects.
    w.engine.objects()[2]->setActive(true);
    w.frames(1);
    // Two frames of 1/60 s: the second one is due a physics step.
    EXPECT_EQ(stepsOf("hidden"),
              (std::vector<std::string>{"create", "start", "physics", "frame", "after"}));
}

TEST(FrameLoop, StepsRunInTheDocumentedOrder) {
    ComponentRegistry registry = TestWorld::makeRegistry();
    registry.add<Tasker>("Tasker");
    Settings settings;
    Engine engine(registry, settings, {});
    OrderSystem order;
    engine.addSystem(order);
    SceneObject& o = engine.createObject("o");
    Component& r = o.addComponent(*registry.find("Recorder"));
    static_cast<Recorder&>(r).label = "r";
    auto& tasker = static_cast<Tasker&>(o.addComponent(*registry.find("Tasker")));
    engine.createComponents(o);
    engine.frame(FrameInput{}, 0.0f);  // scene-start steps
    // Started before the trace is cleared, so "task begins:" is not among the expected lines; only
    // the part after the wait is.
    tasker.startTask(tasker.steps());
    tasker.invoke("Tick", 0.1f);
    trace().clear();
    // 0.1 s in one frame: five physics steps, then the frame's steps, the due task and call.
    engine.frame(FrameInput{}, 0.1f, [] { trace().push_back("render:"); });
    std::vector<std::string> expected;
    // Within each physics step the components go first and the system integrates after them, five
    // times over, rather than all components' steps followed by all integrations.
    for (int i = 0; i < 5; ++i) {
        expected.push_back("physics:r");
        expected.push_back("integrate:");
    }
    // The task and the call are both due after 0.1 s; the task resumes first, and both run between
    // the frame step and the after step.
    for (const char* s : {"frame:r", "task step:", "call:", "after:r", "gui:", "render:"})
        expected.push_back(s);
    EXPECT_EQ(trace(), expected);
}

TEST(FrameLoop, ACoveredFrameStepsNothingAndTheNextComesBackToTheForeground) {
    ComponentRegistry registry = TestWorld::makeRegistry();
    registry.add<Tasker>("Tasker");
    Settings settings;
    Engine engine(registry, settings, {});
    OrderSystem order;
    engine.addSystem(order);
    SceneObject& o = engine.createObject("o");
    static_cast<Recorder&>(o.addComponent(*registry.find("Recorder"))).label = "r";
    auto& tasker = static_cast<Tasker&>(o.addComponent(*registry.find("Tasker")));
    engine.createComponents(o);
    engine.frame(FrameInput{}, 0.0f);
    tasker.startTask(tasker.steps());
    // Both this call and the task's 0.1 s wait would fall due early in the three covered seconds
    // if game time moved at all.
    tasker.invoke("Tick", 0.05f);
    const double time = engine.time(), realtime = engine.realtime();
    const uint64_t frames = engine.frameCount();
    trace().clear();
    FrameInput covered;
    covered.covered = true;
    for (int i = 0; i < 30; ++i) engine.frame(covered, 0.1f, [] { trace().push_back("render:"); });
    // Three seconds under the cover: no step, no time; only what goes on without the game.
    EXPECT_EQ(trace().size(), 60u);
    EXPECT_EQ(std::count(trace().begin(), trace().end(), "covered:"), 30);
    EXPECT_EQ(std::count(trace().begin(), trace().end(), "render:"), 30);
    // Exact equality is meant, on doubles too: a covered frame must add nothing, not merely very
    // little.
    EXPECT_EQ(engine.time(), time);
    EXPECT_EQ(engine.realtime(), realtime);
    EXPECT_EQ(engine.frameCount(), frames);
    EXPECT_TRUE(engine.covered());
    trace().clear();
    // The covered seconds are not caught up: this frame gets the five physics steps of its own 0.1
    // s. It also reports focusLost, as a return from the background would.
    engine.frame(FrameInput{}, 0.1f);
    EXPECT_FALSE(engine.covered());
    EXPECT_TRUE(engine.input().focusLost);
    EXPECT_EQ(stepsOf("r"), (std::vector<std::string>{"physics", "physics", "physics", "physics",
                                                      "physics", "frame", "after"}));
    // The wait began before the cover and ends only now, on the first 0.1 s of game time since.
    EXPECT_NE(std::find(trace().begin(), trace().end(), "task step:"), trace().end());
    engine.frame(FrameInput{}, 0.1f);
    // The flag lasts for one frame only, so a component reacts to the return once.
    EXPECT_FALSE(engine.input().focusLost);
}

TEST(FrameLoop, TheLongestFrameInWallTimeIsKeptUntilTaken) {
    TestWorld w;
    w.frames(3);
    // The engine is told 1/60 s while the render callback really takes 25 ms, so the result must
    // come from the wall clock and not from the given frame time.
    w.engine.frame(FrameInput{}, 1.0f / 60.0f,
                   [] { std::this_thread::sleep_for(std::chrono::milliseconds(25)); });
    w.frames(3);
    // Three short frames have followed, so the longest is kept and not the latest. Only a lower
    // bound is checked, as a sleep may overrun.
    EXPECT_GE(w.engine.takeLongestFrameSeconds(), 0.025);
    // Taking the value resets it, so a second take with no frame between gives exactly zero.
    EXPECT_EQ(w.engine.takeLongestFrameSeconds(), 0.0);
}

TEST(TimedTask, RunsToItsFirstWaitAtOnce) {
    SoloComponent<Tasker> solo;
    trace().clear();
    solo.component.startTask(solo.component.steps());
    // startTask runs the body up to its first co_await before it returns; no frame has run here.
    EXPECT_EQ(trace(), std::vector<std::string>{"task begins:"});
}

namespace {

// Two endless loops, one on game time and one on real time, beside a delayed and a repeated call.
// Each has its own counter, so a test can tell which clock moved.
class Timers : public Component {
public:
    int gameSteps = 0, realSteps = 0, delayed = 0, repeated = 0;
    static void describe(TypeBuilder<Timers>& t) {
        t.message("Once", &Timers::once).message("Again", &Timers::again);
    }
    void once() { ++delayed; }
    void again() { ++repeated; }
    Task gameLoop() {
        for (;;) {
            co_await wait(0.5f);
            ++gameSteps;
        }
    }
    Task realLoop() {
        for (;;) {
            co_await waitRealtime(0.5f);
            ++realSteps;
        }
    }
};

}  // namespace

TEST(TimedTask, GameTimeFreezesAtTimeScaleZeroRealTimeGoesOn) {
    SoloComponent<Timers> solo;
    Engine& engine = solo.engine;
    Timers& t = solo.component;
    t.startTask(t.gameLoop());
    t.startTask(t.realLoop());
    t.invoke("Once", 1.0f);
    t.invokeRepeating("Again", 0.0f, 0.3f);
    auto run = [&](float seconds) { solo.seconds(seconds); };
    // Both clocks reach 0.6 s: each loop has finished one 0.5 s wait, and the 1 s call is still
    // pending.
    run(0.6f);
    EXPECT_EQ(t.gameSteps, 1);
    EXPECT_EQ(t.realSteps, 1);
    EXPECT_EQ(t.repeated, 3);  // at 0, 0.3 and 0.6
    engine.setTimeScale(0);
    run(2.0f);
    EXPECT_EQ(t.gameSteps, 1);
    EXPECT_EQ(t.delayed, 0);
    EXPECT_EQ(t.repeated, 3);
    // Real time now stands at 2.6 s, so its waits ended at 0.5, 1.0, 1.5, 2.0 and 2.5.
    EXPECT_EQ(t.realSteps, 5);
    EXPECT_NEAR(engine.time(), 0.6, 1e-6);
    engine.setTimeScale(1);
    // Game time resumes at 0.6 s and reaches 1.1: the loop's second wait and the delayed call both
    // fall due at 1.0, and the repeat after 0.9 would come at 1.2.
    run(0.5f);
    EXPECT_EQ(t.gameSteps, 2);
    EXPECT_EQ(t.delayed, 1);
    EXPECT_EQ(t.repeated, 4);  // 0.9
}

// Fixed fault: the backends limited the whole frame to 0.1 s, so real-time timers (the ad
// waits, the house ad's countdown) lost the rest of every slow frame.
TEST(FrameLoop, ALongFrameCountsWhollyInRealTimeAndLimitedInGameTime) {
    SoloComponent<Timers> solo;
    Engine& engine = solo.engine;
    Timers& t = solo.component;
    t.startTask(t.gameLoop());
    t.startTask(t.realLoop());
    struct Case {
        float timeScale;
        float deltaTime;
    };
    // The second case fixes the order of limit and scale: the frame is cut to kLongestFrame first
    // and then halved.
    for (Case c : {Case{1.0f, kLongestFrame}, Case{0.5f, kLongestFrame * 0.5f}}) {
        SCOPED_TRACE(c.timeScale);
        engine.setTimeScale(c.timeScale);
        const double time = engine.time(), realtime = engine.realtime();
        const int realSteps = t.realSteps;
        engine.frame(FrameInput{}, 1.0f);
        EXPECT_EQ(engine.unscaledDeltaTime(), 1.0f);
        EXPECT_FLOAT_EQ(engine.deltaTime(), c.deltaTime);
        EXPECT_DOUBLE_EQ(engine.realtime(), realtime + 1.0);
        EXPECT_NEAR(engine.time(), time + c.deltaTime, 1e-6);
        // One step, though 1 s holds two waits of 0.5 s: the loop starts its next wait only when
        // it resumes, so a long frame does not make up for missed rounds.
        EXPECT_EQ(t.realSteps, realSteps + 1);  // its 0.5 s wait is over
        EXPECT_EQ(t.gameSteps, 0);              // game time moved by the limit only
    }
}

TEST(TimedTask, EndsWithItsComponent) {
    SoloComponent<Timers> solo;
    solo.component.startTask(solo.component.gameLoop());
    solo.component.invokeRepeating("Again", 0.0f, 0.1f);
    // The task is still waiting and the repeat still pending when their owner goes; the two
    // seconds after it are long enough for both to have fallen due many times.
    solo.engine.destroy(solo.object);
    solo.seconds(2);  // no use after free
    EXPECT_TRUE(solo.engine.objects().empty());
}

TEST(SceneLoad, RequestedMidFrameHappensAfterTheFrame) {
    TestWorld w;
    ASSERT_TRUE(w.engine.loadScene("lifecycle"));
    w.frames(1);
    std::string seenInRender;
    w.engine.requestSceneLoad("SECOND");  // any case
    // The callback reads the scene name while the frame is still under way, which shows that the
    // old scene lasts through rendering.
    w.engine.frame(FrameInput{}, 1.0f / 60.0f, [&] { seenInRender = w.engine.sceneName(); });
    EXPECT_EQ(seenInRender, "lifecycle");
    // The name reported is spelled as the scene's own, not as it was requested.
    EXPECT_EQ(w.engine.sceneName(), "Second");
    EXPECT_NE(w.engine.findByName("third"), nullptr);
    EXPECT_EQ(w.engine.findByName("first"), nullptr);
}

TEST(SceneLoad, ARequestWaitsWhileTheGateSaysItsFilesAreNotInYet) {
    TestWorld w;
    ASSERT_TRUE(w.engine.loadScene("lifecycle"));
    w.frames(1);
    bool filesIn = false;
    std::vector<std::string> asked;
    // The gate records each question and answers with filesIn, so the test can hold the load back
    // and count how often the engine asks.
    w.engine.setSceneGate([&](std::string_view name) {
        asked.emplace_back(name);
        return filesIn;
    });
    w.engine.requestSceneLoad("Second");
    w.frames(3);
    EXPECT_EQ(w.engine.sceneName(), "lifecycle");
    EXPECT_NE(w.engine.findByName("first"), nullptr);
    // One question per frame while the request waits; until the answer is yes the old scene stays
    // whole.
    EXPECT_EQ(asked, std::vector<std::string>(3, "Second"));
    filesIn = true;
    w.frames(1);
    EXPECT_EQ(w.engine.sceneName(), "Second");
    EXPECT_NE(w.engine.findByName("third"), nullptr);
    w.frames(2);
    // The three refusals and the one consent make four; the two frames after the load add none.
    EXPECT_EQ(asked.size(), 4u);  // no request, no question
}

TEST(SceneLoad, PersistentObjectSurvivesAndItsLaterCopyRemovesItself) {
    TestWorld w;
    ASSERT_TRUE(w.engine.loadScene("lifecycle"));
    w.frames(2);
    ObjectHandle keeper = Keeper::first;
    ASSERT_TRUE(keeper);
    ASSERT_TRUE(w.engine.loadScene("Second"));
    w.frames(2);
    // The same handle as before the load, so the object itself was carried over and not rebuilt
    // under its old name.
    EXPECT_EQ(Keeper::first, keeper);
    EXPECT_TRUE(keeper);
    // The copy's own Recorder never ran a single step.
    EXPECT_TRUE(stepsOf("keeper copy").empty());
    // Counts over all objects, since a lookup by name would stop at one and could not show a
    // duplicate.
    size_t keepers = std::count_if(w.engine.objects().begin(), w.engine.objects().end(),
                                   [](const auto& o) { return o->name() == "keeper"; });
    EXPECT_EQ(keepers, 1u);
}

TEST(SceneObjects, FindByNameAndTagSeeActiveObjectsOnly) {
    TestWorld w;
    ASSERT_TRUE(w.engine.loadScene("lifecycle"));
    EXPECT_NE(w.engine.findByTag("probe"), nullptr);
    EXPECT_EQ(w.engine.findByName("hidden"), nullptr);
    SceneObject* second = w.engine.findByName("second");
    ASSERT_NE(second, nullptr);
    second->setActive(false);
    EXPECT_EQ(w.engine.findByName("second"), nullptr);
}

TEST(SceneObjects, DestroyTakesEffectAtTheEndOfTheFrame) {
    TestWorld w;
    ASSERT_TRUE(w.engine.loadScene("lifecycle"));
    w.frames(1);
    SceneObject* second = w.engine.findByName("second");
    // Taken as handles because the objects are freed when the frame ends; a handle then turns
    // false where a pointer would dangle.
    ObjectHandle h = second->handle(), child = second->child(0)->handle();
    w.engine.destroy(*second);
    EXPECT_TRUE(h);  // still there until the frame ends
    // Lookups skip the object as soon as it is marked, although its handle still holds.
    EXPECT_EQ(w.engine.findByName("second"), nullptr);
    trace().clear();
    w.frames(1);
    EXPECT_FALSE(h);
    // The child was never destroyed by name; it goes with its parent.
    EXPECT_FALSE(child);
    // Once marked, the object gets no further step, not even in the frame that removes it.
    EXPECT_TRUE(stepsOf("second").empty());
}

TEST(SceneObjects, TemplateCopyBelongsToTheSceneThatMadeIt) {
    TestWorld w;
    ASSERT_TRUE(w.engine.loadScene("lifecycle"));
    std::string why;
    TemplateRef ring = w.engine.findTemplate("probe_ring", why);
    ASSERT_TRUE(ring) << why;
    SceneObject* copy = w.engine.instantiate(ring, {10, 20, 30}, fromEuler({0, 90, 0}));
    ASSERT_NE(copy, nullptr);
    // No frame has run since the copy was made, so creation is part of instantiate, while the
    // start step is still to come.
    EXPECT_EQ(stepsOf("ring"), std::vector<std::string>{"create"});  // created at once
    Vec3 p = copy->child(0)->position();  // (0, 0, 1) turned 90 degrees toward +x
    EXPECT_NEAR(p.x, 11, 1e-5);
    EXPECT_NEAR(p.z, 30, 1e-5);
    ObjectHandle h = copy->handle();
    ASSERT_TRUE(w.engine.loadScene("Second"));
    // The copy is dropped with the scene that was loaded when it was made, unlike the persistent
    // object above.
    EXPECT_FALSE(h);
}

TEST(SceneObjects, SetParentKeepsTheWorldPose) {
    TestWorld w;
    SceneObject& parent = w.engine.createObject("parent");
    SceneObject& child = w.engine.createObject("child");
    parent.setPosition({10, 0, 0});
    parent.setEuler({0, 90, 0});
    child.setParent(&parent);
    EXPECT_NEAR(child.euler().y, 0, 1e-3);  // world heading kept, so locally -90
    // The local heading is 0 - 90 = -90 degrees, which toEuler gives as 270.
    EXPECT_NEAR(toEuler(child.localRotation()).y, 270, 1e-3);
    child.setPosition({10, 0, 5});
    EXPECT_NEAR(child.localPosition().x, -5, 1e-5);  // 5 ahead in world is -x locally
    parent.setEuler({0, 180, 0});                    // the child swings round with it
    // The local offset (-5, 0, 0) turned by 180 degrees becomes (5, 0, 0), added to the parent's x
    // of 10.
    EXPECT_NEAR(child.position().x, 15, 1e-4);
    child.setParent(nullptr);
    EXPECT_NEAR(child.position().x, 15, 1e-4);
    // World heading before the release: 270 local plus the parent's 180 is 450, which is 90.
    EXPECT_NEAR(child.euler().y, 90, 1e-3);
}

TEST(NamedMessage, ReachesEveryHandlerOfThatNameAndIgnoresTheRest) {
    TestWorld w;
    ASSERT_TRUE(w.engine.loadScene("lifecycle"));
    SceneObject* first = w.engine.findByName("first");
    trace().clear();
    w.engine.send(*first, "Ping");
    w.engine.send(*first, "Take", 5);
    w.engine.send(*first, "TakeFloat", 2.5f);
    w.engine.send(*first, "Take", std::string("wrong type"));  // ignored
    w.engine.send(*first, "Nobody");                           // ignored
    // Comparing the whole trace shows both that the three matching messages arrived in order and
    // that the two ignored ones left nothing behind.
    EXPECT_EQ(trace(),
              (std::vector<std::string>{"ping:first", "int 5:first", "float 2.500000:first"}));
}
