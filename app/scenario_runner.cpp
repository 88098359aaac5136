/*
 * Turns script lines into calls on the game. Each line is split into a verb and its arguments; the
 * command then changes state at once (settings, counters, readings), queues input on the simulated
 * device, or runs frames. Queued clicks, touches and keys wait for a later command that runs a
 * frame, because the driver polls the device as part of one. Every frame, whichever command asks
 * for it, goes through one loop that also works the autopilot's thumb and stops once the game asks
 * to leave.
 */
#include "app/scenario_runner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "app/dump.h"
#include "engine/core/json_file.h"
#include "engine/core/quoted_text.h"
#include "engine/platform/device.h"
#include "engine/platform/http_client.h"
#include "engine/render/picture_decode_worker.h"
#include "game/course/run_counters.h"

namespace updraft {

namespace {
// Wall-clock time, not game time. The error text of the downloads command repeats the number, so
// the two change together.
constexpr std::chrono::seconds kDownloadsWait{60};
// Where the autopilot's thumb goes down, canvas units: right of centre, where no screen of a
// level in play has a button.
constexpr float kThumbX = 1000, kThumbY = 560;
// A script's touch uses finger 0 unless it names one; a script naming this number would mix its
// events with the thumb's.
constexpr int kThumbFinger = 7;
}  // namespace

// The steps capture `this` and look up the hooks when a frame runs, so setFrameHook may be called
// after construction. A copied runner would hold a driver still bound to the first one.
ScenarioRunner::ScenarioRunner(GameSession& session, std::ostream& out)
    : session_(session),
      out_(out),
      driver_(session.engine(), {.poll = [this](float) { return device_.takeFrameInput(); },
                                 .adScreen = &session.ads(),
                                 .render =
                                     [this] {
                                         // Calling an empty std::function throws, and a plain
                                         // headless run sets no hooks.
                                         if (render_) render_();
                                     },
                                 .audio =
                                     [this] {
                                         if (audio_) audio_();
                                     }}) {}

// Settings are saved when the script ends or the game quits; a failing command or a read error
// returns 2 before the save.
int ScenarioRunner::run(std::istream& script, const std::string& source) {
    std::string line;
    int number = 0;
    while (std::getline(script, line)) {
        ++number;
        // Cuts at the first `#` wherever it stands, so no argument can contain one.
        if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::string error;
        if (!command(line, error)) {
            // An empty message means the engine has already printed its own line.
            if (!error.empty()) std::cerr << source << ":" << number << ": " << error << std::endl;
            return 2;
        }
        if (quitting()) break;  // the game left: the rest of the script has no game to drive
    }
    // getline ends the loop both at the end of the input and on a read error; bad() tells the
    // second apart.
    if (script.bad()) {
        std::cerr << source << ": cannot be read" << std::endl;
        return 2;
    }
    (void)session_.settings().save();
    return 0;
}

int ScenarioRunner::runFile(const std::string& path) {
    if (path == "-") return run(std::cin, "stdin");
    std::error_code ec;
    // On Linux a directory can be opened as a file and fail only when read, so it is caught here.
    // With `ec` the check does not throw, and a missing path falls through to the open below.
    if (std::filesystem::is_directory(path, ec)) {
        std::cerr << "updraft: the script " << path << " is a directory" << std::endl;
        return 2;
    }
    std::ifstream file(path);
    if (!file) {
        std::cerr << "updraft: cannot read the script " << path << std::endl;
        return 2;
    }
    return run(file, path);
}

void ScenarioRunner::runFrames(long count, bool counted) {
    auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < count && !quitting(); ++i) {
        // The thumb's drag goes in with this frame's touches, before the driver polls them.
        if (thumbOn_) {
            (void)driver_.autopilot().tilt(session_.engine());
            // The tilt just computed is dropped; the drag reads the autopilot's thumbTurn and
            // thumbPitch instead.
            thumbDrag();
        }
        driver_.frame(kHeadlessFrameSeconds);
        if (afterFrame_) afterFrame_();
    }
    if (!counted) return;
    // The time includes the render, audio and after-frame hooks, which run inside the loop.
    frameSeconds_ +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    framesRun_ += static_cast<uint64_t>(count);
}

// Press and first move are queued in the same call, so they reach the same frame. The drag is
// measured from the press point, and positive pitch lowers Y: with a full drag of 100 pixels, turn
// 0.5 and pitch 1 move the thumb to (1050, 460).
void ScenarioRunner::thumbDrag() {
    TouchStick& stick = session_.touchStick();
    if (!stick.held()) {
        if (!stick.touchesAllowed()) return;
        device_.queueTouch(PointerAction::Press, kThumbX, kThumbY, kThumbFinger);
        // Remembered so that switching the thumb off can release the finger.
        thumbDown_ = true;
    }
    float full = stick.fullDragPixels();
    device_.queueTouch(PointerAction::Move, kThumbX + driver_.autopilot().thumbTurn() * full,
                       kThumbY - driver_.autopilot().thumbPitch() * full, kThumbFinger);
}

