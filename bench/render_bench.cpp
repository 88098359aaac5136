// Desktop rendering speed: frames per second at 1280 x 800 for a bare clear-and-swap loop and
// for a level-size scene (a 1600 x 1000 terrain of 1025 x 1025 samples, 300 boxes, 20 rings,
// 100 GUI icons and 100 labels, five of them changing every frame) seen from a camera flying
// low over it. Needs a display (run it under xvfb-run); prints one line per figure.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/game_session.h"
#include "engine/core/log.h"
#include "engine/core/terrain.h"
#include "engine/gui/gui_components.h"
#include "engine/platform/sdl/desktop_window.h"
#include "engine/platform/sdl/ttf_text_rasterizer.h"
#include "engine/render/renderer.h"

using namespace updraft;
namespace fs = std::filesystem;

namespace {

// Run before the clock starts, so first-use costs do not lower the measured rate.
constexpr int kWarmupFrames = 60;
constexpr int kFrames = 600;
constexpr float kFrameSeconds = 1.0f / 60.0f;

// A small repeatable generator, so every run draws the same scene.
struct Lcg {
    uint32_t state = 12345;
    float next(float lo, float hi) {
        // Unsigned arithmetic wraps at 2^32, which serves as the generator's modulus. The top 24
        // bits then become a fraction from 0 to just under 1, and a float holds 24 bits exactly.
        // With next(2, 8), a fraction of 0.5 gives 5.
        state = state * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
};

// Builds the scene as JSON so that it goes through the engine's normal scene loading. One
// generator with a fixed seed feeds the boxes, so adding, removing or reordering a draw changes
// every box after it and makes results incomparable with earlier runs.
Json levelScene() {
    Json objects = Json::array();
    objects.push_back({{"name", "Environment"}, {"components", {{{"type", "Environment"}}}}});
    // 1025 samples a side make 1024 cells, each about 1.56 units along x and 0.98 along z.
    objects.push_back({{"name", "Terrain"},
                       {"position", {0, 0, 0}},
                       {"components",
                        {{{"type", "Terrain"},
                          {"size", {1600, 150, 1000}},
                          {"resolution", 1025},
                          {"seed", 7},
                          {"featureSize", 320}}}}});
    objects.push_back({{"name", "Camera"},
                       {"position", {100, 110, 100}},
                       {"components", {{{"type", "Camera"}, {"farPlane", 2000}}}}});
    Lcg rng;
    for (int i = 0; i < 300; ++i) {
        // Drawn once and used for all three axes, so each box is a cube. The braced lists below
        // evaluate left to right, which keeps the order of the other draws fixed.
        float s = rng.next(2, 8);
        objects.push_back(
            {{"name", "Box" + std::to_string(i)},
             {"position", {rng.next(0, 1600), rng.next(60, 160), rng.next(0, 1000)}},
             {"euler", {0, rng.next(0, 360), 0}},
             {"scale", {s, s, s}},
             {"components",
              {{{"type", "MeshRenderer"},
                {"mesh", "box"},
                {"color", {rng.next(0.3f, 1), rng.next(0.3f, 1), rng.next(0.3f, 1)}}}}}});
    }
    for (int i = 0; i < 20; ++i) {
        // The row runs along x from 150 to 1385 at z = 500, with heights waving between 110 and
        // 130.
        objects.push_back({{"name", "Ring" + std::to_string(i)},
                           {"position", {150 + i * 65.0f, 120 + 10 * std::sin(i * 0.7f), 500}},
                           {"euler", {0, 90, 0}},
                           {"components",
                            {{{"type", "MeshRenderer"},
                              {"mesh", "torus"},
                              {"radius", 8},
                              {"thickness", 0.8},
                              {"color", {1, 0.8, 0.1}}}}}});
    }
    for (int i = 0; i < 100; ++i) {
        // Ten columns by ten rows that fit 1280 x 800: the last label starts at x = 1189, y = 705
        // and ends at 1269, 745.
        float x = 20 + (i % 10) * 125.0f, y = 120 + (i / 10) * 65.0f;
        objects.push_back({{"name", "Panel" + std::to_string(i)},
                           {"components",
                            {{{"type", "PictureElement"},
                              {"rect", {x, y, 40, 40}},
                              {"picture", "bench_panel.png"}}}}});
        // Font sizes 16, 18 and 20 combine with bold on odd labels into six text styles.
        objects.push_back({{"name", "Label" + std::to_string(i)},
                           {"components",
                            {{{"type", "TextLabel"},
                              {"rect", {x + 44, y, 80, 40}},
                              {"text", "Item " + std::to_string(i)},
                              {"style",
                               {{"fontSize", 16 + i % 3 * 2},
                                {"bold", i % 2 == 1},
                                {"align", "MiddleLeft"}}}}}}});
    }
    return {{"objects", objects}};
}

struct Figure {
    double fps = 0;
    RenderStats stats;
};

}  // namespace

int main(int argc, char** argv) {
    // render_bench [FILE.png]: also writes the level scene's last frame, to look at.
    std::string screenshot = argc > 1 ? argv[1] : "";
    fs::path dir = fs::temp_directory_path() / "updraft-render-bench";
    fs::create_directories(dir / "scenes");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // loadScene reads it.
    std::ofstream(dir / "scenes" / "LevelBench.json") << levelScene().dump();

    CommandLine cl;
    cl.dataDir = (dir / "data").string();
    // Lets loadScene find LevelBench by name in the temporary folder.
    cl.sceneDirs = {(dir / "scenes").string()};
    GameSession session(cl);
    Engine& engine = session.engine();

    DesktopWindow window;
    // With vsync on, the display's refresh rate would cap both figures. Pausing on lost focus
    // would disturb a run left in the background.
    if (!window.open({.title = "Updraft render bench", .vsync = false, .focusLossPauses = false}))
        return 1;
    // Locals are destroyed in reverse order, so the renderer goes before the window and the
    // session whose picture decoder it uses.
    Renderer renderer(session.assetsDir(),
                      std::make_unique<TtfTextRasterizer>(session.assetsDir() + "/fonts"));
    renderer.setPictureDecoder(&session.pictureDecoder());
    if (!renderer.init()) return 1;
    const int width = window.drawableWidth(), height = window.drawableHeight();

    // Bare loop: clear and swap.
    DrawList empty;
    // Both cases are timed by this one function, so their rates compare directly. The frame number
    // runs on from warm-up into the timed part, 0 to 59 and then 60 to 659, so motion based on it
    // does not jump when the clock starts.
    auto timeFrames = [&](auto&& frame) {
        for (int i = 0; i < kWarmupFrames; ++i) frame(i);
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kFrames; ++i) frame(kWarmupFrames + i);
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return kFrames / seconds;
    };
    Figure bare;
    // Events are still polled, as in the level loop, but the input is dropped because no scene is
    // running.
    bare.fps = timeFrames([&](int i) {
        (void)window.poll(kFrameSeconds);
        renderer.renderGuiOnly(empty, width, height, static_cast<uint64_t>(i));
        window.present();
    });

