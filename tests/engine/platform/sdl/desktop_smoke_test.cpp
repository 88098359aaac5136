// Runs the game's desktop backend in a real window on the smoke-test scene and reads the
// screenshot back: sky, terrain, primitives and the label must be where the scene puts them.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "tests/engine/platform/sdl/window_test.h"

namespace fs = std::filesystem;

namespace {

bool nearWhite(Pixel p) {
    return p.r > 235 && p.g > 235 && p.b > 235;
}

}  // namespace

class DesktopBackend : public WindowTest {};

TEST_F(DesktopBackend, SmokeTestSceneShowsSkyTerrainPrimitivesAndLabel) {
    fs::path png = dir_ / "out.png", log = dir_ / "log.txt";
    // Leak checking stays on in a sanitizer build: the game keeps the GL driver loaded until
    // exit, so the driver's own allocations are matched by library in tools/lsan.supp and
    // anything of ours is still reported.
    std::string command = "LSAN_OPTIONS=suppressions=" + std::string(UPDRAFT_TEST_DIR) +
                          "/../../../../tools/lsan.supp " + std::string(UPDRAFT_BINARY) +
                          " --screenshot " + png.string() +
                          " --frames 120 --scene SmokeTest --data-dir " + (dir_ / "data").string() +
                          " --log " + log.string() + " 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    Screenshot shot(png.string());
    ASSERT_TRUE(shot.valid()) << IMG_GetError();
    ASSERT_EQ(shot.width(), 1280);
    ASSERT_EQ(shot.height(), 800);

    // Sky at the top: blue, deeper towards the zenith than near the horizon.
    Pixel top = shot.at(1100, 10), lower = shot.at(1100, 200);
    EXPECT_GT(top.b, 150);
    EXPECT_GT(top.b, top.r + 60) << top.r << " " << top.g << " " << top.b;
    EXPECT_LT(top.r, lower.r);

    // Terrain over the lower part: green wherever no object stands.
    for (int x : {60, 640, 1200}) {
        Pixel p = shot.at(x, 740);
        EXPECT_GT(p.g, p.r + 20) << "x " << x;
        EXPECT_GT(p.g, p.b + 20) << "x " << x;
    }

    // The orange crate at its place in front of the hills.
    Pixel crate = shot.at(400, 520);
    EXPECT_GT(crate.r, crate.g + 40);
    EXPECT_GT(crate.g, crate.b);

    // The label "Updraft smoke test": white text in its rect, none in the sky beside it.
    EXPECT_GT(shot.count(40, 30, 640, 90, nearWhite), 1500);
    EXPECT_EQ(shot.count(700, 30, 1240, 90, nearWhite), 0);

    // The switched-off renderer and the inactive object (magenta boxes) are not drawn.
    EXPECT_EQ(
        shot.count(0, 0, 1280, 800, [](Pixel p) { return p.r > 200 && p.b > 200 && p.g < 100; }),
        0);

    std::ifstream logFile(log);
    std::stringstream text;
    text << logFile.rdbuf();
    EXPECT_NE(text.str().find("wrote " + png.string()), std::string::npos) << text.str();
}

// A mesh below full opacity blends over what lies behind it, and what lies in front hides it.
TEST_F(DesktopBackend, TranslucentMeshesBlendOverTheSceneBehindThem) {
    std::string png = screenshotOfTestScene(dir_, "translucent");
    ASSERT_FALSE(png.empty()) << "the game did not run the translucent scene";
    Screenshot shot(png);
    ASSERT_TRUE(shot.valid()) << IMG_GetError();

    // Left: the half-opaque blue veil over the red wall; right: an opaque blue panel.
    Pixel veil = shot.at(430, 400), shut = shot.at(850, 400), wall = shot.at(100, 400);
    EXPECT_NEAR(veil.r, 128, 20) << veil.r << " " << veil.g << " " << veil.b;
    EXPECT_NEAR(veil.b, 128, 20);
    EXPECT_LT(shut.r, 10);
    EXPECT_GT(shut.b, 240);
    // The translucent green behind the wall does not show through it.
    EXPECT_GT(wall.r, 240);
    EXPECT_LT(wall.g, 10);
}

// Seen from straight above: a shadow darkens the ground under a low caster, lies on a roof
// rather than the ground inside the building, and is gone under a caster flying too high.
TEST_F(DesktopBackend, BlobShadowsLieOnTheGroundRightBelow) {
    std::string png = screenshotOfTestScene(dir_, "blob_shadows");
    ASSERT_FALSE(png.empty()) << "the game did not run the blob_shadows scene";
    Screenshot shot(png);
    ASSERT_TRUE(shot.valid()) << IMG_GetError();
    ASSERT_EQ(shot.width(), 1280);
    ASSERT_EQ(shot.height(), 800);

    auto brightness = [&](int x, int y) {
        Pixel p = shot.at(x, y);
        return p.r + p.g + p.b;
    };
    // World x maps to the screen's x, z to its y (z = -30 below the centre), 6.9 pixels a unit
    // on the ground and 7.7 on the roof. Each centre is compared with bare ground or roof 9
    // units beside it.
    struct Case {
        const char* what;
        int x, y, besideY;
        bool shaded;
    } cases[] = {
        {"low over the ground", 432, 400, 338, true},
        {"low over the roof", 871, 400, 331, true},
        {"too high", 640, 608, 670, false},
    };
    for (const Case& c : cases) {
        int centre = brightness(c.x, c.y), beside = brightness(c.x, c.besideY);
        if (c.shaded)
            EXPECT_LT(centre, beside * 7 / 10) << c.what << ": " << centre << " vs " << beside;
        else
            EXPECT_GT(centre, beside * 9 / 10) << c.what << ": " << centre << " vs " << beside;
    }
    // The roof around its shadow is the roof's light grey, not darkened.
    Pixel roof = shot.at(871, 331);
    EXPECT_GT(roof.r, 190);
}

