#include "engine/gui/gui_system.h"

#include "engine/core/engine.h"
#include "engine/gui/gui_components.h"

namespace updraft {

void GuiSystem::guiPasses(Engine& engine) {
    runPass(engine, GuiPass::Layout, nullptr, nullptr);
    // A copy: a component's onGui may not touch the input, but the list must outlive the passes.
    const std::vector<PointerEvent> events = engine.input().pointer;
    for (const PointerEvent& e : events)
        if (e.action != PointerAction::Move) runPass(engine, GuiPass::Event, &e, nullptr);
    // The two lists trade places each repaint, so their items' storage is reused.
    DrawList& list = building_;
    list.restart();
    list.scaleX = static_cast<float>(engine.input().screenWidth) / kCanvasWidth;
    list.scaleY = static_cast<float>(engine.input().screenHeight) / kCanvasHeight;
    runPass(engine, GuiPass::Repaint, nullptr, &list);
    list.finish();
    std::swap(last_, building_);
}

void GuiSystem::sceneUnloading(Engine&) {
    gui_.forgetPress();
}

void GuiSystem::runPass(Engine& engine, GuiPass pass, const PointerEvent* event, DrawList* list) {
    gui_.beginPass(pass, event, engine.input().screenWidth, engine.input().screenHeight,
                   engine.input().density, list);
    engine.forEachActiveComponent(Component::kStepGui, [this](Component& c) {
        gui_.beginComponent();
        c.onGui(gui_);
    });
    gui_.beginRetained();
    engine.forEachActiveComponent(Component::kStepRetainedGui,
                                  [this](Component& c) { c.onRetainedGui(gui_); });
    gui_.endPass();
}

}  // namespace updraft
