/*
 * Builds one JSON object from a running engine: `dumpState` gathers the general state itself and
 * calls a helper for each subject, such as the glider, the rings or the ads. Most helpers search
 * the engine's objects or services and return JSON null when their subject is absent, and
 * `dumpState` then leaves that key out. Reading is not free of effects: the `take...` calls hand
 * over the log lines, ad requests, sounds and the like gathered since the last dump, so a second
 * dump right after the first does not repeat them.
 */
#include "app/dump.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/gui/gui_components.h"
#include "engine/gui/gui_system.h"
#include "engine/gui/picture_store.h"
#include "engine/physics/rigid_body.h"
#include "engine/platform/headless/headless_device.h"
#include "engine/platform/headless/recording_audio.h"
#include "engine/platform/headless/recording_device.h"
#include "engine/platform/http_client.h"
#include "engine/platform/simulated/simulated_ad_screen.h"
#include "engine/platform/touch_stick.h"
#include "engine/render/render_components.h"
#include "engine/render/render_scale.h"
#include "game/course/ring.h"
#include "game/course/run_counters.h"
#include "game/flight/flight_script.h"
#include "game/flight/ghost_glider.h"
#include "game/flight/touch_controls.h"
#include "game/promo/home_ads.h"
#include "game/screens/guide_arrow.h"
#include "game/scene_names.h"

