#pragma once
// A subsystem that the frame loop calls at fixed points (physics, GUI). See engine.h.
namespace updraft {

class Engine;
struct FrameInput;

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // The frame's input, before the frame keeps it: a system may take events as its own (a
    // touch stick takes the drags that steer). `realSeconds` since the last frame.
    virtual void takeInput(Engine&, FrameInput&, float /*realSeconds*/) {}
    // At the start of every frame, after the frame's input is taken, at any time scale.
    virtual void frameStart(Engine&) {}
    // Instead of a frame while the game is covered by a full-screen ad: what goes on without the
    // game (transfers); nothing that reaches a component.
    virtual void coveredFrame(Engine&) {}
    // After every component's physics step: integrate one fixed step of `seconds` and deliver
    // its contact and trigger callbacks.
    virtual void physicsStep(Engine&, float /*seconds*/) {}
    // The frame's GUI passes: one layout pass, one per input event, one repaint pass.
    virtual void guiPasses(Engine&) {}
    // Every object of the old scene is about to be freed.
    virtual void sceneUnloading(Engine&) {}
};

}  // namespace updraft
