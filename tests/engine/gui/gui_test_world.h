#pragma once
// A small engine with a GuiSystem for GUI tests, and a test component that draws through the
// immediate-mode GUI and records the passes it saw.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/gui/gui_components.h"
#include "engine/gui/gui_system.h"

namespace updraft::guitest {

// Draws with `draw` (by default one button, "probeBtn", at `buttonRect`) in the canvas
// transform, and counts what it saw.
class GuiProbe : public Component {
public:
    Rect buttonRect{100, 100, 200, 80};
    GuiStyle style{.name = "probeBtn",
                   .normal = "btn.png",
                   .hover = "btn_hover.png",
                   .active = "btn_down.png"};
    bool canvasTransform = true;
    std::function<void(Gui&, GuiProbe&)> draw;

    std::vector<GuiPass> passes;
    std::vector<PointerAction> eventActions;  // the action of each event pass
    std::vector<size_t> clickPasses;          // index into `passes` of each pass that answered

    static void describe(TypeBuilder<GuiProbe>&) {}
    void onGui(Gui& gui) override {
        passes.push_back(gui.pass());
        if (gui.event()) eventActions.push_back(gui.event()->action);
        if (canvasTransform) gui.setCanvasTransform();
        if (draw) {
            draw(gui, *this);
            return;
        }
        if (gui.button(buttonRect, style, "Go")) clicked();
    }
    void clicked() { clickPasses.push_back(passes.size() - 1); }
};

// Counts the named messages a retained button sends.
class Receiver : public Component {
public:
    int opened = 0;
    static void describe(TypeBuilder<Receiver>& t) { t.message("Open", &Receiver::open); }
    void open() { ++opened; }
};

inline PointerEvent press(float x, float y) {
    return {PointerAction::Press, x, y};
}
inline PointerEvent release(float x, float y) {
    return {PointerAction::Release, x, y};
}
inline PointerEvent touchDown(float x, float y) {
    return {PointerAction::Press, x, y, true};
}
inline PointerEvent touchUp(float x, float y) {
    return {PointerAction::Release, x, y, true};
}

struct GuiWorld {
    ComponentRegistry registry;
    Settings settings;
    Engine engine;
    GuiSystem gui;
    int screenWidth = 1280;
    int screenHeight = 800;
    float density = 1;  // pixels per dp

    static ComponentRegistry makeRegistry() {
        ComponentRegistry r;
        registerGuiComponents(r);
        r.add<GuiProbe>("GuiProbe");
        r.add<Receiver>("Receiver");
        return r;
    }
    explicit GuiWorld(std::vector<std::string> sceneDirs = {})
        : registry(makeRegistry()), engine(registry, settings, EngineOptions{sceneDirs, {}, 1}) {
        engine.addSystem(gui);
        engine.provide<GuiSystem>(&gui);
        logTakeRecent();
    }

    // A new object with one component of the registered type `type`, created at once.
    template <class T>
    T& add(const std::string& objectName, const std::string& type, SceneObject* parent = nullptr) {
        SceneObject& o = engine.createObject(objectName);
        if (parent) o.setParent(parent, false);
        T& c = static_cast<T&>(o.addComponent(*registry.find(type)));
        engine.createComponents(o);
        return c;
    }
    GuiProbe& probe(const std::string& objectName = "probe") {
        return add<GuiProbe>(objectName, "GuiProbe");
    }

    void frame(std::vector<PointerEvent> events = {}) {
        FrameInput in;
        in.pointer = std::move(events);
        in.screenWidth = screenWidth;
        in.screenHeight = screenHeight;
        in.density = density;
        engine.frame(in, 1.0f / 60.0f);
    }
    const std::vector<DrawItem>& items() const { return gui.lastDrawList().items; }
};

}  // namespace updraft::guitest
