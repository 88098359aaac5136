/*
 * Turns the program's arguments into a CommandLine, or into one error sentence, and holds the help
 * text. A single pass over argv compares each argument with the option names; an option that takes
 * a value consumes the following argument, and some values are checked before they are stored. The
 * first bad argument ends the pass with nothing returned. Rules that tie two options together wait
 * until the pass is over, so options may come in any order.
 */
#include "app/command_line.h"

#include <charconv>
#include <string>
#include <string_view>

#include "app/scenario_runner.h"
#include "engine/core/quoted_text.h"
#include "game/promo/promotion_server.h"

namespace updraft {

// The text is one string literal, so the pointer stays good for the whole run and the caller frees
// nothing. It is kept apart from the chain of comparisons in parseCommandLine: an option added
// there has to be added here by hand.
const char* usageText() {
    return "usage: updraft [options]\n"
           "  --headless --script FILE   run without a window, driven by a scenario script\n"
           "                             (FILE '-' reads standard input)\n"
           "  --screenshot FILE.png --frames N\n"
           "                             run N frames in a window, write the last as PNG\n"
           "  --scene NAME               start in this scene instead of the menu\n"
           "  --data-dir DIR             folder of the settings file\n"
           "                             (default $XDG_DATA_HOME/updraft)\n"
           "  --log FILE                 copy the log to FILE\n"
           "  --seed N                   seed of the random source (default 1)\n"
           "  --promo-url URL            promotion server base address\n"
           "  --scenes DIR               also look for scenes in DIR\n"
           "  --autopilot                let the autopilot fly\n"
           "  --bench                    print frames per second after the script\n"
           "  --redraw-still             draw and show every frame, also one the same as\n"
           "                             the last (for comparing pictures)\n"
           "  --ad-fill MODE             how the simulated ad network answers requests:\n"
           "                             all (default), none, after:SECONDS, fail:MESSAGE\n"
           "  --video-ads ready|none     whether a simulated video ad is ready (default ready)\n"
           "  --window WxH               the window's size in pixels (default 1280x800)\n";
}

// `error` is written only on the paths that return nothing. --help just sets a flag and parsing
// goes on, so a bad argument after it still fails the whole call.
std::optional<CommandLine> parseCommandLine(int argc, char** argv, std::string& error) {
    CommandLine cl;
    bool framesGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // Moves `i` on to the value, so the loop does not read it again as an option. Whatever
        // follows is taken, even text that starts with dashes: "--script --bench" names a script
        // file "--bench". `a` still views the option itself, which keeps the message right.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = std::string(a) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            cl.headless = true;
        } else if (a == "--autopilot") {
            cl.autopilot = true;
        } else if (a == "--bench") {
            cl.bench = true;
        } else if (a == "--redraw-still") {
            cl.redrawStill = true;
        } else if (a == "--help" || a == "-h") {
            cl.help = true;
        } else if (a == "--script") {
            if (!value(cl.script)) return std::nullopt;
        } else if (a == "--data-dir") {
            if (!value(cl.dataDir)) return std::nullopt;
        } else if (a == "--log") {
            if (!value(cl.logFile)) return std::nullopt;
        } else if (a == "--promo-url") {
            if (!value(cl.promoUrl)) return std::nullopt;
            // Checked here, so a given address is refused before a session starts; without the
            // option promoUrl stays empty and is not checked.
            if (!isPromotionBaseUrl(cl.promoUrl)) {
                error = "--promo-url needs an http:// or https:// address ending in /";
                return std::nullopt;
            }
        } else if (a == "--screenshot") {
            if (!value(cl.screenshot)) return std::nullopt;
        } else if (a == "--scene") {
            if (!value(cl.scene)) return std::nullopt;
        } else if (a == "--ad-fill") {
            if (!value(v)) return std::nullopt;
            auto fill = AdFill::parse(v);
            if (!fill) {
                error = "--ad-fill needs all, none, after:SECONDS or fail:MESSAGE, not \"" +
                        safeQuote(v) + "\"";
                return std::nullopt;
            }
            cl.adFill = *fill;
        } else if (a == "--video-ads") {
            if (!value(v)) return std::nullopt;
            if (v != "ready" && v != "none") {
                error = "--video-ads needs ready or none, not \"" + safeQuote(v) + "\"";
                return std::nullopt;
            }
            cl.videoAdsReady = v == "ready";
        } else if (a == "--window") {
            if (!value(v)) return std::nullopt;
            int w = 0, h = 0;
            size_t x = v.find('x');
            // The whole text must be a number from 1 to 16384. from_chars stops at the first
            // character that is no digit, so the comparison of `end` refuses trailing text, and
            // the lower bound refuses zero and negative numbers.
            auto number = [&](std::string_view t, int& out) {
                auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
                return ec == std::errc() && end == t.data() + t.size() && out > 0 && out <= 16384;
            };
            // Splits at the first 'x': "1280x800" gives 1280 and 800, while "1280x800x2" fails
            // because "800x2" is not read to its end. Both halves must pass before the size is
            // stored.
            if (x == std::string::npos || !number(std::string_view(v).substr(0, x), w) ||
                !number(std::string_view(v).substr(x + 1), h)) {
                error = "--window needs WIDTHxHEIGHT in pixels, not \"" + v + "\"";
                return std::nullopt;
            }
            cl.windowWidth = w;
            cl.windowHeight = h;
        } else if (a == "--scenes") {
            if (!value(v)) return std::nullopt;
            // Repeating --scenes adds a folder, in the order given; repeating another option that
            // takes a value replaces the earlier one.
            cl.sceneDirs.push_back(v);
        } else if (a == "--seed" || a == "--frames") {
            if (!value(v)) return std::nullopt;
            uint64_t n = 0;
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            // Reading into an unsigned type refuses a minus sign, and a number too large for 64
            // bits comes back as an error instead of wrapping round.
            if (ec != std::errc() || end != v.data() + v.size()) {
                error = std::string(a) + " needs a whole number, not \"" + safeQuote(v) + "\"";
                return std::nullopt;
            }
            if (a == "--seed") {
                cl.seed = n;
            } else if (n > static_cast<uint64_t>(kMaxScriptFrames)) {
                error = "--frames needs at most " + std::to_string(kMaxScriptFrames) +
                        " (a day of game time)";
                return std::nullopt;
            } else {
                cl.frames = static_cast<int>(n);
                framesGiven = true;
            }
        } else {
            error = "unknown option \"" + safeQuote(a) + "\"";
            return std::nullopt;
        }
    }
    if (cl.headless && cl.script.empty()) {
        error = "--headless needs --script FILE";
        return std::nullopt;
    }
    if (framesGiven && cl.screenshot.empty()) {
        error = "--frames needs --screenshot FILE.png";
        return std::nullopt;
    }
    // Also catches an explicit "--frames 0", which passes the number check but would leave no last
    // frame to write.
    if (!cl.screenshot.empty() && cl.frames <= 0) {
        error = "--screenshot needs --frames N";
        return std::nullopt;
    }
    return cl;
}

}  // namespace updraft
