#include "app/desktop_app.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <iostream>

#include "app/frame_cap_wait.h"
#include "app/frame_driver.h"
#include "app/game_session.h"
#include "app/scenario_runner.h"
#include "engine/core/log.h"
#include "engine/core/quoted_text.h"
#include "engine/platform/sdl/desktop_device.h"
#include "engine/platform/sdl/desktop_window.h"
#include "engine/platform/sdl/gl_driver_warm_up.h"
#include "engine/platform/sdl/loaded_libraries.h"
#include "engine/platform/sdl/sdl_audio_output.h"
#include "engine/platform/sdl/ttf_text_rasterizer.h"
#include "engine/platform/simulated/ad_overlay.h"
#include "engine/render/render_scale.h"
#include "engine/render/renderer.h"
#include "game/course/option_keys.h"

namespace updraft {

namespace {

namespace fs = std::filesystem;

// Start-up is measured from the process's start, as a player waits for it: the clock read
// while the program is loaded, before main, less the processor time spent until then (the
// dynamic loader's, on the one thread there is; tens of milliseconds with all the libraries).
const auto kProcessStart = [] {
    timespec cpu{};
    (void)clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    return std::chrono::steady_clock::now() - std::chrono::seconds(cpu.tv_sec) -
           std::chrono::nanoseconds(cpu.tv_nsec);
}();

long millisecondsSinceStart() {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - kProcessStart)
                                 .count());
}

bool loadFirstScene(Engine& engine, const CommandLine& cl) {
    std::string first = cl.scene.empty() ? "Menu" : cl.scene;
    if (engine.findSceneFile(first).empty()) {
        logLine("no scene named \"" + safeQuote(first) + "\"; starting the Demo scene");
        first = "Demo";
    }
    return engine.loadScene(first);
}

}  // namespace

