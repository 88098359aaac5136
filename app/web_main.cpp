// updraft in a browser page: the same game on the canvas "#canvas", one frame per animation
// frame of the page. The page's address may carry `?scene=NAME`, `autopilot` and `seed=N`
// (see web_page.js); they mean what the desktop's options of the same names mean, and
// `renderScale=F` holds the 3D view's scale at F instead of adapting it.
//
// The start-up runs in steps behind the page's loading screen, each in its own turn of the
// page's event loop (a posted message, which waits for no animation frame), so that the page
// answers between them: a phone's browser counts every long pause of its thread.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "app/command_line.h"
#include "app/dump.h"
#include "app/frame_driver.h"
#include "app/game_session.h"
#include "engine/core/atomic_file.h"
#include "engine/core/json_file.h"
#include "engine/core/log.h"
#include "engine/core/terrain.h"
#include "engine/platform/simulated/ad_overlay.h"
#include "engine/platform/web/atlas_text_rasterizer.h"
#include "engine/platform/web/turn_screen.h"
#include "engine/platform/web/web_ad_bridge.h"
#include "engine/platform/web/web_audio_output.h"
#include "engine/platform/web/web_canvas.h"
#include "engine/platform/web/web_device.h"
#include "engine/render/frames_in_flight.h"
#include "engine/render/render_scale.h"
#include "engine/render/renderer.h"
#include "game/course/option_keys.h"

using namespace updraft;

namespace {

// A start-up step that can stop part-way keeps a turn of the page's event loop about this
// short (ms): a phone's browser counts every pause of the page's thread over 50 ms, and a
// phone is several times slower than the machines that build it.
constexpr double kStepMs = 4;
constexpr int kTerrainRowsAtOnce = 8;

// Why the start failed, as the page's Module.onExit is told it (loader.js words each).
enum class StartFailure { kNoWebGl2 = 1, kFiles = 2, kGraphics = 3 };

struct WebGame {
    CommandLine commandLine;
    std::unique_ptr<GameSession> session;
    WebCanvas canvas{"#canvas"};
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<WebAudioOutput> audio;
    std::unique_ptr<WebDevice> device;
    std::unique_ptr<WebAdBridge> adBridge;  // when the page connected a web ad network
    RenderScale scale;  // the 3D view's, adapted to the frame times (render_scale.h)
    render::FramesInFlight inFlight;
    float fixedScale = 0;  // ?renderScale=F: 0 < F <= 1
    std::unique_ptr<FrameDriver> driver;
    double previous = 0;  // ms, the last frame's start
    // Whether this frame drew: a frame the same as the last one drawn draws nothing in its
    // animation frame, the canvas keeps showing what it shows and the browser composites
    // nothing new.
    bool drawn = false;
    bool firstFrameDrawn = false;
    // The start-up, run in order, one step per turn; a step whose `ready` says not yet is
    // asked again `againMs` later (a step done in parts does a part each time it is asked).
    struct StartStep {
        explicit StartStep(std::function<bool()> step) : run(std::move(step)) {}
        std::function<bool()> run;  // false: the game cannot start
        std::function<bool()> ready;
        int againMs = 4;
        StartFailure failure = StartFailure::kFiles;  // what a false from `run` means
    };
    std::vector<StartStep> startSteps;
    size_t started = 0;          // the steps done
    double shadersStarted = 0;   // ms, when the renderer started the shaders
};

WebGame* game = nullptr;  // lives as long as the page

void frame(void*) {
    WebGame& g = *game;
    double now = emscripten_get_now();
    // The GPU has FramesInFlight::kFrames frames to do: this animation frame is left out.
    if (!g.inFlight.roomForFrame(now / 1000.0)) return;
    float seconds = static_cast<float>((now - g.previous) / 1000.0);
    if (g.previous == 0) {
        seconds = 1.0f / 60.0f;
    } else {
        g.scale.addFrame(seconds);
    }
    g.previous = now;
    // The device pixel ratio capped at 2, and adapting below it unless the option says FULL;
    // the page's ?renderScale=F holds the scale at F (comparisons, benchmarks).
    if (g.fixedScale > 0) {
        g.scale.setTop(g.fixedScale);
    } else {
        g.scale.setTop(RenderScale::topForPixelRatio(emscripten_get_device_pixel_ratio()));
        g.scale.setAdaptive(
            RenderScale::adapts(g.session->settings().getInt(keys::kOptRenderScale), true));
    }
    g.renderer->setSceneScale(g.scale.scale());
    g.drawn = false;
    g.driver->frame(seconds);
    if (g.drawn) g.inFlight.sent();
    if (g.drawn && !g.firstFrameDrawn) {
        g.firstFrameDrawn = true;
        int ms = static_cast<int>(now);
        logLine("first frame drawn " + std::to_string(ms) + " ms after the page started");
        EM_ASM({ Module.firstFrameMs = $0; }, ms);
    }
    if (g.device->quitRequested()) {
        (void)g.session->settings().save();
        emscripten_cancel_main_loop();
        EM_ASM({
            if (Module.onQuit) Module.onQuit();
        });
    }
}

}  // namespace