// Face on, without light or fog, so each pixel is the building's colour times its tone: a
// band of windows per floor at 0.38 of the wall, and, on a building so far off that a floor
// is about a pixel high, the mean tone (0.75) all over instead of stripes that flicker.
TEST_F(DesktopBackend, BuildingsShowABandOfWindowsPerFloorAndFarOnesTheirMeanTone) {
    std::string png = screenshotOfTestScene(dir_, "buildings");
    ASSERT_FALSE(png.empty()) << "the game did not run the buildings scene";
    Screenshot shot(png);
    ASSERT_TRUE(shot.valid()) << IMG_GetError();

    // The near building's front spans x 313..558 and the whole height, 81.6 pixels a floor;
    // its bands run from 30 % to 78 % of each floor, 8 % in from the corners.
    auto red = [&](int x, int y) { return shot.at(x, y).r; };
    EXPECT_NEAR(red(436, 437), 97, 3) << "in the fifth floor's band";
    EXPECT_NEAR(red(436, 397), 255, 3) << "on the wall between two bands";
    EXPECT_NEAR(red(548, 437), 255, 3) << "on the corner beside the band";
    int bands = 0;
    for (int y = 1; y < 800; ++y) bands += red(436, y) < 150 && red(436, y - 1) >= 150;
    EXPECT_EQ(bands, 10);

    // The far one (40 floors, x 646..694, y 376..424) is one even tone.
    int off = shot.count(650, 380, 690, 420, [](Pixel p) { return std::abs(p.r - 191) > 4; });
    EXPECT_EQ(off, 0) << "pixels off the mean tone";
}

// Rough hills seen across many levels of detail, under a magenta sky: where chunks of
// different detail meet, no sky may show through the ground (left open, 132 pixels do).
TEST_F(DesktopBackend, TerrainSeamsShowNoSkyThroughTheGround) {
    std::string png = screenshotOfTestScene(dir_, "terrain_seams");
    ASSERT_FALSE(png.empty()) << "the game did not run the terrain_seams scene";
    Screenshot shot(png);
    ASSERT_TRUE(shot.valid()) << IMG_GetError();

    auto sky = [](Pixel p) { return p.r > 150 && p.g < 90 && p.b > 150; };
    int skyline = 0, holes = 0;
    for (int x = 0; x < shot.width(); ++x) {
        int y = 0;
        while (y < shot.height() && sky(shot.at(x, y))) ++y;
        skyline = std::max(skyline, y);
        for (; y < shot.height(); ++y) holes += sky(shot.at(x, y)) ? 1 : 0;
    }
    EXPECT_LT(skyline, 200) << "the hills should fill most of the view";
    EXPECT_EQ(holes, 0) << "sky pixels below the skyline";
}

// Fault fixed: a script's "autopilot on" did not steer the window frames after the script.
TEST_F(DesktopBackend, AScriptsAutopilotFliesTheWindowFrames) {
    fs::path script = dir_ / "fly.txt", log = dir_ / "log.txt";
    std::ofstream(script) << "set mode 2\nset innerLevel 1\nload GamePlay\nautopilot on\n";
    std::string command = "ASAN_OPTIONS=detect_leaks=0 " + std::string(UPDRAFT_BINARY) +
                          " --screenshot " + (dir_ / "out.png").string() + " --frames 1500" +
                          " --script " + script.string() + " --data-dir " +
                          (dir_ / "data").string() + " --log " + log.string() + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream logFile(log);
    std::string line;
    int rings = 0;
    while (std::getline(logFile, line)) rings += line == "Ring passed!" ? 1 : 0;
    // Left alone the glider passes only the two rings straight ahead of its launch.
    EXPECT_GT(rings, 4);
}

// The pause backdrop is a picture of one translucent colour, drawn as a plain quad: the level
// behind it must come out darkened by exactly that colour and its opacity.
TEST_F(DesktopBackend, ThePauseBackdropDimsTheLevelByItsColour) {
    // Paused after a second, the level stays as it was then.
    const std::string level = "set mode 2\nset innerLevel 1\nload GamePlay\nseconds 1\n";
    Screenshot flying(screenshotAfterScript(dir_, "flying", level)),
        paused(screenshotAfterScript(dir_, "paused", level + "back\nframes 2\n"));
    ASSERT_TRUE(flying.valid() && paused.valid());
    // overlay_backdrop.png: (16, 30, 56) at 105 / 255, over the ground in the lower left.
    const float a = 105.0f / 255.0f;
    for (auto [x, y] : {std::pair{100, 700}, {300, 750}, {1200, 720}}) {
        Pixel under = flying.at(x, y), over = paused.at(x, y);
        EXPECT_NEAR(over.r, under.r * (1 - a) + 16 * a, 3) << x << "," << y;
        EXPECT_NEAR(over.g, under.g * (1 - a) + 30 * a, 3) << x << "," << y;
        EXPECT_NEAR(over.b, under.b * (1 - a) + 56 * a, 3) << x << "," << y;
    }
}