namespace updraft {
namespace {

Json vec(Vec3 v) {
    return Json::array({v.x, v.y, v.z});
}

// An exact match on either the name or the tag is enough, so an object with an unlisted name still
// gets in through its tag.
bool lookedUp(const SceneObject& o) {
    return std::any_of(kLookedUpNames.begin(), kLookedUpNames.end(),
                       [&](std::string_view n) { return o.name() == n || o.tag() == n; });
}

// Has three outcomes: null without a MeshRenderer, otherwise the component's own switch. That
// switch ignores whether the object is active, so an inactive object can still report true; read
// it together with `activeInHierarchy`.
Json rendered(const SceneObject& o) {
    const MeshRenderer* r = o.getComponent<MeshRenderer>();
    return r ? Json(r->enabled) : Json(nullptr);
}

Json objectEntry(const SceneObject& o) {
    Json components = Json::object();
    // Components are keyed by type name, so when an object carries two of one type the later one's
    // fields are the ones that remain.
    for (const auto& c : o.components()) {
        Json fields = Json::object();
        // The fields come from the type's own field table, so a field added to that table turns up
        // in the dump with no change here.
        for (const FieldInfo& f : c->type().fields) fields[f.name] = f.write(*c);
        components[c->type().name] = std::move(fields);
    }
    Json children = Json::array();
    // Children are given by name alone, which keeps an entry flat; a child has an entry of its own
    // only if `lookedUp` accepts it.
    for (const SceneObject* c : o.children()) children.push_back(c->name());
    return {{"name", o.name()},
            {"tag", o.tag()},
            {"activeSelf", o.activeSelf()},
            {"activeInHierarchy", o.activeInHierarchy()},
            {"position", vec(o.position())},
            {"euler", vec(o.euler())},
            {"rendered", rendered(o)},
            {"children", std::move(children)},
            {"components", std::move(components)}};
}

// The last repaint's draw list, in canvas units and drawing order; empty without a GUI. What
// the flight guide adds over the screens goes to `guide` instead.
Json guiEntries(const Engine& engine, Json& guide) {
    Json items = Json::array();
    // Reset before the early return below, so the caller gets an empty array, not an old value,
    // when there is no GUI.
    guide = Json::array();
    const GuiSystem* gui = engine.service<GuiSystem>();
    if (!gui) return items;
    for (const DrawItem& d : gui->lastDrawList().items) {
        // Whatever is neither a texture nor a label is reported as a button, so a new DrawKind
        // needs its own case here.
        const char* kind = d.kind == DrawKind::Texture ? "texture"
                           : d.kind == DrawKind::Label ? "label"
                                                       : "button";
        Json item = {{"kind", kind},
                     {"rect", Json::array({d.rect.x, d.rect.y, d.rect.w, d.rect.h})},
                     {"name", d.name},
                     {"text", d.text}};
        // Written only when true; a missing key means the item is not retained.
        if (d.retained) item["retained"] = true;
        (d.name.starts_with(kGuideDrawPrefix) ? guide : items).push_back(std::move(item));
    }
    return items;
}

// The player's glider: the first active object with a FlightScript.
Json gliderEntry(const Engine& engine) {
    // Objects on their way out are skipped because they can still be in the list, and would
    // otherwise hide a live glider that comes after them.
    for (const auto& o : engine.objects()) {
        if (o->isDestroying() || !o->activeInHierarchy()) continue;
        const FlightScript* f = o->getComponent<FlightScript>();
        if (!f) continue;
        const RigidBody* body = o->getComponent<RigidBody>();
        // A glider without a RigidBody still gets an entry, with a null velocity.
        return {{"position", vec(o->position())},
                {"euler", vec(o->euler())},
                {"velocity", body ? vec(body->velocity()) : Json(nullptr)},
                {"moveSpeed", f->moveSpeed},
                {"upDur", f->upDur},
                {"broken", f->gliderBroken}};
    }
    return nullptr;
}

// The camera that draws: the first active object with a Camera.
Json cameraEntry(const Engine& engine) {
    for (const auto& o : engine.objects()) {
        if (o->isDestroying() || !o->activeInHierarchy() || !o->getComponent<Camera>()) continue;
        return {{"position", vec(o->position())}, {"euler", vec(o->euler())}};
    }
    return nullptr;
}

// The ghost of the level's best run, while one flies in sight.
Json ghostEntry(const Engine& engine) {
    for (const auto& o : engine.objects()) {
        if (o->isDestroying() || !o->activeInHierarchy()) continue;
        const GhostGlider* g = o->getComponent<GhostGlider>();
        // A ghost that is not flying or not shown is passed over and the search goes on, so a
        // later one can still be reported.
        if (!g || !g->flying() || !g->shown()) continue;
        return {{"position", vec(o->position())},
                {"euler", vec(o->euler())},
                {"clock", g->clock()},
                {"samples", g->path().size()},
                {"score", g->path().score}};
    }
    return nullptr;
}

// Keeps one entry for each handle, with null for a ring that no longer exists, so an index here is
// the index in the game's array. Three handles whose second ring is gone give an object, null, an
// object.
Json ringList(const std::vector<ObjectHandle>& rings) {
    Json list = Json::array();
    for (ObjectHandle h : rings) {
        const SceneObject* r = h.get();
        if (!r) {
            list.push_back(nullptr);
            continue;
        }
        list.push_back({{"active", r->activeInHierarchy()},
                        {"rendered", rendered(*r)},
                        {"position", vec(r->position())},
                        {"euler", vec(r->euler())}});
    }
    return list;
}

// The course manager's four ring arrays by field name.
Json ringsEntry(const Engine& engine) {
    for (const auto& o : engine.objects()) {
        // Only objects being destroyed are skipped here: unlike the glider and the camera, an
        // inactive object with a Ring still counts. The first one found supplies all four lists.
        const Ring* ring = o->isDestroying() ? nullptr : o->getComponent<Ring>();
        if (!ring) continue;
        return {{"RingObj", ringList(ring->RingObj)},
                {"OutRingObj", ringList(ring->OutRingObj)},
                {"RingObj1", ringList(ring->RingObj1)},
                {"OutRingObj1", ringList(ring->OutRingObj1)}};
    }
    return nullptr;
}

// What the simulated ad networks show on the headless screen, and what was asked of them
// since the last dump.
Json adsEntry(SimulatedAdScreen& ads) {
    SimulatedAdNetwork& network = ads.network();
    // Laid out for the fixed headless size, so the banner's rectangle is in those pixels even when
    // a script runs in a desktop window of another size.
    auto layout = ads.layout(HeadlessDevice::kWidth, HeadlessDevice::kHeight);
    Json banner = nullptr;
    if (layout.banner) {
        const ScreenRect& r = *layout.banner;
        banner = {{"rect", Json::array({r.x, r.y, r.w, r.h})},
                  {"smart", layout.smartBanner},
                  {"position", layout.bannerOnTop ? "top" : "bottom"}};
    }
    using FullScreen = SimulatedAdScreen::FullScreen;
    const char* fullScreen = layout.fullScreen == FullScreen::Interstitial ? "interstitial"
                             : layout.fullScreen == FullScreen::Rewarded   ? "rewarded"
                             : layout.fullScreen == FullScreen::Video      ? "video"
                                                                           : nullptr;
    // Taking the loads empties the network's list. Options are written as name and value pairs in
    // an array, which keeps their order and any repeated name, as an object would not.
    Json loads = Json::array();
    for (const SimulatedAdNetwork::Load& l : network.takeLoads()) {
        Json options = Json::array();
        for (const AdRequest::Option& o : l.request.options)
            options.push_back(Json::array({o.name, o.value}));
        loads.push_back({{"ad", adKindName(l.kind)}, {"unit", l.adUnitId}, {"options", options}});
    }
    // The network's events come first and the video ads' after them, so the order across the two
    // groups says nothing about which happened earlier.
    Json events = network.takeEvents();
    for (std::string& e : ads.video().takeEvents()) events.push_back(std::move(e));
    const auto& appId = network.initializedWith();
    // `appId` and `fullScreen` may both be unset, and are tested so that they become JSON null; a
    // null character pointer cannot be turned into a string.
    return {{"initialized", appId ? Json(*appId) : Json(nullptr)},
            {"pauseInBackground", network.pausesInBackground()},
            {"banner", std::move(banner)},
            {"bannerViews", network.bannerViews()},
            {"fullScreen", fullScreen ? Json(fullScreen) : Json(nullptr)},
            {"videoReady", ads.video().isReady()},
            {"loads", std::move(loads)},
            {"events", std::move(events)}};
}

// Gives null both for a handle whose object is gone and for an object without the component, so
// callers need one check.
template <class T>
T* componentOf(ObjectHandle h) {
    SceneObject* o = h.get();
    return o ? o->getComponent<T>() : nullptr;
}

// False for an object that is gone, and also for one switched off through a parent.
bool shown(ObjectHandle h) {
    SceneObject* o = h.get();
    return o && o->activeInHierarchy();
}

// The house-ad controller: the panel, its labels, the loaded picture and the store link.
Json houseAdEntry(const Engine& engine) {
    const HomeAds* ads = HomeAds::instanceRef;
    if (!ads) return nullptr;
    // The panel is found by its place as the first child, so reordering the controller's children
    // changes what `panel` reports.
    const SceneObject* panel = ads->object().child(0);
    const TextLabel* status = componentOf<TextLabel>(ads->AdsStatus);
    const TextLabel* countdown = componentOf<TextLabel>(ads->TimerText);
    const PictureElement* img = componentOf<PictureElement>(ads->AdsShowImg);
    Json picture = nullptr;
    // Separates two cases: an element with no picture name leaves `picture` null, while a name the
    // store does not hold gives an entry with a null size.
    if (img && !img->picture.empty()) {
        const auto* store = engine.service<PictureStore>();
        const Picture* p = store ? store->find(img->picture) : nullptr;
        picture = {{"name", img->picture},
                   {"size", p ? Json::array({p->width, p->height}) : Json(nullptr)}};
    }
    const auto* http = engine.service<HttpClient>();
    const auto* pictures = engine.service<PictureStore>();
    return {{"panel", panel && panel->activeInHierarchy()},
            {"status", status ? Json(status->text) : Json(nullptr)},
            {"storeLink", ads->storeLink},
            {"countdown",
             {{"shown", shown(ads->TimerText)},
              {"text", countdown ? Json(countdown->text) : Json(nullptr)},
              {"running", ads->isCampaignTimer},
              {"left", ads->CampaignTimerLeft}}},
            {"closeButton", shown(ads->CrossBtn)},
            {"picture", std::move(picture)},
            {"records", ads->myAds.size()},
            {"show_ads", ads->show_ads},
            {"priority_", ads->priority_},
            {"isJesonLoad", ads->isJesonLoad},
            {"isAdsLoad", ads->isAdsLoad},
            {"isChecking", ads->isChecking},
            {"downloads", http ? http->activeCount() : 0},
            {"storedPictures", pictures ? pictures->size() : 0}};
}

// The control that steers (the level's choice; outside a level the stored one, AUTO as tilt)
// and the touch stick's axes while it steers.
Json controlsEntry(Engine& engine) {
    // Starts from the stored choice, then lets an active TouchControls in the scene overrule it;
    // if there were several, the last would decide.
    bool touch = TouchControls::storedChoice(engine.settings()) == TouchControls::Choice::Touch;
    for (const auto& o : engine.objects())
        if (!o->isDestroying() && o->activeInHierarchy())
            if (const auto* c = o->getComponent<TouchControls>()) touch = c->stickInUse();
    Json stick = nullptr;
    // Null unless the stick is held, so a held stick resting at its centre can be told from a
    // released one.
    if (const auto* s = engine.service<TouchStick>(); s && s->held())
        stick = Json::array({s->turn(), s->pitch()});
    // `mode` is the control in effect and `choice` the stored setting, so the two can differ
    // within a level.
    return {{"mode", touch ? "touch" : "tilt"},
            {"choice", TouchControls::choiceName(TouchControls::storedChoice(engine.settings()))},
            {"stick", std::move(stick)}};
}

}  // namespace

// Needs a non-const engine because parts of the reading reset what they read.
Json dumpState(Engine& engine) {
    Json settings = Json::object();
    for (const auto& [key, v] : engine.settings().values()) {
        // Any type other than Int is read from the float member.
        settings[key] = v.type == Settings::Type::Int ? Json(v.i) : Json(v.f);
    }
    Json counters = Json::object();
    for (const CounterRef& c : runCounterTable()) counters[std::string(c.name)] = c.get();
    Json guide;
    // Fills `guide` as well, which is added further down only if it has items.
    Json gui = guiEntries(engine, guide);
    Json objects = Json::array();
    for (const auto& o : engine.objects())
        if (!o->isDestroying() && lookedUp(*o)) objects.push_back(objectEntry(*o));
    Json out = {{"scene", engine.sceneName()},     {"frame", engine.frameCount()},
                {"time", engine.time()},           {"timeScale", engine.timeScale()},
                {"settings", std::move(settings)}, {"counters", std::move(counters)},
                {"log", logTakeRecent()},          {"gui", std::move(gui)},
                {"objects", std::move(objects)}};
    // Only what exists in the scene.
    if (Json g = gliderEntry(engine); !g.is_null()) out["glider"] = std::move(g);
    if (Json c = cameraEntry(engine); !c.is_null()) out["camera"] = std::move(c);
    if (Json r = ringsEntry(engine); !r.is_null()) out["rings"] = std::move(r);
    // Needs no null test: once the ad screen is provided, `adsEntry` returns an object.
    if (auto* ads = engine.service<SimulatedAdScreen>()) out["ads"] = adsEntry(*ads);
    if (Json h = houseAdEntry(engine); !h.is_null()) out["houseAd"] = std::move(h);
    if (Json g = ghostEntry(engine); !g.is_null()) out["ghost"] = std::move(g);
    if (!guide.empty()) out["guide"] = std::move(guide);
    out["controls"] = controlsEntry(engine);
    // Seconds become milliseconds: 0.025 is written as 25.
    out["longestFrameMs"] = engine.takeLongestFrameSeconds() * 1000.0;
    if (auto* audio = engine.service<RecordingAudioOutput>()) out["sounds"] = audio->takeOneShots();
    if (auto* scale = engine.service<RenderScale>())
        out["renderScale"] = {{"scale", scale->scale()},   {"level", scale->level()},
                              {"top", scale->top()},       {"adaptive", scale->adaptive()},
                              {"changes", scale->changes()},
                              {"steadySeconds", scale->secondsSinceChange()}};
    // Present only where a recording device was provided; without one these three keys are missing
    // rather than empty.
    if (auto* device = engine.service<RecordingDeviceServices>()) {
        out["urls"] = device->takeOpenedUrls();
        out["keptAwake"] = device->keptAwake();
        out["vibrations"] = device->takeVibrations();
    }
    return out;
}

}  // namespace updraft
