#pragma once
// Runs the frame's GUI passes and keeps the last repaint's draw list. The app owns one, adds
// it to the engine (`addSystem`) and provides it (`provide<GuiSystem>`) for the renderer and
// the scenario runner's dump.
//
// Each pass: every active component's onGui (each starting with the identity transform), then
// the retained UI of active objects in the canvas transform, so retained items lie on top.
// GUI passes run at any time scale.
#include "engine/core/engine_system.h"
#include "engine/gui/draw_list.h"
#include "engine/gui/gui.h"

namespace updraft {

class GuiSystem : public EngineSystem {
public:
    // One layout pass, one event pass per pointer event of the frame's input, one repaint.
    void guiPasses(Engine& engine) override;
    // A press held in the old scene completes no click in the new one.
    void sceneUnloading(Engine& engine) override;

    // What the last repaint pass drew; empty before the first frame. Valid until the next
    // frame's repaint pass.
    const DrawList& lastDrawList() const { return last_; }

private:
    void runPass(Engine& engine, GuiPass pass, const PointerEvent* event, DrawList* list);

    Gui gui_;
    DrawList last_, building_;
};

}  // namespace updraft
