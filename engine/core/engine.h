#pragma once
// The engine: the objects of the current scene and the persistent ones, time, timed tasks,
// delayed calls, named messages, stored settings and the frame loop (engine.cpp; scenes and
// objects in engine_scenes.cpp; timed tasks, calls and messages in engine_tasks.cpp).
//
// One frame (`frame`), in this order:
//   1. take the frame's input (the systems' takeInput may keep events as their own); the systems' frameStart (downloads move on); scene-start steps
//      of components created since the last frame
//   2. physics steps due (fixed 1/50 s of scaled time from an accumulator): every component's
//      onPhysicsStep, then each system's physicsStep (integration, contact and trigger callbacks)
//   3. onFrame of every active component
//   4. due timed-task steps, then due delayed and repeating calls
//   5. onAfterFrame of every active component
//   6. GUI passes (the systems' guiPasses)
//   7. render (the backend's callback)
//   8. deferred destroys, settings save when due, then a requested scene load (once the scene
//      gate, where one is set, lets it)
// Time scale 0 stops physics, scaled time, delayed calls and game-time waits; frames, GUI
// passes and real-time waits go on.
//
// A covered frame (FrameInput::covered: a full-screen ad is up) steps nothing of the game, as a
// phone gives no frames to an app whose screen is covered: no time passes, scaled or real, and
// no component step, task, call or GUI pass runs; only the systems' coveredFrame (downloads move
// on) and the render callback (the backend draws the ad over the last picture). The first frame
// after a cover reports focusLost, as a phone tells an app that comes back to the foreground.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine_system.h"
#include "engine/core/frame_input.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/settings.h"

namespace updraft {

inline constexpr float kPhysicsStep = 1.0f / 50.0f;  // seconds of scaled time
inline constexpr int kMaxPhysicsStepsPerFrame = 10;  // a long frame drops the rest
// The most real time one frame's scaled step counts, seconds: a stall (a dragged window, a
// stopped process, a slow phone's frame) must not fire a burst of physics and game time.
inline constexpr float kLongestFrame = 0.1f;

struct EngineOptions {
    std::vector<std::string> sceneDirs;     // searched in order for NAME.json
    std::vector<std::string> templateDirs;  // searched in order for NAME.json
    uint64_t seed = 1;
};

class Engine {
public:
    Engine(const ComponentRegistry& registry, Settings& settings, EngineOptions options);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // --- Scenes ---
    // Loads a scene now; called during a frame it waits for the end of the frame. On a bad
    // scene file: one log line, false, and the previous scene stays.
    bool loadScene(std::string_view name);
    // Loads a scene at the end of the current frame; names match without regard to case.
    void requestSceneLoad(std::string_view name);
    // A requested load may have to wait for its files (the browser fetches the levels' data
    // after the menu has started): while `gate` answers false for the requested name, the
    // request stays (a later one replaces it) and the gate is asked again after each frame.
    // No gate (the default): requested loads happen at the end of the frame.
    void setSceneGate(std::function<bool(std::string_view name)> gate) { sceneGate_ = std::move(gate); }
    const std::string& sceneName() const { return sceneName_; }
    // The path of the scene file for `name`, or empty.
    std::string findSceneFile(std::string_view name) const;
    // Reads the scene file for `name` now, so that the next loadScene(name) only builds it (a
    // browser's start-up gives each its own turn). loadScene reports a file that cannot be read.
    void readSceneAhead(std::string_view name);

    // --- The frame loop ---
    // One frame, `realSeconds` of real time after the last: the unscaled step and realtime
    // count all of it, the scaled step at most kLongestFrame of it.
    void frame(const FrameInput& input, float realSeconds,
               const std::function<void()>& render = {});
    const FrameInput& input() const { return input_; }
    // Frames the game stepped (covered frames do not count).
    uint64_t frameCount() const { return frameCount_; }
    // The last frame was covered: the game is paused under a full-screen ad.
    bool covered() const { return covered_; }
    // The longest wall time of a frame (covered ones too) since the last call, in seconds.
    double takeLongestFrameSeconds() { return std::exchange(longestFrameSeconds_, 0.0); }

