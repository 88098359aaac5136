#pragma once
// The command line of `updraft`.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/simulated/simulated_ad_network.h"

namespace updraft {

struct CommandLine {
    bool headless = false;               // --headless: no window, driven by --script
    std::string script;                  // --script FILE ("-" reads standard input)
    std::string dataDir;                 // --data-dir DIR: where the settings file lives
    std::string logFile;                 // --log FILE: copy of the log
    uint64_t seed = 1;                   // --seed N: the one random source
    std::string promoUrl;                // --promo-url URL: promotion server base address
    std::string screenshot;              // --screenshot FILE.png: write the last frame
    int frames = 0;                      // --frames N: frames to run with --screenshot
    std::string scene;                   // --scene NAME: the first scene instead of the menu
    std::vector<std::string> sceneDirs;  // --scenes DIR: more folders of scenes (tests)
    bool autopilot = false;              // --autopilot: the autopilot steers
    bool bench = false;                  // --bench: print frames per second after the script
    bool redrawStill = false;            // --redraw-still: no copies of still views
    AdFill adFill;                       // --ad-fill MODE: how the simulated ad network fills
    bool videoAdsReady = true;           // --video-ads ready|none: the simulated video ads
    int windowWidth = 1280;              // --window WxH: the window's size at the start, pixels
    int windowHeight = 800;
    bool help = false;
};

// Parses argv; on a bad argument returns nothing and sets `error`.
std::optional<CommandLine> parseCommandLine(int argc, char** argv, std::string& error);

// The usage text printed by --help.
const char* usageText();

}  // namespace updraft