void ScenarioRunner::printBench(std::ostream& out) const {
    if (framesRun_ == 0) return;
    // The floor keeps the division finite if the clock measured no time; 600 frames in 2 seconds
    // give 300.
    double fps = static_cast<double>(framesRun_) / std::max(frameSeconds_, 1e-9);
    out << "{\"bench\":{\"frames\":" << framesRun_ << ",\"seconds\":" << frameSeconds_
        << ",\"fps\":" << fps << "}}" << std::endl;
}

// Asks the DeviceServices the engine holds, not device_. Without one the answer is no, and the
// script runs to its end.
bool ScenarioRunner::quitting() const {
    const DeviceServices* device = session_.engine().service<DeviceServices>();
    return device && device->quitRequested();
}

// Returns false on failure, with the message in `error` or with `error` empty if the line is
// already printed. The form `return error = ..., false` assigns the message and then returns
// false.
bool ScenarioRunner::command(const std::string& line, std::string& error) {
    std::istringstream in(line);
    std::string verb;
    if (!(in >> verb)) return true;  // blank or comment
    // Call it after the arguments are read. A stream that has already failed yields nothing here,
    // so leftover text would pass unnoticed unless the stream is cleared first.
    auto noExtra = [&] {
        std::string rest;
        if (in >> rest)
            return error = "unexpected \"" + safeQuote(rest) + "\" after " + safeQuote(verb), false;
        return true;
    };
    Engine& engine = session_.engine();
    if (verb == "load") {
        std::string scene;
        if (!(in >> scene)) return error = "load needs a scene name", false;
        if (!noExtra()) return false;
        if (engine.findSceneFile(scene).empty())
            return error = "no scene named \"" + safeQuote(scene) + "\"", false;
        // The engine's one line already says which file, object and field.
        if (!engine.loadScene(scene)) return error.clear(), false;
        // The first frame builds what the scene draws: not counted in --bench.
        runFrames(1, false);
        return true;
    }
    if (verb == "set" || verb == "setf") {
        std::string key;
        if (!(in >> key)) return error = verb + " needs a key and a value", false;
        if (verb == "set") {
            // Wider than the setting, so 3000000000 is read and then refused by the range check.
            // For 1.5 the read stops after 1, and noExtra refuses the rest.
            long long v;
            if (!(in >> v) || v < INT32_MIN || v > INT32_MAX)
                return error = "set needs a whole 32-bit value", false;
            if (!noExtra()) return false;
            session_.settings().setInt(key, static_cast<int>(v));
        } else {
            float v;
            if (!(in >> v)) return error = "setf needs a number", false;
            if (!noExtra()) return false;
            session_.settings().setFloat(key, v);
        }
        return true;
    }
    if (verb == "counter") {
        std::string name;
        long long v;
        if (!(in >> name >> v)) return error = "counter needs a name and a value", false;
        if (!noExtra()) return false;
        for (const CounterRef& c : runCounterTable()) {
            if (c.name != name) continue;
            // Tested before the range, so a yes-or-no counter given a huge value still gets the 0
            // or 1 message.
            if (c.asBool && v != 0 && v != 1)
                return error = "counter " + name + " needs 0 or 1", false;
            if (v < INT32_MIN || v > INT32_MAX)
                return error = "counter " + name + " needs a whole 32-bit value", false;
            c.set(static_cast<int>(v));
            return true;
        }
        return error = "no run counter named \"" + safeQuote(name) + "\"", false;
    }
    if (verb == "tilt") {
        Vec3 g;
        if (!(in >> g.x >> g.y >> g.z)) return error = "tilt needs X Y Z in g", false;
        if (!noExtra()) return false;
        device_.setTilt(g);
        return true;
    }
    if (verb == "frames" || verb == "seconds") {
        double n;
        // Written as a negated comparison so that a NaN is refused along with negative counts.
        if (!(in >> n) || !(n >= 0)) return error = verb + " needs a count of zero or more", false;
        if (!noExtra()) return false;
        // Checked before converting: a count past `long` has no value, and a huge one would
        // run until killed.
        if (verb == "frames") {
            if (n != std::floor(n)) return error = "frames needs a whole count", false;
            if (n > kMaxScriptFrames)
                return error = "frames needs at most " + std::to_string(kMaxScriptFrames) +
                               " (a day of game time)",
                       false;
            runFrames(static_cast<long>(n));
        } else {
            if (n > kMaxScriptSeconds)
                return error = "seconds needs at most " +
                               std::to_string(static_cast<long>(kMaxScriptSeconds)) + " (a day)",
                       false;
            // Rounded because the float frame length is slightly over a sixtieth: 0.5 seconds
            // divides to just under 30, which truncation would turn into 29 frames. A request
            // under half a frame runs none.
            runFrames(std::lround(n / kHeadlessFrameSeconds));
        }
        return true;
    }
    if (verb == "downloads") {
        // Frames run faster than real time here, so a script waits for the network (and the
        // pictures it brought, in decoding) this way.
        if (!noExtra()) return false;
        auto* http = engine.service<HttpClient>();
        auto* pictures = engine.service<PictureDecodeWorker>();
        auto start = std::chrono::steady_clock::now();
        // A service the engine lacks counts as idle. Both are checked again each round, since a
        // frame may start new work.
        while ((http && http->activeCount() > 0) || (pictures && pictures->inFlight() > 0)) {
            if (std::chrono::steady_clock::now() - start > kDownloadsWait)
                return error = "downloads still in flight after 60 s", false;
            // These frames count towards the bench figures; the sleep after them does not.
            runFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        runFrames(1);  // the tasks waiting for them take their step
        return true;
    }
    if (verb == "click") {
        float x, y;
        if (!(in >> x >> y)) return error = "click needs X Y in canvas units", false;
        if (!noExtra()) return false;
        // The headless screen is the reference canvas, so canvas units are pixels.
        device_.queueClick(x, y);
        return true;
    }
    if (verb == "touch") {
        // touch down|move X Y [FINGER] | touch up X Y [FINGER]
        std::string what;
        float x, y;
        if (!(in >> what >> x >> y) || (what != "down" && what != "move" && what != "up"))
            return error = "touch needs down, move or up, then X Y in canvas units", false;
        int finger = 0;
        if (!(in >> finger)) {
            // FINGER is optional, but a failed read blocks the stream. Without the clear, noExtra
            // would accept `touch down 10 20 x`.
            in.clear();
            finger = 0;
        }
        if (!noExtra()) return false;
        device_.queueTouch(what == "down"   ? PointerAction::Press
                           : what == "move" ? PointerAction::Move
                                            : PointerAction::Release,
                           x, y, finger);
        return true;
    }
    if (verb == "readings") {
        std::string what;
        if (!(in >> what) || (what != "flowing" && what != "waiting" && what != "refused"))
            return error = "readings needs flowing, waiting or refused", false;
        if (!noExtra()) return false;
        device_.setTiltReadings(what == "flowing"   ? TiltReadings::Flowing
                                : what == "waiting" ? TiltReadings::Waiting
                                                    : TiltReadings::Refused);
        return true;
    }
    if (verb == "back") {
        if (!noExtra()) return false;
        device_.queueBack();
        return true;
    }
    if (verb == "recentre") {
        if (!noExtra()) return false;
        device_.queueRecentre();
        return true;
    }
    if (verb == "autopilot") {
        std::string mode, by;
        if (!(in >> mode) || (mode != "on" && mode != "off" && mode != "player"))
            return error = "autopilot needs on, player or off", false;
        // The second word is read only after `player`, so `autopilot on touch` is refused by
        // noExtra.
        if (mode == "player" && (in >> by) && by != "touch")
            return error = "autopilot player takes only touch after it", false;
        if (!noExtra()) return false;
        Autopilot& autopilot = driver_.autopilot();
        // Only one way of steering is on at a time: with touch, the driver's autopilot is off and
        // runFrames moves the thumb.
        thumbOn_ = mode != "off" && by == "touch";
        driver_.setAutopilot(mode != "off" && !thumbOn_);
        autopilot.setPlayerLike(mode == "player");
        autopilot.setThumb(thumbOn_);
        // This also replaces a tilt set by an earlier `tilt` line.
        if (mode == "off") device_.setTilt({});
        // Also reached when going from `player touch` to plain `player` or `on`; repeating `player
        // touch` keeps the finger down.
        if (thumbDown_ && !thumbOn_) {
            device_.queueTouch(PointerAction::Release, kThumbX, kThumbY, kThumbFinger);
            thumbDown_ = false;
        }
        return true;
    }
    if (verb == "ad-fill") {
        std::string mode;
        // Takes the rest of the line, because the message after `fail:` may contain spaces;
        // nothing is left for noExtra to check.
        std::getline(in >> std::ws, mode);
        auto fill = AdFill::parse(mode);
        if (!fill) return error = "ad-fill needs all, none, after:SECONDS or fail:MESSAGE", false;
        session_.ads().network().setFill(*fill);
        return true;
    }
    if (verb == "video-ads") {
        std::string mode;
        if (!(in >> mode) || (mode != "ready" && mode != "none"))
            return error = "video-ads needs ready or none", false;
        if (!noExtra()) return false;
        session_.ads().video().setReady(mode == "ready");
        return true;
    }
    if (verb == "dump") {
        if (!noExtra()) return false;
        session_.ads().network().settle();  // the notifications of the last frame are logged
        out_ << jsonText(dumpState(engine)) << std::endl;
        return true;
    }
    return error = "unknown command \"" + safeQuote(verb) + "\"", false;
}

}  // namespace updraft