    // --- Time (seconds) ---
    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale);
    // The scaled frame time (limited, see frame), and the frame's real time.
    float deltaTime() const { return deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    double time() const { return time_; }          // scaled time since the engine started
    double realtime() const { return realtime_; }  // unscaled time since the engine started

    // --- Objects ---
    // Active, not-destroying objects only; the first in scene order.
    SceneObject* findByName(std::string_view name) const;
    SceneObject* findByTag(std::string_view tag) const;
    std::vector<SceneObject*> findAllByTag(std::string_view tag) const;
    // Every object, in scene order (parents before their children).
    const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }
    // A new empty object in the current scene; its components are added by the caller.
    SceneObject& createObject(std::string name);
    // Runs the creation step of `object`'s components (and its children's) now when active;
    // their scene-start step comes before the next frame.
    void createComponents(SceneObject& object);
    // A copy of a template at a world pose, created at once (its creation steps run now).
    SceneObject* instantiate(const TemplateRef& templ, Vec3 position, Quat rotation);
    // The template of that name (matched without regard to case), or an empty reference and
    // in `why` the reason: no such file, or a bad one.
    TemplateRef findTemplate(std::string_view name, std::string& why);
    // Removes the object and its children at the end of the frame; until then their steps
    // no longer run and lookups skip them.
    void destroy(SceneObject& object);
    // The object (a root) and its children survive scene loads.
    void markPersistent(SceneObject& object);

    // --- Named messages and calls ---
    // Runs every handler named `name` on the object's components; unhandled is ignored.
    void send(SceneObject& object, std::string_view name, const MessageArg& arg = {});
    // Calls `fn` for every component whose object is active, in scene order, skipping those
    // whose `step` is idle (see Component::Step). Components of objects shown since the frame
    // began run their scene-start step first, so they take part in the pass.
    void forEachActiveComponent(Component::Step step, const std::function<void(Component&)>& fn);

    // --- Services ---
    Settings& settings() { return settings_; }
    Random& random() { return random_; }
    const ComponentRegistry& registry() const { return registry_; }
    void addSystem(EngineSystem& system) { systems_.push_back(&system); }
    // Platform services (audio, URL opener...) by type; the engine does not own them.
    template <class T>
    void provide(T* service) {
        services_[std::type_index(typeid(T))] = service;
    }
    template <class T>
    T* service() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second);
    }

    // Called by SceneObject when its own active flag changes.
    void activeChanged(SceneObject& object);
    // Called by Component.
    void startTask(Component& owner, Task task);
    void invoke(Component& owner, const std::string& method, float delay, float interval);

private:
    struct TaskEntry {
        Task::Handle handle;
        Component* owner;
        ObjectHandle ownerObject;
    };
    struct CallEntry {
        Component* owner;
        ObjectHandle ownerObject;
        std::string method;
        double dueAt;
        float interval;  // 0: once
    };

    bool commitScene(std::string name, std::vector<std::unique_ptr<SceneObject>> staged);
    void adopt(std::vector<std::unique_ptr<SceneObject>> staged);
    void runCreation(SceneObject& object);
    void runPendingStarts();
    void forEachActive(Component::Step idle, void (Component::*step)());
    template <class Fn>
    void visitActive(Component::Step idle, Fn&& fn);
    void refreshStepLists();
    bool schedule(TaskEntry& entry);
    void runTasks();
    void runCalls();
    void freeDestroyed();

    const ComponentRegistry& registry_;
    Settings& settings_;
    EngineOptions options_;
    Random random_;
    std::vector<EngineSystem*> systems_;
    std::unordered_map<std::type_index, void*> services_;

    std::vector<std::unique_ptr<SceneObject>> objects_;
    // The started components of active objects that may do something in each step (bit k of
    // Component::Step), in scene order; rebuilt when the make-up of the scene changed.
    static constexpr int kStepKinds = 5;
    std::vector<Component*> stepLists_[kStepKinds];
    uint32_t stepListsVersion_ = 0;
    bool stepListsStale_ = false;  // a component turned out idle in a step
    std::vector<ObjectHandle> pendingStart_;
    std::vector<TaskEntry> tasks_;
    std::vector<CallEntry> calls_;
    bool anyDestroying_ = false;
    bool inFrame_ = false;
    std::string sceneName_;
    std::optional<std::string> pendingLoad_;
    struct SceneFile {
        std::string path;
        Json doc;
    };
    std::optional<SceneFile> readAhead_;
    std::function<bool(std::string_view)> sceneGate_;
    std::unordered_map<std::string, TemplateRef> templates_;

    FrameInput input_;
    uint64_t frameCount_ = 0;
    bool covered_ = false;
    double longestFrameSeconds_ = 0;
    float timeScale_ = 1;
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    double time_ = 0;
    double realtime_ = 0;
    double physicsAccumulator_ = 0;
};

}  // namespace updraft
