/*
 * Runs an engine for core tests and keeps evidence of what it called. Recorder's callbacks and
 * message handlers append to the list behind trace(), and stepsOf filters that list by label.
 * TestWorld holds an engine with its registry and settings, and SoloComponent does the same around
 * a single component under test. The trace and Keeper::first outlive a world, so the TestWorld
 * constructor resets both.
 */
#pragma once
// A small engine for core tests: test components that record what the engine calls, and the
// scenes of tests/scenes.
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace updraft::test {

// Every step any Recorder ran, as "step:label".
inline std::vector<std::string>& trace() {
    static std::vector<std::string> t;
    return t;
}

class Recorder : public Component {
public:
    std::string label;
    static void describe(TypeBuilder<Recorder>& t) {
        t.field("label", &Recorder::label)
            .message("Ping", &Recorder::ping)
            .message("Take", &Recorder::take)
            .message("TakeFloat", &Recorder::takeFloat);
    }
    void onCreate() override { note("create"); }
    void onStart() override { note("start"); }
    void onFrame() override { note("frame"); }
    void onAfterFrame() override { note("after"); }
    void onPhysicsStep() override { note("physics"); }
    void ping() { note("ping"); }
    void take(int v) { note("int " + std::to_string(v)); }
    // std::to_string prints six decimals, so takeFloat(1.5f) on label "a" records "float
    // 1.500000:a".
    void takeFloat(float v) { note("float " + std::to_string(v)); }
    void note(const std::string& step) { trace().push_back(step + ":" + label); }
};

// A single-instance object: a later copy removes itself in its creation step.
class Keeper : public Component {
public:
    static inline ObjectHandle first;
    static void describe(TypeBuilder<Keeper>&) {}
    void onCreate() override {
        // The address check lets the object already held in first pass, and the return keeps a
        // later copy from replacing it or being marked persistent.
        if (first && first.get() != &object()) {
            engine().destroy(object());
            return;
        }
        first = object().handle();
        engine().markPersistent(object());
    }
};

class FieldHolder : public Component {
public:
    int count = 0;
    float speed = 0;
    bool flag = false;
    std::string label;
    Vec3 offset;
    ObjectHandle target;
    std::vector<ObjectHandle> list;
    TemplateRef prefab;
    static void describe(TypeBuilder<FieldHolder>& t) {
        t.field("count", &FieldHolder::count)
            .field("speed", &FieldHolder::speed)
            .field("flag", &FieldHolder::flag)
            .field("label", &FieldHolder::label)
            .field("offset", &FieldHolder::offset)
            .field("target", &FieldHolder::target)
            .field("list", &FieldHolder::list)
            .field("prefab", &FieldHolder::prefab);
    }
};

struct TestWorld {
    // Members are built in declaration order and the engine's constructor takes the registry and
    // settings, so both must stay above it.
    ComponentRegistry registry;
    Settings settings;
    Engine engine;

    static ComponentRegistry makeRegistry() {
        ComponentRegistry r;
        r.add<Recorder>("Recorder");
        r.add<Keeper>("Keeper");
        r.add<FieldHolder>("FieldHolder");
        return r;
    }
    TestWorld()
        : registry(makeRegistry()),
          engine(registry, settings,
                 EngineOptions{{std::string(UPDRAFT_TEST_DIR) + "/scenes"},
                               {std::string(UPDRAFT_TEST_DIR) + "/scenes/templates"},
                               1}) {
        trace().clear();
        Keeper::first = {};
        logTakeRecent();
    }
    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) engine.frame(FrameInput{}, dt);
    }
};

// An engine with one object carrying one component of type T, its creation step run.
template <class T>
struct SoloComponent {
    ComponentRegistry registry;
    Settings settings;
    Engine engine{registry, settings, {}};
    SceneObject& object = engine.createObject("solo");
    // Has to stay the last member, since add() uses the registry, the engine and the object. T is
    // registered only here, after the engine was built.
    T& component = add();

    T& add() {
        registry.add<T>("Solo");
        auto& c = static_cast<T&>(object.addComponent(*registry.find("Solo")));
        engine.createComponents(object);
        return c;
    }
    void seconds(float s) {
        // Adding a half rounds to the nearest frame: 0.01 s gives 0.6 + 0.5 = 1.1, so one frame
        // runs where plain truncation would run none.
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5f); ++i)
            engine.frame(FrameInput{}, 1.0f / 60.0f);
    }
};

// Steps of one label, in order.
inline std::vector<std::string> stepsOf(const std::string& label) {
    std::vector<std::string> out;
    // For label "a", "frame:a" matches because index 5 is the colon, and yields "frame"; "ping:ba"
    // fails because a b stands there. The size test comes first so that the subtractions cannot
    // wrap below zero.
    for (const std::string& s : trace())
        if (s.size() > label.size() &&
            s.compare(s.size() - label.size(), label.size(), label) == 0 &&
            s[s.size() - label.size() - 1] == ':')
            out.push_back(s.substr(0, s.size() - label.size() - 1));
    return out;
}

}  // namespace updraft::test
