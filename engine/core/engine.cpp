#include "engine/core/engine.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cctype>
#include <filesystem>

#include "engine/core/json_file.h"
#include "engine/core/log.h"
#include "engine/core/scene_loader.h"

namespace updraft {

namespace fs = std::filesystem;

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// NAME.json in one of `dirs`, the name matched without regard to case.
std::string findJson(const std::vector<std::string>& dirs, std::string_view name) {
    std::string wanted = lower(name) + ".json";
    std::error_code ec;
    for (const std::string& dir : dirs) {
        for (const auto& entry : fs::directory_iterator(dir, ec)) {
            if (entry.is_regular_file(ec) && lower(entry.path().filename().string()) == wanted)
                return entry.path().string();
        }
    }
    return {};
}

// Time comparisons forgive rounding, so a 0.3 s wait at 60 frames a second takes 18 frames.
constexpr double kTimeSlack = 1e-7;

}  // namespace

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

// --- Scenes ---

std::string Engine::findSceneFile(std::string_view name) const {
    return findJson(options_.sceneDirs, name);
}

bool Engine::loadScene(std::string_view name) {
    if (inFrame_) {
        requestSceneLoad(name);
        return true;
    }
    std::string file = findSceneFile(name);
    if (file.empty()) {
        logLine("Scene \"" + std::string(name) + "\" not found");
        return false;
    }
    Json doc;
    if (auto why = readJsonFile(file, doc)) {
        logLine("Scene \"" + file + "\" not loaded: the file " + *why);
        return false;
    }
    BuiltObjects built;
    if (auto err = buildScene(*this, doc, file, built)) {
        logLine(*err);
        return false;
    }
    return commitScene(fs::path(file).stem().string(), std::move(built.objects));
}

void Engine::requestSceneLoad(std::string_view name) {
    pendingLoad_ = std::string(name);
}

bool Engine::commitScene(std::string name, std::vector<std::unique_ptr<SceneObject>> staged) {
    settings_.saveSoon();
    for (EngineSystem* s : systems_) s->sceneUnloading(*this);
    for (const auto& o : objects_)
        if (!o->persistent_) o->destroying_ = true;
    sceneStructureChanged();
    anyDestroying_ = true;
    freeDestroyed();
    sceneName_ = std::move(name);
    adopt(std::move(staged));
    return true;
}

void Engine::adopt(std::vector<std::unique_ptr<SceneObject>> staged) {
    std::vector<SceneObject*> added;
    for (auto& o : staged) {
        added.push_back(o.get());
        objects_.push_back(std::move(o));
    }
    // Every creation step before any scene-start step: the starts wait for the next frame.
    for (SceneObject* o : added)
        if (!o->destroying_ && o->activeInHierarchy()) runCreation(*o);
}

void Engine::runCreation(SceneObject& object) {
    // A component may destroy its own object in its creation step; nothing else of it runs.
    for (size_t i = 0; i < object.components_.size() && !object.destroying_; ++i) {
        Component& c = *object.components_[i];
        if (c.created_) continue;
        c.created_ = true;
        c.onCreate();
        pendingStart_.push_back(object.handle());
    }
}

void Engine::runPendingStarts() {
    while (!pendingStart_.empty()) {
        std::vector<ObjectHandle> batch;
        batch.swap(pendingStart_);
        for (ObjectHandle h : batch) {
            SceneObject* o = h.get();
            if (!o || o->destroying_ || !o->activeInHierarchy()) continue;
            for (size_t i = 0; i < o->components_.size() && !o->destroying_; ++i) {
                Component& c = *o->components_[i];
                if (!c.created_ || c.started_) continue;
                c.started_ = true;
                sceneStructureChanged();
                c.onStart();
            }
        }
    }
}

void Engine::activeChanged(SceneObject& object) {
    if (!object.activeInHierarchy() || object.destroying_) return;
    // Components that were inactive since they were built get their creation step now.
    std::vector<SceneObject*> stack{&object};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        if (!o->active_) continue;
        runCreation(*o);
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
    }
}

// --- The frame loop ---