int runDesktop(const CommandLine& cl) {
    const bool screenshot = !cl.screenshot.empty();
    // Loading the GL driver takes most of the time the window needs to open: it starts now,
    // beside the rest of start-up.
    GlDriverWarmUp driver;
    GameSession session(cl);
    Engine& engine = session.engine();

    // Declared in this order so the renderer and sound go before the window's context.
    DesktopWindow window;
    // Screenshot runs do not wait for the display and ignore focus, so they come out the same
    // however the desktop around them behaves; benchmark runs do not wait for it either.
    if (!window.open({.width = cl.windowWidth,
                      .height = cl.windowHeight,
                      .vsync = !screenshot && !cl.bench,
                      .focusLossPauses = !screenshot},
                     &driver))
        return 1;
    Renderer renderer(session.assetsDir(),
                      std::make_unique<TtfTextRasterizer>(session.assetsDir() + "/fonts"));
    if (!renderer.init()) return 1;
    renderer.setSkipStillFrames(!cl.redrawStill);
    SdlAudioOutput audio((fs::path(session.assetsDir()) / "sounds").string(), engine);
    keepLoadedLibrariesUntilExit();
    renderer.setPictureDecoder(&session.pictureDecoder());
    renderer.setDecodeWorker(&session.decodeWorker());
    renderer.setPictureStore(&session.pictures());
    DesktopDevice device(engine, window, &renderer, &audio, &session.pictures());
    engine.provide<AudioOutput>(&audio);
    engine.provide<DeviceServices>(&device);
    engine.addSystem(device);

    bool audioTried = false;
    // The sound device opens once the first frame is up: opening it can take a tenth of a
    // second, and the first picture matters more than the first note. Silent when it cannot.
    auto openAudioOnce = [&] {
        if (audio.isOpen() || audioTried) return;
        audioTried = true;
        logLine("first frame shown " + std::to_string(millisecondsSinceStart()) +
                " ms after start");
        (void)audio.open();
    };
    // The 3D view's scale adapts to the real time between drawn frames only when the option
    // "opt.renderScale" asks for it (scripted runs included): the desktop draws every pixel.
    RenderScale scale;
    engine.provide<RenderScale>(&scale);
    auto lastRender = std::chrono::steady_clock::now();
    // Whether this frame drew anything: a frame the same as the last one drawn is neither drawn
    // nor presented, and the window keeps showing the last.
    bool drawn = false;
    auto render = [&] {
        if (window.takeLostPicture()) renderer.redrawNext();
        auto now = std::chrono::steady_clock::now();
        scale.setAdaptive(
            RenderScale::adapts(session.settings().getInt(keys::kOptRenderScale), false));
        int capChoice = session.settings().getInt(keys::kOptFrameCap);
        scale.setTargetFrameSeconds(capChoice == 1 ? 1.0f / 30 : 1.0f / 60);
        renderer.setFrameBudget(FrameCapWait::frameSeconds(capChoice));
        scale.addFrame(std::chrono::duration<float>(now - lastRender).count());
        lastRender = now;
        renderer.setSceneScale(scale.scale());
        int w = window.drawableWidth(), h = window.drawableHeight();
        DrawList overlay = adOverlay(session.ads(), w, h);
        drawn = renderer.render(engine, &session.gui().lastDrawList(), &overlay, w, h);
    };

    // Scripted frames draw in the window too, at the runner's fixed pace.
    ScenarioRunner runner(session, std::cout);
    runner.setAutopilot(cl.autopilot);
    if (!cl.script.empty()) {
        runner.setFrameHook(
            render, [&] { audio.update(); },
            [&] {
                if (drawn) window.present();
                openAudioOnce();
                (void)window.poll(0);  // keeps the window answering; the script owns the input
            });
        if (!cl.scene.empty() && !loadFirstScene(engine, cl)) return 2;
        if (int code = runner.runFile(cl.script); code != 0) return code;
        // A benchmark run ends with its script.
        if (cl.bench && !screenshot) {
            runner.printBench(std::cout);
            (void)session.settings().save();
            return 0;
        }
    } else if (!loadFirstScene(engine, cl)) {
        return 2;
    }

    // The autopilot's tilt stands in for the player's with --autopilot, or when the script
    // left it on.
    FrameDriver frames(engine, {.poll = [&](float seconds) { return window.poll(seconds); },
                                .adScreen = &session.ads(),
                                .render = render,
                                .audio = [&] { audio.update(); }});
    frames.setAutopilot(runner.autopilot());
    frames.autopilot().setPlayerLike(runner.autopilotPlayerLike());

    // Every way out (the game's quit, closing the window, SIGTERM, SIGINT) ends the loop
    // and leaves through the settings save below.
    if (screenshot) {
        for (int i = 0; i < cl.frames && !device.quitRequested(); ++i) {
            bool last = i == cl.frames - 1;
            if (last) renderer.redrawNext();  // the picture is read back from this frame
            frames.frame(kHeadlessFrameSeconds);
            // Read before it is shown (the back buffer is undefined after), written after, so
            // the first-frame line tells when the frame was shown.
            bool read = last && window.readScreenshot();
            if (drawn) window.present();
            openAudioOnce();
            if (last) {
                bool saved = read && window.writeScreenshot(cl.screenshot);
                (void)session.settings().save();
                if (!saved) return 1;
                logLine("wrote " + safeQuote(cl.screenshot));
            }
        }
        (void)session.settings().save();
        return 0;
    }

    FrameCapWait cap(window);
    auto previous = std::chrono::steady_clock::now();
    float seconds = 1.0f / 60.0f;
    while (!device.quitRequested()) {
        frames.frame(seconds);
        int capChoice = session.settings().getInt(keys::kOptFrameCap);
        if (drawn) {
            window.present();
            openAudioOnce();
            cap.afterPresent(capChoice);
        } else {
            cap.afterSkipped(capChoice);
        }
        auto now = std::chrono::steady_clock::now();
        seconds = std::chrono::duration<float>(now - previous).count();
        previous = now;
    }
    (void)session.settings().save();
    return 0;
}

}  // namespace updraft