    // Loaded after the bare loop has finished, so loading counts in neither figure.
    if (!engine.loadScene("LevelBench")) return 1;
    SceneObject* camera = engine.findByName("Camera");
    auto* terrain = engine.findByName("Terrain")->getComponent<Terrain>();
    // A reference into the terrain component, so it is valid only while this scene stays loaded.
    const Heightfield& ground = terrain->heights();
    TextLabel* changing[5];
    for (int i = 0; i < 5; ++i)
        changing[i] = engine.findByName("Label" + std::to_string(i))->getComponent<TextLabel>();

    Figure level;
    long long triangles = 0, draws = 0, chunks = 0, drawn = 0;
    int counted = 0;
    level.fps = timeFrames([&](int i) {
        // A glider's view: 40 units over the ground, heading across the level, nose a little down.
        float t = i * kFrameSeconds;
        // The ground is sampled after x and z are known. Over the 660 frames the camera moves from
        // (100, 150) to about (375, 282), well inside the terrain.
        Vec3 p{100 + t * 25, 0, 150 + t * 12};
        p.y = ground.heightAt(p.x, p.z) + 40;
        camera->setPosition(p);
        // Moving 25 along x for every 12 along z is a heading of about 64 degrees; the sine swings
        // the view 10 degrees either side of it.
        camera->setEuler({12, 64 + 10 * std::sin(t * 0.5f), 0});
        // The number grows with i, so each label gets new text every frame: at i = 100 they read
        // 100, 200, 300, 400 and 500.
        for (int k = 0; k < 5; ++k) changing[k]->setText("Time " + std::to_string(i * (k + 1)));
        FrameInput input = window.poll(kFrameSeconds);
        // Keeps a press of the back key from reaching the scene and interrupting the run.
        input.backReleased = false;
        // The lambda asks for the GUI draw list when the engine calls it, not when the frame
        // begins.
        engine.frame(input, kFrameSeconds, [&] {
            renderer.render(engine, &session.gui().lastDrawList(), nullptr, width, height);
        });
        // Saved before present, because a swap may leave the back buffer's contents undefined.
        if (i == kWarmupFrames + kFrames - 1 && !screenshot.empty())
            (void)window.saveScreenshot(screenshot);
        window.present();
        // Warm-up frames are left out here too, so the means cover the same 600 frames as the
        // rate.
        if (i >= kWarmupFrames) {
            const RenderStats& s = renderer.stats();
            triangles += s.triangles;
            draws += s.drawCalls;
            chunks += s.terrainChunks;
            drawn += s.objectsDrawn;
            ++counted;
        }
    });

    std::printf("render_bench %dx%d, %s\n", width, height, window.contextDescription().c_str());
    std::printf("clear_and_swap: %.1f fps\n", bare.fps);
    // The first four counts are means with the remainder dropped; the GUI count is that of the
    // last frame alone.
    std::printf(
        "level_scene: %.1f fps (per frame: %lld triangles, %lld draws, %lld terrain chunks, %lld "
        "objects drawn, %zu GUI items)\n",
        level.fps, triangles / counted, draws / counted, chunks / counted, drawn / counted,
        session.gui().lastDrawList().items.size());
    std::printf("level_scene / clear_and_swap: %.3f\n", level.fps / bare.fps);
    return 0;
}