void Engine::frame(const FrameInput& input, float realSeconds,
                   const std::function<void()>& render) {
    input_ = input;
    inFrame_ = true;
    unscaledDeltaTime_ = realSeconds;
    deltaTime_ = realSeconds * timeScale_;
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
    // The list is copied only when the pass changes the scene's make-up: new objects wait for
    // the next frame, destroyed ones stay in place until the end of the frame.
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
        if (&list != &stepLists_[bit] || list.size() <= i) break;
    }
}

void Engine::forEachActive(Component::Step idle, void (Component::*step)()) {
    visitActive(idle, [step](Component& c) { (c.*step)(); });
}

void Engine::forEachActiveComponent(Component::Step idle,
                                    const std::function<void(Component&)>& fn) {
    visitActive(idle, fn);
}

void Engine::setTimeScale(float scale) {
    bool pausing = scale == 0 && timeScale_ != 0;
    timeScale_ = scale < 0 ? 0 : scale;
    // Stopping time is where a phone game may be left for good: keep what the player did.
    if (pausing) settings_.saveSoon();
}

// --- Timed tasks and calls ---

bool Engine::schedule(TaskEntry& entry) {
    auto& p = entry.handle.promise();
    if (entry.handle.done()) return false;
    if (p.clock == WaitClock::Game) p.wakeAt = time_ + p.pendingSeconds;
    if (p.clock == WaitClock::Real) p.wakeAt = realtime_ + p.pendingSeconds;
    return true;
}

void Engine::startTask(Component& owner, Task task) {
    Task::Handle h = task.release();
    if (!h) return;
    h.resume();  // up to the first wait
    TaskEntry entry{h, &owner, owner.object().handle()};
    if (!schedule(entry)) {
        h.destroy();
        return;
    }
    tasks_.push_back(entry);
}

void Engine::runTasks() {
    // Tasks started by these steps run their first step at once and wait for a later frame.
    size_t count = tasks_.size();
    for (size_t i = 0; i < count; ++i) {
        TaskEntry& t = tasks_[i];
        if (!t.handle) continue;
        SceneObject* owner = t.ownerObject.get();
        if (!owner || owner->destroying_) continue;  // freed with its component
        auto& p = t.handle.promise();
        bool due = p.clock == WaitClock::Game   ? time_ + kTimeSlack >= p.wakeAt
                   : p.clock == WaitClock::Real ? realtime_ + kTimeSlack >= p.wakeAt
                                                : (!p.condition || p.condition());
        if (!due) continue;
        Task::Handle h = t.handle;
        h.resume();
        // `t` may have moved: resuming can start tasks, which grows the list.
        TaskEntry& again = tasks_[i];
        if (!schedule(again)) {
            h.destroy();
            again.handle = {};
        }
    }
    std::erase_if(tasks_, [](const TaskEntry& t) { return !t.handle; });
}

void Engine::invoke(Component& owner, const std::string& method, float delay, float interval) {
    calls_.push_back({&owner, owner.object().handle(), method, time_ + delay, interval});
}

void Engine::runCalls() {
    size_t count = calls_.size();
    for (size_t i = 0; i < count; ++i) {
        if (calls_[i].method.empty()) continue;
        SceneObject* owner = calls_[i].ownerObject.get();
        if (!owner || owner->destroying_) continue;
        if (time_ + kTimeSlack < calls_[i].dueAt) continue;
        CallEntry call = calls_[i];
        if (call.interval > 0) {
            calls_[i].dueAt += call.interval;
        } else {
            calls_[i].method.clear();
        }
        auto it = call.owner->type().messages.find(call.method);
        if (it == call.owner->type().messages.end()) {
            logLine("No method \"" + call.method + "\" on " + call.owner->type().name +
                    " for a delayed call");
            continue;
        }
        it->second(*call.owner, MessageArg{});
    }
    std::erase_if(calls_, [](const CallEntry& c) { return c.method.empty(); });
}

// --- Objects ---

SceneObject* Engine::findByName(std::string_view name) const {
    for (const auto& o : objects_)
        if (!o->destroying_ && o->name_ == name && o->activeInHierarchy()) return o.get();
    return nullptr;
}

