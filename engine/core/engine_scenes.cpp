// The engine's scenes and the lifetime of their objects: loading, templates, creation and
// scene-start steps, lookups, destroying and persistent objects.
#include "engine/core/engine.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <filesystem>

#include "engine/core/json_file.h"
#include "engine/core/log.h"
#include "engine/core/quoted_text.h"
#include "engine/core/scene_loader.h"

namespace updraft {

namespace fs = std::filesystem;

namespace {

// Lowercases byte by byte. The cast to unsigned char is needed because std::tolower is undefined
// for negative values, which a plain char can hold for non-ASCII bytes.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// NAME.json in one of `dirs`, the name matched without regard to case.
std::string findJson(const std::vector<std::string>& dirs, std::string_view name) {
    // Only the wanted name gets the extension; the directory entry already has one, so "Menu"
    // becomes "menu.json" and matches a file called MENU.JSON.
    std::string wanted = lower(name) + ".json";
    std::error_code ec;
    for (const std::string& dir : dirs) {
        // With the error code passed in, a directory that cannot be opened gives an empty range
        // and the search goes on to the next one. The first match wins, so earlier directories
        // take precedence.
        for (const auto& entry : fs::directory_iterator(dir, ec)) {
            if (entry.is_regular_file(ec) && lower(entry.path().filename().string()) == wanted)
                return entry.path().string();
        }
    }
    return {};
}

}  // namespace

// --- Scenes ---

std::string Engine::findSceneFile(std::string_view name) const {
    return findJson(options_.sceneDirs, name);
}

bool Engine::loadScene(std::string_view name) {
    // During a frame, passes hold raw component pointers, so replacing the scene has to wait. True
    // then means only that the request was stored: a missing or bad file shows up later, when
    // frame() calls back here with inFrame_ cleared.
    if (inFrame_) {
        requestSceneLoad(name);
        return true;
    }
    std::string file = findSceneFile(name);
    if (file.empty()) {
        logLine("Scene \"" + safeQuote(name) + "\" not found");
        return false;
    }
    Json doc;
    // The document read ahead counts only if it came from the very file this name resolves to. It
    // is moved out, so it serves one load, and a later load of the same scene reads the file
    // again.
    if (readAhead_ && readAhead_->path == file) {
        doc = std::move(readAhead_->doc);
    } else if (auto why = readJsonFile(file, doc)) {
        readAhead_.reset();
        logLine("Scene \"" + safeQuote(file) + "\" not loaded: the file " + *why);
        return false;
    }
    readAhead_.reset();
    // Everything is built aside first. Until commitScene the current objects are untouched, which
    // is why a failed build can simply return.
    BuiltObjects built;
    if (auto err = buildScene(*this, doc, file, built)) {
        logLine(*err);
        return false;
    }
    // The scene name comes from the file, not the request: asking for "LEVEL1" when the file is
    // Level1.json makes sceneName() "Level1".
    return commitScene(fs::path(file).stem().string(), std::move(built.objects));
}

void Engine::readSceneAhead(std::string_view name) {
    readAhead_.reset();
    SceneFile read{findSceneFile(name), {}};
    // readJsonFile returns a reason on failure and nothing on success. After a failure readAhead_
    // stays empty, so loadScene reads the file itself and logs the reason.
    if (!read.path.empty() && !readJsonFile(read.path, read.doc)) readAhead_ = std::move(read);
}

void Engine::requestSceneLoad(std::string_view name) {
    pendingLoad_ = std::string(name);
}

bool Engine::commitScene(std::string name, std::vector<std::unique_ptr<SceneObject>> staged) {
    settings_.saveSoon();
    // Systems hear of the unloading while the old objects still exist.
    for (EngineSystem* s : systems_) s->sceneUnloading(*this);
    for (const auto& o : objects_)
        if (!o->persistent_) o->destroying_ = true;
    // The step lists hold raw pointers to components about to be freed; the new version makes the
    // next pass rebuild them.
    sceneStructureChanged();
    // Without this flag freeDestroyed returns at once and the old scene would remain.
    anyDestroying_ = true;
    freeDestroyed();
    // Set before adopt, so creation steps of the new objects already see the new scene name.
    sceneName_ = std::move(name);
    adopt(std::move(staged));
    return true;
}

void Engine::adopt(std::vector<std::unique_ptr<SceneObject>> staged) {
    // Creation steps may add objects and so grow objects_; this separate list keeps the loop below
    // independent of that. All objects are also in objects_ before the first creation step, so
    // lookups there can find their siblings.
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
        // Set before the call, so switching the object off and on inside onCreate does not run it
        // a second time.
        c.created_ = true;
        c.onCreate();
        // Queued once per component: an object with three components is listed three times, and
        // the started_ check in runPendingStarts makes the repeats do nothing.
        pendingStart_.push_back(object.handle());
    }
}

void Engine::runPendingStarts() {
    while (!pendingStart_.empty()) {
        // The queue is swapped out because onStart may create objects, which append to it. The
        // outer loop then starts those too, within the same call.
        std::vector<ObjectHandle> batch;
        batch.swap(pendingStart_);
        for (ObjectHandle h : batch) {
            SceneObject* o = h.get();
            if (!o || o->destroying_ || !o->activeInHierarchy()) continue;
            for (size_t i = 0; i < o->components_.size() && !o->destroying_; ++i) {
                Component& c = *o->components_[i];
                if (!c.created_ || c.started_) continue;
                c.started_ = true;
                // Step lists take only started components, so each start must make them stale.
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
        // The walk begins at an object active in its hierarchy and stops at inactive ones, so the
        // object's own flag is enough here.
        if (!o->active_) continue;
        runCreation(*o);
        // Pushed in reverse so that the first child is popped first, with its whole subtree before
        // the next child.
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
    }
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
    // The vector holds pointers, so the returned reference survives later growth of objects_.
    objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
    return *objects_.back();
}

void Engine::createComponents(SceneObject& object) {
    activeChanged(object);
}

TemplateRef Engine::findTemplate(std::string_view name, std::string& why) {
    std::string key = lower(name);
    auto it = templates_.find(key);
    // Only successful reads are cached; a failed name is searched for and read again on the next
    // call.
    if (it != templates_.end()) return it->second;
    std::string file = findJson(options_.templateDirs, name);
    if (file.empty()) {
        why = "unknown template \"" + safeQuote(name) + "\"";
        return {};
    }
    Json doc;
    if (auto fault = readJsonFile(file, doc)) {
        why = "template file \"" + safeQuote(file) + "\" " + *fault;
        return {};
    }
    if (!doc.is_object()) {
        why = "template file \"" + safeQuote(file) + "\" does not hold one JSON object";
        return {};
    }
    // Copies of the reference share one parsed, read-only document. The name keeps the spelling of
    // the first successful request.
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
    // The pose is set before adopt, so creation steps already see it.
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
        // Makes a pass already under way recheck its remaining components, so those marked here
        // are skipped.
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
    // Cleared first, so a destroy() made while cleaning up sets it again for the next call.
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
    // Splitting in order keeps the survivors in scene order.
    for (auto& o : objects_) (o->destroying_ ? dying : kept).push_back(std::move(o));
    // The survivors are in place before anything is freed, so code run by a destructor finds a
    // valid list without the dying objects.
    objects_ = std::move(kept);
    while (!dying.empty()) dying.pop_back();
}

}  // namespace updraft