// For the page's tests: the state the headless scenario runner's `dump` prints, as JSON.
extern "C" EMSCRIPTEN_KEEPALIVE const char* updraft_dump() {
    static std::string text;
    text = game && game->started == game->startSteps.size()
               ? jsonText(dumpState(game->session->engine()))
               : "{}";
    return text.c_str();
}

// For the page's tests: the autopilot steers from now on (1) or lets go (0), as the scenario
// runner's `autopilot on` / `autopilot off`.
extern "C" EMSCRIPTEN_KEEPALIVE void updraft_set_autopilot(int on) {
    if (game) game->commandLine.autopilot = on != 0;
}

namespace {

// The game cannot start: the page says why (loader.js's Module.onExit, by code).
void giveUp(StartFailure why) {
    EM_ASM({
        if (Module.onExit) Module.onExit($0);
    }, static_cast<int>(why));
}

// Runs the next start-up step in a later turn of the page's event loop, at once or after
// `delayMs`.
// clang-format off
EM_JS(void, postStartStep, (int delayMs), {
    if (!Module.startSteps) {
        Module.startSteps = new MessageChannel();
        Module.startSteps.port1.onmessage = function () { _updraft_start_step(); };
    }
    if (delayMs > 0) setTimeout(function () { _updraft_start_step(); }, delayMs);
    else Module.startSteps.port2.postMessage(0);
});
// clang-format on

FrameSteps frameSteps(WebGame& g) {
    return {.poll = [&g](float seconds) { return g.canvas.poll(seconds); },
            .adScreen = &g.session->ads(),
            .adBridge =
                [&g](FrameInput& input) {
                    if (g.adBridge) g.adBridge->beginFrame(input);
                },
            .render =
                [&g] {
                    int w = g.canvas.drawableWidth(), h = g.canvas.drawableHeight();
                    // The GUI and ads keep to the safe area; the 3D view fills the screen.
                    g.renderer->setGuiRect(g.canvas.guiX(), g.canvas.guiY(), g.canvas.guiWidth(),
                                           g.canvas.guiHeight());
                    DrawList overlay =
                        adOverlay(g.session->ads(), g.canvas.guiWidth(), g.canvas.guiHeight());
                    if (g.canvas.portrait())
                        addTurnScreen(overlay, g.canvas.guiWidth(), g.canvas.guiHeight());
                    g.drawn = g.renderer->render(g.session->engine(),
                                                 &g.session->gui().lastDrawList(), &overlay, w, h);
                },
            .audio =
                [&g] {
                    g.audio->update();
                    g.audio->setHeld(g.session->engine().covered());
                }};
}

void addStartSteps(WebGame& g) {
    auto& steps = g.startSteps;
    steps.emplace_back([&g] {
        g.session = std::make_unique<GameSession>(g.commandLine);
        // Every file written into the data folder (settings, history, ghosts) is copied into
        // the browser's storage (web_storage.js).
        setFileChangedHook([](const std::string& path) {
            EM_ASM({ if (Module.storageChanged) Module.storageChanged(UTF8ToString($0)); },
                   path.c_str());
        });
        return true;
    });
    steps.emplace_back([&g] { return g.canvas.open(); });
    steps.back().failure = StartFailure::kNoWebGl2;
    steps.emplace_back([&g] {
        g.renderer = std::make_unique<Renderer>(
            g.session->assetsDir(),
            std::make_unique<AtlasTextRasterizer>(g.session->assetsDir() + "/fonts"));
        g.renderer->setPictureDecoder(&g.session->pictureDecoder());
        g.renderer->setPictureStore(&g.session->pictures());
        // The browser decodes the menu's pictures off the page's thread before the frame that
        // shows them (page_picture_decode_worker.cpp).
        g.renderer->setDecodeWorker(&g.session->decodeWorker(), false);
        // The browser compiles them while the next steps run; the renderer's parts take them up.
        g.renderer->prepareShaders();
        g.shadersStarted = emscripten_get_now();
        return true;
    });
    steps.emplace_back([&g] {
        Engine& engine = g.session->engine();
        // Still frames are skipped (the default): the canvas keeps the last picture drawn.
        g.audio = std::make_unique<WebAudioOutput>(g.session->assetsDir() + "/sounds");
        g.device = std::make_unique<WebDevice>(engine, g.renderer.get(), &g.session->pictures());
        engine.provide<AudioOutput>(g.audio.get());
        engine.provide<DeviceServices>(g.device.get());
        engine.provide<RenderScale>(&g.scale);
        g.fixedScale = static_cast<float>(EM_ASM_DOUBLE({
            var f = parseFloat(new URLSearchParams(window.location.search).get('renderScale'));
            return f > 0 && f <= 1 ? f : 0;
        }));
        engine.addSystem(*g.device);
        if (WebAdBridge::connected()) {
            g.adBridge = std::make_unique<WebAdBridge>();
            engine.provide<AdNetwork>(g.adBridge.get());
            engine.provide<VideoAds>(g.adBridge.get());
            logLine("ads: the page's ad network is connected");
        }
        g.driver = std::make_unique<FrameDriver>(engine, frameSteps(g));
        g.driver->setAutopilot(g.commandLine.autopilot);
        return true;
    });
    auto firstScene = [&g]() -> std::string {
        return g.commandLine.scene.empty() ? "Menu" : g.commandLine.scene;
    };
    steps.emplace_back([&g, firstScene] {
        g.session->engine().readSceneAhead(firstScene());
        return true;
    });
    steps.emplace_back([&g, firstScene] {
        Engine& engine = g.session->engine();
        if (!engine.loadScene(firstScene()) && !engine.loadScene("Menu")) return false;
        // The levels' data package follows the menu's (the page's loader.js): a scene not in yet waits
        // for it, the page's progress bar over the menu, and loads once it is in.
        engine.setSceneGate([](std::string_view name) {
            if (!game->session->engine().findSceneFile(name).empty()) return true;
            return EM_ASM_INT({
                if (!Module.waitForLevelData || Module.levelDataReady) return 1;
                Module.waitForLevelData();
                return 0;
            }) != 0;
        });
        return true;
    });
    // The first scene's terrains make their heights in steps of their own, a few milliseconds
    // of rows a turn, not in the first frame that draws them.
    steps.emplace_back([] { return true; });
    steps.back().againMs = 0;
    steps.back().ready = [&g] {
        double until = emscripten_get_now() + kStepMs;
        for (const auto& object : g.session->engine().objects()) {
            auto* terrain = object->getComponent<Terrain>();
            if (!terrain) continue;
            while (!terrain->makeRows(kTerrainRowsAtOnce))
                if (emscripten_get_now() > until) return false;
        }
        return true;
    };
    for (int part = 0; part < Renderer::kInitParts; ++part) {
        steps.emplace_back([&g, part] { return g.renderer->initPart(part); });
        steps.back().failure = StartFailure::kGraphics;
    }
    // Taken up once the browser is done compiling them, which would otherwise hold the page's
    // thread until it is (a browser that cannot say is not waited for; nor one past a second).
    steps[steps.size() - Renderer::kInitParts].ready = [&g] {
        return g.renderer->shadersCompiled() || emscripten_get_now() - g.shadersStarted > 1000;
    };
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void updraft_start_step() {
    WebGame& g = *game;
    const WebGame::StartStep& step = g.startSteps[g.started];
    if (step.ready && !step.ready()) {
        postStartStep(step.againMs);
        return;
    }
    ++g.started;
    if (!step.run()) {
        giveUp(step.failure);
        return;
    }
    if (g.started < g.startSteps.size()) {
        postStartStep(0);
        return;
    }
    // Frames follow the page's animation frames; the page keeps the game.
    emscripten_set_main_loop_arg(frame, nullptr, 0, false);
}

int main(int argc, char** argv) {
    std::string error;
    auto cl = parseCommandLine(argc, argv, error);
    if (!cl) {
        logLine("updraft: " + error);
        cl = CommandLine{};
    }
    game = new WebGame;
    game->commandLine = *cl;
    game->commandLine.dataDir = "/data";  // kept in IndexedDB (web_page.js)
    addStartSteps(*game);
    postStartStep(0);
    return 0;
}
