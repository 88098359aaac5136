// The engine's frame loop and time. Scenes and their objects are in engine_scenes.cpp; timed
// tasks, delayed calls and named messages in engine_tasks.cpp.
#include "engine/core/engine.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <utility>

#include "engine/core/engine_internal.h"

namespace updraft {

Engine::Engine(const ComponentRegistry& registry, Settings& settings, EngineOptions options)
    : registry_(registry),
      settings_(settings),
      options_(std::move(options)),
      random_(options_.seed) {}

Engine::~Engine() {
    (void)settings_.save();  // leaving the game keeps what the player did
    for (TaskEntry& t : tasks_) t.handle.destroy();
    tasks_.clear();
    // Children before parents, so no object outlives the engine that owns it.
    while (!objects_.empty()) objects_.pop_back();
}

// --- The frame loop ---

void Engine::frame(const FrameInput& input, float realSeconds,
                   const std::function<void()>& render) {
    // Wall time, so a stalled frame shows whatever stalled it.
    struct Timing {
        double& longest;
        std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
        ~Timing() {
            longest = std::max(longest, std::chrono::duration<double>(
                                            std::chrono::steady_clock::now() - start)
                                            .count());
        }
    } timing{longestFrameSeconds_};
    if (input.covered) {
        // A paused app: where a phone game may be left for good, so what the player did is kept.
        if (!covered_) settings_.saveSoon();
        covered_ = true;
        for (EngineSystem* s : systems_) s->coveredFrame(*this);
        if (render) render();
        settings_.saveIfDue(realtime_);
        return;
    }
    input_ = input;
    for (EngineSystem* s : systems_) s->takeInput(*this, input_, realSeconds);
    // Coming back from under a full-screen ad is coming back to the foreground.
    if (std::exchange(covered_, false)) input_.focusLost = true;
    inFrame_ = true;
    unscaledDeltaTime_ = realSeconds;
    deltaTime_ = std::min(realSeconds, kLongestFrame) * timeScale_;
    realtime_ += realSeconds;
    time_ += deltaTime_;
    for (EngineSystem* s : systems_) s->frameStart(*this);

    runPendingStarts();

    physicsAccumulator_ += deltaTime_;
    int steps = 0;
    while (physicsAccumulator_ + kTimeSlack >= kPhysicsStep) {
        physicsAccumulator_ -= kPhysicsStep;
        if (++steps > kMaxPhysicsStepsPerFrame) {
            physicsAccumulator_ = 0;
            break;
        }
        forEachActive(Component::kStepPhysics, &Component::onPhysicsStep);
        for (EngineSystem* s : systems_) s->physicsStep(*this, kPhysicsStep);
        runPendingStarts();
    }

    forEachActive(Component::kStepFrame, &Component::onFrame);
    runTasks();
    runCalls();
    forEachActive(Component::kStepAfterFrame, &Component::onAfterFrame);
    for (EngineSystem* s : systems_) s->guiPasses(*this);
    if (render) render();

    freeDestroyed();
    settings_.saveIfDue(realtime_);
    ++frameCount_;
    inFrame_ = false;
    if (pendingLoad_ && (!sceneGate_ || sceneGate_(*pendingLoad_))) {
        std::string name = std::move(*pendingLoad_);
        pendingLoad_.reset();
        loadScene(name);
    }
}

void Engine::refreshStepLists() {
    if (stepListsVersion_ == sceneStructureVersion() && !stepListsStale_) return;
    for (auto& list : stepLists_) list.clear();
    for (const auto& owned : objects_) {
        const SceneObject& o = *owned;
        if (o.destroying_ || !o.activeInHierarchy()) continue;
        for (const auto& c : o.components_) {
            if (!c->started_) continue;
            for (int bit = 0; bit < kStepKinds; ++bit)
                if (!(c->idleSteps_ & (1 << bit))) stepLists_[bit].push_back(c.get());
        }
    }
    stepListsVersion_ = sceneStructureVersion();
    stepListsStale_ = false;
}

template <class Fn>
void Engine::visitActive(Component::Step idle, Fn&& fn) {
    refreshStepLists();
    // The lists are rebuilt only before a pass: objects made during it wait for the next one;
    // destroyed ones stay in place until the end of the frame, so the pointers hold.
    int bit = std::countr_zero(static_cast<unsigned>(idle));
    const std::vector<Component*>& list = stepLists_[bit];
    const uint32_t version = sceneStructureVersion();
    for (size_t i = 0; i < list.size(); ++i) {
        Component& c = *list[i];
        // What the pass changed so far still counts, as when every object was visited.
        if (sceneStructureVersion() != version) {
            SceneObject& o = *c.object_;
            if (o.destroying_ || !o.activeInHierarchy() || !c.started_) continue;
        }
        fn(c);
        if (c.idleSteps_ & idle) stepListsStale_ = true;
    }
}

void Engine::forEachActive(Component::Step idle, void (Component::*step)()) {
    visitActive(idle, [step](Component& c) { (c.*step)(); });
}

void Engine::forEachActiveComponent(Component::Step idle,
                                    const std::function<void(Component&)>& fn) {
    // An object shown earlier in this frame (a panel opened by a click) takes part in this
    // pass, so it draws in the frame it opens.
    runPendingStarts();
    visitActive(idle, fn);
}

void Engine::setTimeScale(float scale) {
    bool pausing = scale == 0 && timeScale_ != 0;
    timeScale_ = scale < 0 ? 0 : scale;
    // Stopping time is where a phone game may be left for good: keep what the player did.
    if (pausing) settings_.saveSoon();
}

}  // namespace updraft