SceneObject* Engine::findByTag(std::string_view tag) const {
    for (const auto& o : objects_)
        if (!o->destroying_ && o->tag_ == tag && o->activeInHierarchy()) return o.get();
    return nullptr;
}

std::vector<SceneObject*> Engine::findAllByTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (const auto& o : objects_)
        if (!o->destroying_ && o->tag_ == tag && o->activeInHierarchy()) out.push_back(o.get());
    return out;
}

SceneObject& Engine::createObject(std::string name) {
    objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
    return *objects_.back();
}

void Engine::createComponents(SceneObject& object) {
    activeChanged(object);
}

TemplateRef Engine::findTemplate(std::string_view name, std::string& why) {
    std::string key = lower(name);
    auto it = templates_.find(key);
    if (it != templates_.end()) return it->second;
    std::string file = findJson(options_.templateDirs, name);
    if (file.empty()) {
        why = "unknown template \"" + std::string(name) + "\"";
        return {};
    }
    Json doc;
    if (auto fault = readJsonFile(file, doc)) {
        why = "template file \"" + file + "\" " + *fault;
        return {};
    }
    if (!doc.is_object()) {
        why = "template file \"" + file + "\" does not hold one JSON object";
        return {};
    }
    TemplateRef ref{std::string(name), std::make_shared<const Json>(std::move(doc))};
    templates_[key] = ref;
    return ref;
}

SceneObject* Engine::instantiate(const TemplateRef& templ, Vec3 position, Quat rotation) {
    if (!templ) return nullptr;
    BuiltObjects built;
    if (auto err = buildTemplate(*this, *templ.description, templ.name, built)) {
        logLine(*err);
        return nullptr;
    }
    SceneObject* root = built.roots.front();
    root->setPosition(position);
    root->setRotation(rotation);
    adopt(std::move(built.objects));
    return root;
}

void Engine::destroy(SceneObject& object) {
    std::vector<SceneObject*> stack{&object};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->destroying_ = true;
        sceneStructureChanged();
        for (SceneObject* c : o->children_) stack.push_back(c);
    }
    anyDestroying_ = true;
}

void Engine::markPersistent(SceneObject& object) {
    assert(!object.parent_ && "only a root object can survive scene loads");
    std::vector<SceneObject*> stack{&object};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->persistent_ = true;
        for (SceneObject* c : o->children_) stack.push_back(c);
    }
}

void Engine::freeDestroyed() {
    if (!anyDestroying_) return;
    anyDestroying_ = false;
    // Tasks and calls of the objects' components go first: their coroutine frames may hold
    // references into them.
    for (TaskEntry& t : tasks_) {
        SceneObject* o = t.ownerObject.get();
        if (t.handle && (!o || o->destroying_)) {
            t.handle.destroy();
            t.handle = {};
        }
    }
    std::erase_if(tasks_, [](const TaskEntry& t) { return !t.handle; });
    std::erase_if(calls_, [](const CallEntry& c) {
        SceneObject* o = c.ownerObject.get();
        return !o || o->destroying_;
    });
    // Detach surviving parents from destroyed children, and destroyed roots' links.
    for (const auto& o : objects_) {
        if (o->destroying_) continue;
        std::erase_if(o->children_, [](SceneObject* c) { return c->destroying_; });
    }
    // Free children before parents (they come later in the list).
    std::vector<std::unique_ptr<SceneObject>> dying;
    std::vector<std::unique_ptr<SceneObject>> kept;
    kept.reserve(objects_.size());
    for (auto& o : objects_) (o->destroying_ ? dying : kept).push_back(std::move(o));
    objects_ = std::move(kept);
    while (!dying.empty()) dying.pop_back();
}

void Engine::send(SceneObject& object, std::string_view name, const MessageArg& arg) {
    if (object.destroying_ || !object.activeInHierarchy()) return;
    std::string key(name);
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        auto it = c.type().messages.find(key);
        if (it != c.type().messages.end()) it->second(c, arg);
    }
}

}  // namespace updraft
