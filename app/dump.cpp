#include "app/dump.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/gui/gui_system.h"
#include "game/course/run_counters.h"
#include "game/scene_names.h"

namespace updraft {
namespace {

Json vec(Vec3 v) { return Json::array({v.x, v.y, v.z}); }

bool lookedUp(const SceneObject& o) {
    return std::any_of(kLookedUpNames.begin(), kLookedUpNames.end(), [&](std::string_view n) {
        return o.name() == n || o.tag() == n;
    });
}

Json objectEntry(const SceneObject& o) {
    Json components = Json::object();
    for (const auto& c : o.components()) {
        Json fields = Json::object();
        for (const FieldInfo& f : c->type().fields) fields[f.name] = f.write(*c);
        components[c->type().name] = std::move(fields);
    }
    return {{"name", o.name()},
            {"tag", o.tag()},
            {"activeSelf", o.activeSelf()},
            {"activeInHierarchy", o.activeInHierarchy()},
            {"position", vec(o.position())},
            {"euler", vec(o.euler())},
            {"components", std::move(components)}};
}

// The last repaint's draw list, in canvas units and drawing order; empty without a GUI.
Json guiEntries(const Engine& engine) {
    Json items = Json::array();
    const GuiSystem* gui = engine.service<GuiSystem>();
    if (!gui) return items;
    for (const DrawItem& d : gui->lastDrawList().items) {
        const char* kind = d.kind == DrawKind::Texture ? "texture"
                           : d.kind == DrawKind::Label ? "label"
                                                       : "button";
        Json item = {{"kind", kind},
                     {"rect", Json::array({d.rect.x, d.rect.y, d.rect.w, d.rect.h})},
                     {"name", d.name},
                     {"text", d.text}};
        if (d.retained) item["retained"] = true;
        items.push_back(std::move(item));
    }
    return items;
}

}  // namespace

Json dumpState(Engine& engine) {
    Json settings = Json::object();
    for (const auto& [key, v] : engine.settings().values()) {
        settings[key] = v.type == Settings::Type::Int ? Json(v.i) : Json(v.f);
    }
    Json counters = Json::object();
    for (const CounterRef& c : runCounterTable()) counters[std::string(c.name)] = c.get();
    Json objects = Json::array();
    for (const auto& o : engine.objects())
        if (!o->isDestroying() && lookedUp(*o)) objects.push_back(objectEntry(*o));
    return {{"scene", engine.sceneName()},
            {"frame", engine.frameCount()},
            {"time", engine.time()},
            {"timeScale", engine.timeScale()},
            {"settings", std::move(settings)},
            {"counters", std::move(counters)},
            {"log", logTakeRecent()},
            {"gui", guiEntries(engine)},
            {"objects", std::move(objects)}};
}

}  // namespace updraft
